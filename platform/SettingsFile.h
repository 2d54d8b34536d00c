#pragma once
// The text form of a settings file: what SettingsStore keeps on disk.
//
//   vorn-settings 1
//   <type>\t<key>\t<name>\t<data>      one line per value
//   end <number of values>
//
// type is the decimal type number; key is the sub-key path below the product's key ("" for
// the key itself, parts joined by '\'); key and name have '%', control bytes and DEL written
// as %XX; data is the value's bytes in hexadecimal. Lines end with '\n'. The end line guards
// against a cut-off file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SettingValue {
    std::string key;
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

// Limits that keep a damaged or hostile file from costing much.
constexpr size_t kMaxSettingDataSize = 1 << 20;
constexpr size_t kMaxSettingNameSize = 16383;
constexpr size_t kMaxSettingsFileSize = 64 << 20;

// The canonical form of a sub-key path: '\' or '/' separated, empty parts dropped, parts
// joined by '\'.
std::string NormalizeSettingsKey(std::string_view key);

// Whether two key paths or value names are the same without regard to ASCII letter case.
bool SettingNamesEqual(std::string_view a, std::string_view b);

// Parses a whole file. False, with no values, for anything that is not a well-formed file:
// a wrong header or version, a bad line, a missing or wrong end line, a value or name over
// the limits, a key that is not in canonical form, or the same value twice.
bool ParseSettingsFile(std::string_view text, std::vector<SettingValue>& values);

std::string FormatSettingsFile(const std::vector<SettingValue>& values);

}  // namespace platform
