/*
 * Turns the INI readers' result codes into plain values, with a local set beforehand as the
 * fall-back.
 */
#include "gui/data/IniRead.h"

#include "gui/data/IniFile.h"

namespace {

// The longest value the readers return: a 512-byte text with its NUL.
constexpr int kMaxValueLength = 511;

}  // namespace

std::string IniReadString(const std::string& path, const std::string& section, const std::string& key) {
    std::string value;
    // The result code can be dropped because value is empty for anything but kIniFound.
    IniGetString(path, section, key, value, kMaxValueLength);
    return value;
}

int IniReadInt(const std::string& path, const std::string& section, const std::string& key) {
    // A failed read leaves this untouched, so 0 is returned.
    int value = 0;
    IniGetInt(path, section, key, value);
    return value;
}

float IniReadFloat(const std::string& path, const std::string& section, const std::string& key) {
    float value = 0.0f;
    IniGetFloat(path, section, key, value);
    return value;
}

int IniReadSectionNames(const std::string& path, std::vector<std::string>& names, int bufferSize) {
    return IniGetSectionNames(path, names, bufferSize);
}
