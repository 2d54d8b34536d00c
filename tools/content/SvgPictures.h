#pragma once
// The game's pictures, rendered from the SVG sources under content/pictures/: every folder's
// picture list (PictureManifest.h) names the pictures made from its sources. The pictures
// render in parallel, and a cache folder keeps each rendered picture so that a later build
// draws only those whose sources changed.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/LayoutModel.h"

namespace content {

struct PictureBuildOptions {
    std::string scratchFolder;  // a folder the image writers may use
    std::string cacheFolder;    // where rendered pictures are kept; empty: none kept
    unsigned jobs = 0;          // pictures drawn at once; 0: one for each processor
};

struct RenderedPicture {
    std::string path;  // data path
    std::vector<uint8_t> bytes;
    std::string source;  // the picture list that names it
    int line = 0;
    int columns = 1;
    int rows = 1;
    bool cached = false;  // taken from the cache, not drawn
};

// Renders every picture that the lists under contentFolder/pictures name, in the order of the
// lists (sorted by path) and their lines. False with the list's file and line on the first
// picture that fails.
bool RenderPictures(const std::string& contentFolder, const PictureBuildOptions& options,
                    std::vector<RenderedPicture>* pictures, SourceError* error);

}  // namespace content
