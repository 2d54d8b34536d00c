// WAV written field by field, little-endian; Ogg Vorbis through the Vorbis encoder library.
#include "tools/sound/SoundFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "tools/sound/ogg/OggVorbisEncoder.h"

namespace sound {
namespace {

void Put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>* out, const char* tag) { out->insert(out->end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int rate) {
    // samples.size() counts single samples, not frames, so two bytes each gives the data size
    // whatever the channel count.
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(&out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 1000 samples
    // give 2000 data bytes, 2036 here and a file of 2044 bytes.
    Put32(&out, 36 + dataBytes);
    PutTag(&out, "WAVE");
    PutTag(&out, "fmt ");
    Put32(&out, 16);
    Put16(&out, 1);  // PCM
    Put16(&out, uint32_t(channels));
    Put32(&out, uint32_t(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4. Both must agree
    // with the 16 bits per sample written after them.
    Put32(&out, uint32_t(rate) * 2 * uint32_t(channels));
    Put16(&out, 2 * uint32_t(channels));
    Put16(&out, 16);
    PutTag(&out, "data");
    Put32(&out, dataBytes);
    // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and goes out as FE FF.
    for (const int16_t s : samples) Put16(&out, uint16_t(s));
    return out;
}

bool EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate, std::vector<uint8_t>* bytes,
               std::string* error) {
    // The callback only adds to the end, so old contents must go first. The encoder refuses before
    // its first append, which leaves the vector empty when this returns false.
    bytes->clear();
    // The lambda captures nothing, since it has to convert to the encoder's plain function
    // pointer; the target vector travels through context instead.
    const auto append = [](void* context, const uint8_t* data, size_t count) {
        auto* target = static_cast<std::vector<uint8_t>*>(context);
        target->insert(target->end(), data, data + count);
    };
    if (VornEncodeOggVorbis(samples.data(), samples.size() / size_t(channels), channels, rate, append, bytes) != 0) {
        *error = "the Vorbis encoder refused the sample rate or channel count";
        return false;
    }
    return true;
}

bool EncodeForPath(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate,
                   std::vector<uint8_t>* bytes, std::string* error) {
    std::string ext = std::filesystem::path(path).extension().string();
    // Lower case makes ".WAV" and ".wav" the same. The parameter is unsigned char because tolower
    // is undefined for negative values, which a plain char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".wav") {
        *bytes = EncodeWav(samples, channels, rate);
        return true;
    }
    if (ext == ".ogg") return EncodeOgg(samples, channels, rate, bytes, error);
    *error = "a sound is written as .wav or .ogg, not \"" + ext + "\"";
    return false;
}

}  // namespace sound
