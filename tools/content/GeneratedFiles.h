#pragma once
// Files other build steps made for the data (the image fonts font_strip renders, the sounds
// vorn_sound renders): a folder
// laid out like the data folder, whose data/** files join the built set as they stand.
#include <string>

#include "tools/content/ContentBuilder.h"

namespace content {

// Adds every file under FOLDER/data to the set under its data-relative path; fails on a file
// that cannot be read or on a path the content sources already make.
bool AddGeneratedFiles(const std::string& folder, BuiltSet* files, BuildCounts* counts, SourceError* error);

}  // namespace content
