// The content builder's other source readers on arbitrary bytes: picture lists, the SVG text
// preparation, sound descriptions and the text table must fail cleanly or give values inside
// their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/content/PictureManifest.h"
#include "tools/content/SvgPrepare.h"
#include "tools/content/Sounds.h"
#include "tools/content/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    content::SourceError error;
    std::vector<content::PictureOrder> orders;
    if (content::ParsePictureManifest(text, "pictures.txt", "pictures", &orders, &error)) {
        for (const content::PictureOrder& o : orders) {
            if (o.width < 1 || o.height < 1 || o.width > content::kMaxPictureSide || o.height > content::kMaxPictureSide ||
                o.width % o.columns != 0 || o.height % o.rows != 0)
                std::abort();
        }
    }
    // The same bytes as an SVG source, with a colour replaced and a part chosen.
    content::PictureOrder order;
    order.colours.push_back(content::PictureOrder::Colour{"#102030", "#405060", true});
    order.parts.emplace_back("ears", "round");
    std::string prepared, message;
    if (content::PrepareSvgSource(text, order, &prepared, &message) && prepared.size() < text.size()) std::abort();
    (void)content::ReferencedFiles(text);
    std::vector<content::Sound> sounds;
    if (content::ParseSounds(text, "fuzz.sounds", &sounds, &error)) {
        // Synthesis is bounded by the 600 s limit of every voice; keep the run short.
        for (const content::Sound& s : sounds) {
            for (const content::Voice& v : s.voices) {
                if (!(v.start >= 0 && v.start <= 600 && v.length >= 0 && v.length <= 600)) std::abort();
            }
        }
    }
    std::vector<uint8_t> utf16;
    if (content::CompileTextTable(text, "fuzz.txt", &utf16, &error) && (utf16.size() < 2 || utf16[0] != 0xFF))
        std::abort();
    return 0;
}
