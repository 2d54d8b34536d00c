#pragma once
// The picture list of a folder of SVG sources (its file "pictures.txt"): which pictures the
// builder renders from which source, at what size, on what cell grid, in what colours.
//
//     # Buttons: normal, hover, pressed, side by side.
//     button.svg  data/images/gui/btn_blue.png    720x48  cells 3x1
//     colours     fur=#b07a48 belly=#f0dcb4
//     set cat     fur=#8e96a8 belly=#e8e8f0 ears=pointed
//     walk.svg    data/customers/cat/walk.tga     64x384  cells 1x4  cat
//     walk.svg    data/customers/dog/walk.tga     64x384  cells 1x4  fur=#d8b07a ears=floppy
//
// A picture line names the source (relative to the folder, ending in .svg), the output path
// (under data/; its extension chooses PNG, JPEG or TGA), the size in pixels and the cell grid
// (default 1x1; the cells must divide the size). After them come any number of
//   NAME=#rrggbb   a named colour of the source replaced by another colour,
//   FAMILY=CHOICE  a choice among the source's parts: of the elements whose class starts with
//                  "FAMILY-", only those of class "FAMILY-CHOICE" are drawn (a source without
//                  the family is drawn as it is), and
//   SET            the values of a "set" line.
// A line "colours [SOURCE.svg] NAME=#rrggbb ..." names colours of one source, or of every source
// of the folder when no source is given: every place where the source's text holds that
// colour is replaced when a picture line gives the name another one (a colour named for one
// source must appear in it). A line
// "set NAME VALUE ..." names a list of values that picture lines take by that name.
// The source is drawn onto the whole picture (its canvas scaled to the size; the canvas must
// have the picture's proportions).
#include <string>
#include <utility>
#include <vector>

#include "tools/content/LayoutModel.h"

namespace content {

inline constexpr char kPictureManifestName[] = "pictures.txt";
inline constexpr int kMaxPictureSide = 4096;

struct PictureOrder {
    std::string source;  // content-relative path of the SVG file, '/' separated
    std::string path;    // data path of the output
    int width = 0;
    int height = 0;
    int columns = 1;
    int rows = 1;
    // Colour substitutions and part choices (family, choice), each in the order written.
    struct Colour {
        std::string from, to;  // "#rrggbb", lower case
        bool ownName = false;  // named for this source alone: the source must hold it
    };
    std::vector<Colour> colours;
    std::vector<std::pair<std::string, std::string>> parts;
    std::string manifest;  // content-relative path of the list, for messages
    int line = 0;
};

// Reads one picture list; folder is its content-relative folder ("pictures/gui"), fileName
// its name in messages. False with file and line on the first error.
bool ParsePictureManifest(const std::string& text, const std::string& fileName, const std::string& folder,
                          std::vector<PictureOrder>* orders, SourceError* error);

}  // namespace content
