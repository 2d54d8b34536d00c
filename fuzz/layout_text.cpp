// The layout text reader on arbitrary bytes: it must fail cleanly or give a layout whose text
// form reads back to the same layout file bytes. The layout file reader of the dump tool gets
// the same bytes as a binary file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/content/LayoutBinary.h"
#include "tools/content/LayoutText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    content::Layout layout;
    content::SourceError error;
    if (content::ParseLayoutText(text, "fuzz.txt", &layout, &error)) {
        content::LayoutSet set;
        set.layouts.push_back(layout);
        std::vector<uint8_t> first;
        std::string message;
        if (!content::WriteLayoutFile(set, &first, &message)) std::abort();
        content::Layout again;
        if (!content::ParseLayoutText(content::FormatLayoutText(layout), "again.txt", &again, &error)) std::abort();
        set.layouts[0] = again;
        std::vector<uint8_t> second;
        if (!content::WriteLayoutFile(set, &second, &message) || first != second) std::abort();
    }
    std::vector<content::ImageEntry> images;
    content::ParseImageTableText(text, "fuzz.txt", &images, &error);
    content::LayoutSet read;
    std::string message;
    content::ReadLayoutFile(data, size, &read, &message);
    return 0;
}
