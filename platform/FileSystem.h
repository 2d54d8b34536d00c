#pragma once
#include <string>

namespace platform {

// Turns a path as the data writes it ('\' separators, any letter case, "c:\..." rooted)
// into a path that exists on this file system where a case-insensitive match exists.
// Every file the program opens goes through here.
std::string ResolvePath(const std::string& path);

}  // namespace platform
