// Writes small GIF files (tables, transparency, interlacing, animation, clear codes) into the
// folder argv[1].
#include "tests/support/GifTestEncoder.h"

#include <cstdio>
#include <fstream>
#include <string>

using testing_support::EncodeGif;
using testing_support::GifTestFile;
using testing_support::GifTestFrame;

namespace {

// Fills the frame row by row with a repeatable pattern. The remainder keeps each index between 0
// and colors - 1, so the colour table in use needs at least that many entries, and colors must not
// be zero. With 4 colors the first five pixels are 0, 2, 0, 3, 1, since i * 7 / 3 gives 0, 2, 4,
// 7, 9.
GifTestFrame Frame(int width, int height, int colors, bool interlaced, int transparent) {
    GifTestFrame frame;
    frame.width = width;
    frame.height = height;
    frame.interlaced = interlaced;
    frame.transparentIndex = transparent;
    for (int i = 0; i < width * height; ++i) frame.indices.push_back(static_cast<uint8_t>((i * 7 / 3) % colors));
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<GifTestFile> files;
    GifTestFile plain;
    plain.globalTable = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00};
    plain.frames = {Frame(8, 6, 4, false, -1)};
    files.push_back(plain);
    // Starts as a copy of plain and so keeps its four colours. Eleven rows are enough for all four
    // GIF interlace passes to carry data: rows 0 and 8, row 4, rows 2, 6 and 10, then the odd
    // rows.
    GifTestFile interlaced = plain;
    interlaced.version = "GIF87a";
    interlaced.frames = {Frame(5, 11, 4, true, 2)};
    files.push_back(interlaced);
    GifTestFile animated = plain;
    animated.animationBlock = true;
    animated.screenWidth = 12;
    animated.screenHeight = 12;
    // Uses 2 colors because its own table has two entries. Placed at column 2 and 4 wide, it ends
    // at column 6 of the 12 wide screen, while the next frame covers the whole screen and takes
    // its colours from the global table.
    GifTestFrame local = Frame(4, 4, 2, false, -1);
    local.localTable = {0x102030, 0x405060};
    local.left = 2;
    animated.frames = {local, Frame(12, 12, 4, false, 1)};
    files.push_back(animated);
    GifTestFile clears = plain;
    // Keeps the first four colours and pads with grey up to 256 entries, so that every index of
    // the 256-color frame below has a colour.
    clears.globalTable.resize(256, 0x808080);
    clears.clearEvery = 9;
    clears.frames = {Frame(20, 10, 256, false, -1)};
    files.push_back(clears);
    int n = 0;
    for (const GifTestFile& file : files) {
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(n++) + ".gif", std::ios::binary);
        const std::string bytes = EncodeGif(file);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
