#pragma once
// Path texts as the data writes them: both '\' and '/' separate components.
#include <string>

// The part before the last separator; "" when there is none.
std::string GetDirectoryOf(const std::string& path);
// The file name without its folder and without the part from its last '.'.
std::string GetFileStem(const std::string& path);
// Without one trailing '\' or '/'.
std::string RemoveTrailingSlash(const std::string& path);
// With a '\' appended unless empty or already ending with '\' or '/'.
std::string AddTrailingSlash(const std::string& path);

// A path named relative to a folder (an image next to a font descriptor): leading "." and
// ".." components are folded into base, and the separator style of the inputs is kept.
// A drive path ("c:...") is returned unchanged.
std::string ResolveRelativePath(const std::string& relative, const std::string& base);
