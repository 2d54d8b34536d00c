#pragma once
// Checks that every file and name the data refers to exists in a built data set: the image
// table's pictures (with the cell grid the table gives), the resource manifest's sounds,
// images and font files, the sound table's sounds and links, and the layouts' image keys,
// text keys, fonts, animation templates and animation links.
#include <functional>
#include <string>
#include <vector>

namespace content {

struct DataAccess {
    // The whole file at a data path ('/' or '\' separators, any letter case), or false.
    std::function<bool(const std::string& path, std::string* bytes)> read;
    // The cell grid a drawn picture was made with; false when unknown (not drawn by us).
    std::function<bool(const std::string& path, int* columns, int* rows)> cells;
};

// Every problem found, one line each ("layout mnGallery, object btnOK: no image key \"x\"").
std::vector<std::string> CheckReferences(const DataAccess& data);

}  // namespace content
