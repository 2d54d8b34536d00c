#pragma once
// Where the program keeps its per-user files, and how outside names become file names.
#include <string>

namespace platform {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute. Not created here.
std::string ConfigFolder();

// $XDG_DATA_HOME/<product>, default ~/.local/share/<product>, in place of the all-users
// application-data folder. The product name passes through SafeFileName; "" when it is
// unusable. Not created here.
std::string UserDataFolder(const std::string& product);

// A private folder for locks and sockets: $XDG_RUNTIME_DIR when it is a folder of ours that
// no one else may enter, else /tmp/vorn-<uid>, made with mode 0700 and checked to be ours,
// private and not a symbolic link. "" when neither can be had.
std::string RuntimeFolder();

// A single file-name component made from any text: letters, digits, ' ', '.', '_' and '-'
// stay (a leading '.' does not), every other byte becomes %XX. Different texts give different
// names, and the result never is "", "." or "..", nor holds a '/'. "" for an empty text or one
// whose name would be too long.
std::string SafeFileName(const std::string& text);

}  // namespace platform
