// Seed files for fuzz_xml: an encoding byte (see fuzz/xml.cpp) followed by an XML file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace {

// Splits each unit by shifting, so the result doesn't depend on the host's byte order: the mark
// 0xFEFF becomes FF FE in little-endian and FE FF in big-endian.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark) {
    std::string out;
    auto put = [&](char16_t unit) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    if (mark) put(0xFEFF);
    // Characters beyond 16 bits are already two units in the string, so U+1F600 goes out as D83D
    // then DE00.
    for (char16_t c : text) put(c);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string manifest =
        "<?xml version=\"1.0\"?>\r\n<ResourceManifest>\r\n  <!-- images -->\r\n"
        "  <Resources id=\"Loading\">\r\n    <SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>\r\n"
        "    <Image id=\"LOGO\" path=\"logo\" alphacolor=\"FFFFFF\" />\r\n"
        "    <Font id=\"FONT_GENERAL\" path=\"fonts\\general.txt\"/>\r\n  </Resources>\r\n</ResourceManifest>\r\n";
    const std::u16string scene = u"<scene name=\"intro &amp; more\">\n  <text>caf\u00e9 \U0001F600 &lt;ok&gt;</text>\n</scene>\n";
    // The target takes the first byte modulo 8, and values above 4 leave detection on. The
    // big-endian text without a mark therefore comes with 4, a fixed choice. The
    // count-and-character constructor is needed for the zero byte, since a plain literal would end
    // there and lose it.
    const std::vector<std::string> seeds = {
        std::string(1, '\x07') + manifest,
        std::string(1, '\x01') + "\xEF\xBB\xBF<a b='c' d=\"e/\"/><x>\xC3\xA9\xF0\x9F\x98\x80</x>",
        std::string(1, '\x07') + Utf16(scene, false, true),
        std::string(1, '\x07') + Utf16(scene, true, true),
        std::string(1, '\x04') + Utf16(scene, true, false),
        std::string(1, '\x00') + "<a>\xE9 text</a><!--x--><?pi data?>",
    };
    const std::filesystem::path folder = platform::ResolvePath(argv[1]);
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(folder / ("seed" + std::to_string(i) + ".xml"), std::ios::binary);
        // The explicit length keeps the zero bytes in the UTF-16 seeds and the leading zero of the
        // last one.
        out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    }
    return 0;
}
