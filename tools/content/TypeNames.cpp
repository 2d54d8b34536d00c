// Type code names of the layout text form.
#include "tools/content/TypeNames.h"

#include <charconv>

namespace content {
namespace {

struct TypeNameEntry {
    uint32_t code;
    const char* name;
};

constexpr TypeNameEntry kTypeNames[] = {
    {0, "main"},       {1, "plain"},     {3, "sprite"},   {4, "button"},     {5, "text"},
    {6, "progress"},   {7, "gamesprite"}, {8, "editbox"}, {9, "water"},      {10, "listbox"},
    {11, "check"},     {12, "slidebar"}, {13, "cloud"},   {14, "leaf"},      {15, "effect"},
    {16, "balloon"},   {17, "sky"},
};

}  // namespace

std::string TypeName(uint32_t type) {
    for (const TypeNameEntry& entry : kTypeNames) {
        if (entry.code == type) return entry.name;
    }
    return "type:" + std::to_string(type);
}

std::optional<uint32_t> TypeFromName(const std::string& name) {
    for (const TypeNameEntry& entry : kTypeNames) {
        if (name == entry.name) return entry.code;
    }
    if (name.rfind("type:", 0) != 0 || name.size() == 5) return std::nullopt;
    uint32_t code = 0;
    const char* begin = name.data() + 5;
    const char* end = name.data() + name.size();
    const auto result = std::from_chars(begin, end, code);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    // Codes with a name are written by their name, so each code has one spelling.
    if (TypeName(code).rfind("type:", 0) != 0) return std::nullopt;
    return code;
}

}  // namespace content
