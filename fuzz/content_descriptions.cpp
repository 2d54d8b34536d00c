// The content builder's other source readers on arbitrary bytes: picture and sound
// descriptions and the text table must fail cleanly or give values inside their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/content/Pictures.h"
#include "tools/content/Sounds.h"
#include "tools/content/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    content::SourceError error;
    std::vector<content::Picture> pictures;
    if (content::ParsePictures(text, "fuzz.pics", &pictures, &error)) {
        for (const content::Picture& p : pictures) {
            if (p.width < 1 || p.height < 1 || p.width > 4096 || p.height > 4096 || p.width % p.columns != 0 ||
                p.height % p.rows != 0)
                std::abort();
            for (const content::DrawStep& s : p.steps) {
                if (s.cell > p.columns * p.rows) std::abort();
            }
        }
    }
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
