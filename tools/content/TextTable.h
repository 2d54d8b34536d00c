#pragma once
// The text table's source is UTF-8 in the game's own line form (KEY, a tab, the text; "\n"
// inside a text is a line break the game makes); the game reads UTF-16LE with a byte-order mark.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/LayoutModel.h"

namespace content {

// The UTF-16LE bytes with the mark. False (file and line) on bytes that are not UTF-8 or on a
// key that is not plain ASCII or that an earlier line already gave.
bool CompileTextTable(const std::string& text, const std::string& fileName, std::vector<uint8_t>* bytes,
                      SourceError* error);

// The keys of a text-table source, in order (lines without a tab hold none).
std::vector<std::string> TextTableKeys(const std::string& text);

}  // namespace content
