#pragma once
// Turns the content folder into the game's data:
//   layouts/*.txt            layouts, compiled together into data/data.dtm
//   layouts/images.txt       the image table, also in data/data.dtm
//   text/*.txt               text tables (UTF-8), to data/NAME in UTF-16LE with the mark
//   pictures/**/pictures.txt picture lists (PictureManifest.h): SVG sources rendered to the paths named
//   data/**                  plain files, copied as they stand to data/**
// The sounds (sounds/**) are rendered by their own build steps (tools/vorn_sound) and join the
// data as generated files. Every output path is data-relative with '/' separators ("data/data.dtm").
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/content/LayoutModel.h"
#include "tools/content/SvgPictures.h"
#include "tools/content/ReferenceCheck.h"

namespace content {

struct BuiltFile {
    std::vector<uint8_t> bytes;
    std::string source;  // the content file it came from
    int columns = 0;     // drawn pictures: their cell grid
    int rows = 0;
};

using BuiltSet = std::map<std::string, BuiltFile>;  // by output path, sorted

struct BuildCounts {
    size_t layouts = 0, pictures = 0, sounds = 0, texts = 0, copies = 0;
    size_t picturesDrawn = 0;  // of the pictures, those not taken from the cache
};

// Builds everything in memory; the options say where the picture writers may write and where
// rendered pictures are kept between builds.
bool BuildContent(const std::string& contentFolder, const PictureBuildOptions& options, BuiltSet* files,
                  BuildCounts* counts, SourceError* error);
// The same with no pictures kept; scratchFolder is a folder the image writers may use.
bool BuildContent(const std::string& contentFolder, const std::string& scratchFolder, BuiltSet* files,
                  BuildCounts* counts, SourceError* error);

// Writes main.pak (every file but TGA pictures) and the data folder (the TGA pictures) into the
// game folder; the data folder is emptied first so no stale file stays.
bool WriteGameFolder(const BuiltSet& files, const std::string& gameFolder, std::string* error);

// The built set as the reference check reads it: paths with '/' or '\\', any letter case.
DataAccess AccessBuiltSet(const BuiltSet& files);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* text);

}  // namespace content
