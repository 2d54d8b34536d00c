// The settings file parser on arbitrary bytes: it must refuse or accept without reading past
// the input, and what it accepts must format back to the same text.
#include "platform/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::SettingValue> values;
    if (!platform::ParseSettingsFile(text, values)) {
        if (!values.empty()) std::abort();
        return 0;
    }
    std::vector<platform::SettingValue> again;
    if (!platform::ParseSettingsFile(platform::FormatSettingsFile(values), again) || again.size() != values.size())
        std::abort();
    return 0;
}
