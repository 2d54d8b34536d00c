// The content builder's other source readers on arbitrary bytes: picture lists, the SVG text
// preparation, sound effect descriptions and the text table must fail cleanly or give values
// inside their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/content/PictureManifest.h"
#include "tools/content/SvgPrepare.h"
#include "tools/sound/EffectScript.h"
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
    std::vector<sound::Effect> effects;
    if (sound::ParseEffects(text, "fuzz.sounds", &effects, &error)) {
        // Rendering is bounded by the 60 s limit of every layer and note.
        for (const sound::Effect& e : effects) {
            if (!(e.loopSeconds >= 0 && e.loopSeconds <= 60) || (e.synth.empty() && e.notes.empty())) std::abort();
            for (const sound::SynthLayer& l : e.synth) {
                if (!(l.start >= 0 && l.start <= 60 && l.length > 0 && l.length <= 60) || l.partials.size() > 32)
                    std::abort();
                if (l.kind == sound::SynthLayer::kVoice && (l.vowels.empty() || l.vowels.size() > 16)) std::abort();
            }
            for (const sound::NoteLayer& n : e.notes) {
                if (n.key < 0 || n.key > 127 || n.velocity < 1 || n.velocity > 127 || !(n.start >= 0 && n.start <= 61))
                    std::abort();
            }
        }
    }
    std::vector<uint8_t> utf16;
    if (content::CompileTextTable(text, "fuzz.txt", &utf16, &error) && (utf16.size() < 2 || utf16[0] != 0xFF))
        std::abort();
    return 0;
}
