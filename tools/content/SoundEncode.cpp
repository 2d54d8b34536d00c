// Sound files: 16-bit mono WAV, and Ogg Vorbis through the Vorbis encoder library.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "tools/content/Sounds.h"
#include "tools/content/ogg/OggVorbisEncoder.h"

namespace content {
namespace {

// Appends the value least significant byte first, as RIFF files need: 0x01020304 goes out as 04 03
// 02 01.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}
// Keeps only the low 16 bits of the value, low byte first.
void Put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}
// Copies exactly four characters without a terminator, so the tag must have at least four; "fmt "
// needs its trailing space.
void PutTag(std::vector<uint8_t>* out, const char* tag) { out->insert(out->end(), tag, tag + 4); }

void EncodeWav(int rate, const std::vector<int16_t>& samples, std::vector<uint8_t>* out) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out->clear();
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk, 8 for
    // the data header, then the samples. 100 samples give 236 in a 244-byte file.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, uint32_t(rate));
    // Bytes per second: one channel of two bytes per sample, so 22050 Hz gives 44100.
    Put32(out, uint32_t(rate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    // The cast keeps the two's complement bits, so -2 is written as FE FF.
    for (const int16_t s : samples) Put16(out, uint16_t(s));
}

bool EncodeOgg(int rate, const std::vector<int16_t>& samples, std::vector<uint8_t>* out, std::string* error) {
    out->clear();
    // Captures nothing; the encoder hands the output vector back through the context pointer for
    // every block of bytes.
    const auto append = [](void* context, const uint8_t* bytes, size_t count) {
        auto* target = static_cast<std::vector<uint8_t>*>(context);
        target->insert(target->end(), bytes, bytes + count);
    };
    if (VornEncodeOggVorbis(samples.data(), samples.size(), rate, append, out) != 0) {
        *error = "the Vorbis encoder refused the sample rate";
        return false;
    }
    return true;
}

}  // namespace

bool EncodeSound(const Sound& sound, const std::vector<int16_t>& samples, std::vector<uint8_t>* bytes,
                 std::string* error) {
    std::string ext = std::filesystem::path(sound.path).extension().string();
    // Lower-cased so that "MENU.OGG" picks the same writer as "menu.ogg".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".wav") {
        EncodeWav(sound.rate, samples, bytes);
        return true;
    }
    if (ext == ".ogg") return EncodeOgg(sound.rate, samples, bytes, error);
    *error = "a sound is written as .wav or .ogg, not \"" + ext + "\"";
    return false;
}

}  // namespace content
