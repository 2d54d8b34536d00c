// Seeds for fuzz_image_font: three parameter bytes (point size, scale, tag bits), then a
// UTF-16LE descriptor naming the layer image "a.png" that the target provides.
#include <cstdio>
#include <string>

namespace {

// Puts the parameter bytes in front of the byte order mark, then adds each code unit low byte
// first. The parameters come as a std::string because it carries its length and can hold zero
// bytes.
void Write(const std::string& path, const std::string& params, const std::u16string& text) {
    std::string bytes = params + "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    // Shadow and Bold are created from Main after its image, map, widths and offsets are set, so
    // moving those commands changes what there is to take over. The four rectangles stand side by
    // side, each 4 wide, one for each character in Chars.
    const std::u16string font =
        u"SetDefaultPointSize 16;\n"
        u"Define Chars ('a' 'b' 'A' ' ');\n"
        u"CreateLayer Main; LayerSetImage Main 'a.png'; LayerSetPointSize Main 16; LayerSetAscent Main 8;\n"
        u"LayerSetImageMap Main Chars ((0 0 4 8) (4 0 4 8) (8 0 4 8) (12 0 4 8));\n"
        u"LayerSetCharWidths Main Chars (5 5 5 3); LayerSetKerningPairs Main ('ab') (-2);\n"
        u"LayerSetCharOffsets Main ('a') ((1 -1)); LayerSetCharOrders Main ('b') (3);\n"
        u"CreateLayerFrom Shadow Main; LayerSetOffset Shadow (1, 1); LayerSetBaseOrder Shadow -10;\n"
        u"LayerRequireTags Shadow ('shadow'); LayerSetColorMult Shadow (0 0 0 0.5);\n"
        u"CreateLayerFrom Bold Main; LayerExcludeTags Bold ('bold'); LayerPointRange Bold 10 20;\n"
        u"LayerSetDrawMode Bold 1; LayerSetColorAdd Bold 0x202020; LayerSetSpacing Bold 1;\n";
    // The length 3 is needed: built from the bare literal, the string would end at the leading
    // zero and be empty.
    Write(dir + "/default", std::string("\0\x20\0", 3), font);
    // The first byte is 12, lower than the 16 set for Main and between the limits 10 and 20 given
    // to Bold.
    Write(dir + "/smaller", std::string("\x0C\x20\x04", 3), font);
    // The first byte is 24, above both Main's 16 and Bold's upper limit 20. The second is 80 where
    // the other seeds have 32, and the third has its three lowest bits set.
    Write(dir + "/scaled", std::string("\x18\x50\x07", 3), font);
    return 0;
}
