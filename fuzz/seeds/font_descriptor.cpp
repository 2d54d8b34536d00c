// Writes a few font descriptors (UTF-16LE) and a width file into the folder argv[1].
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Replaces whatever the path held and writes in binary mode, so that carriage returns and zero
// bytes land unchanged. A path that cannot be opened is skipped without a message.
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Splits each code unit by hand, low byte first, so the result does not depend on the byte order
// of the machine. The mark FF FE comes first: "a" gives FF FE 61 00, and an empty text gives just
// the two mark bytes.
std::vector<uint8_t> Utf16Le(const std::u16string& text) {
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // Chars holds five characters, so the span widths (5 6 7 3 4) and the char widths (6 7 8 4 5)
    // have five numbers each; keep them in step when editing. Chars and Rects are defined before
    // the image map names them. Backslashes pass through the C++ literal first: four here are two
    // in the file.
    Save(dir + "/layers", Utf16Le(
        u"# two layers\r\n"
        u"SetDefaultPointSize 12;\r\n"
        u"CreateLayer Main;\r\n"
        u"LayerSetImage Main 'glyphs.png';\r\n"
        u"Define Chars ('a' 'b' 'c' \"'\" '\\\\');\r\n"
        u"CreateHorzSpanRectList Rects (0 0 0 16) (5 6 7 3 4);\r\n"
        u"LayerSetImageMap Main Chars Rects;\r\n"
        u"LayerSetCharWidths Main Chars (6 7 8 4 5);\r\n"
        u"LayerSetCharOffsets Main ('a' 'b') ((1 -1) (0 2));\r\n"
        u"LayerSetKerningPairs Main ('ab' 'ba') (-1 2);\r\n"
        u"LayerSetCharOrders Main ('c') (3);\r\n"
        u"LayerSetAscent Main 12; LayerSetHeight Main 16; LayerSetPointSize Main 12;\r\n"
        u"CreateLayerFrom Shadow Main;\r\n"
        u"LayerSetOffset Shadow (1, 1); LayerSetBaseOrder Shadow -10;\r\n"
        u"LayerSetColorMult Shadow (0 0 0 0.5); LayerSetColorAdd Shadow 0x202020;\r\n"
        u"LayerSetDrawMode Shadow 1; LayerPointRange Shadow 8 -1;\r\n"
        u"LayerRequireTags Shadow ('shadow'); LayerExcludeTags Main ('plain');\r\n"
        u"SetCharMap ('A' 'B') ('a' 'b');\r\n"));
    // The layer is created as 'Quoted Name' but its spacing is set through 'quoted name', which
    // differs in case. The lists cover nesting, a Define whose value is another name, and a
    // rectangle with a width of -1.
    Save(dir + "/errors", Utf16Le(
        u"CreateLayer 'Quoted Name'; LayerSetSpacing 'quoted name' 2;\n"
        u"Define x (1 (2 3) 'q'); Define y x;\n"
        u"LayerSetImageMap 'Quoted Name' ('z') ((0 0 -1 4));\n"));
    // Goes to Save without Utf16Le, so this file has one byte per character and no byte order
    // mark.
    Save(dir + "/widths", std::vector<uint8_t>{'4', ' ', '1', '2', '\n', 'a', ' ', '5', ' ', 'B', ' ', '7', '\n'});
    return 0;
}
