// Seeds for fuzz_au: mu-law and 8-bit linear AU files.
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes four small sound files, pairing encodings 1 and 2 with one and two channels. PutBig32
// appends header numbers highest byte first, so 24 becomes 00 00 00 18.
void PutBig32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int n = 0;
    for (uint32_t encoding : {1u, 2u})
        for (uint32_t channels : {1u, 2u}) {
            std::string data;
            for (int i = 0; i < 32; ++i) data += char(i * 8);
            std::string s = ".snd";
            // The data starts at byte 24: four bytes of ".snd" and five 4-byte numbers.
            PutBig32(s, 24);
            PutBig32(s, uint32_t(data.size()));
            PutBig32(s, encoding);
            PutBig32(s, 8000);
            PutBig32(s, channels);
            std::ofstream(std::filesystem::path(argv[1]) / ("seed" + std::to_string(n++) + ".au"), std::ios::binary)
                << s + data;
        }
    return 0;
}
