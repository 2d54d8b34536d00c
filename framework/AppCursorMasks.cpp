/*
 * Draws two 32 by 32 cursors from text pictures and packs them into one-bit AND and XOR masks.
 * Build turns rows of characters into mask bits, and the two accessors each keep one finished
 * result for the life of the program.
 */
#include "framework/AppCursorMasks.h"

#include <cstring>

namespace {

// '#' black outline, '.' white fill, ' ' transparent.
const char* const kHandRows[] = {
    "           ##                   ",
    "          #..#                  ",
    "          #..#                  ",
    "          #..#                  ",
    "          #..#                  ",
    "          #..###                ",
    "          #..#..###             ",
    "          #..#..#..##           ",
    "          #..#..#..#.#          ",
    "       ## #..#..#..#..#         ",
    "      #..##........#..#         ",
    "      #...#...........#         ",
    "       #..#...........#         ",
    "        #.............#         ",
    "        #.............#         ",
    "         #............#         ",
    "         #...........#          ",
    "          #..........#          ",
    "          #.........#           ",
    "           #........#           ",
    "           #........#           ",
    "           ##########           ",
};

const char* const kDragRows[] = {
    "             ##                 ",
    "         ## #..# ##             ",
    "        #..##..##..#            ",
    "        #..##..##..# ##         ",
    "        #..##..##..##..#        ",
    "        #..##..##..##..#        ",
    "        #..##..##..##..#        ",
    "        #..##..##..##..#        ",
    "   ##   #..##..##..##..#        ",
    "  #..#  #..............#        ",
    "  #...# #..............#        ",
    "   #...##..............#        ",
    "    #..#...............#        ",
    "     #.................#        ",
    "     #.................#        ",
    "      #...............#         ",
    "      #...............#         ",
    "       #.............#          ",
    "       #.............#          ",
    "        #...........#           ",
    "        #...........#           ",
    "        #############           ",
};

// N comes from the array itself, so a picture may have fewer than 32 rows; both have 22, and the
// rest stays transparent.
template <size_t N>
CursorMasks Build(const char* const (&rows)[N], int hotX, int hotY) {
    CursorMasks masks{};
    // AND 1 with XOR 0 keeps the screen pixel, so the masks start fully transparent and only drawn
    // pixels are changed.
    masks.andMask.fill(0xFF);
    masks.xorMask.fill(0x00);
    masks.hotX = hotX;
    masks.hotY = hotY;
    for (size_t y = 0; y < N && y < 32; ++y) {
        const size_t length = std::strlen(rows[y]);
        for (size_t x = 0; x < length && x < 32; ++x) {
            const char c = rows[y][x];
            if (c == ' ') continue;
            // Each row takes 4 bytes, with the leftmost pixel in the highest bit. The first '#' of
            // the hand, at x = 11 and y = 0, falls in byte 1 with bit 0x80 >> 3 = 0x10.
            const size_t byte = y * 4 + x / 8;
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
            // Clearing the AND bit makes the pixel opaque: black while its XOR bit is 0, white
            // once the next step sets it for '.'.
            masks.andMask[byte] = static_cast<uint8_t>(masks.andMask[byte] & ~bit);
            if (c == '.') masks.xorMask[byte] = static_cast<uint8_t>(masks.xorMask[byte] | bit);
        }
    }
    return masks;
}

}  // namespace

const CursorMasks& HandCursorMasks() {
    // The hot spot counts columns and rows from 0 at the top left; (11, 4) lies in the white of
    // the raised finger, so it must move along with the picture.
    static const CursorMasks masks = Build(kHandRows, 11, 4);
    return masks;
}

const CursorMasks& DragCursorMasks() {
    // (15, 10) is a white pixel inside the hand, below the fingertips.
    static const CursorMasks masks = Build(kDragRows, 15, 10);
    return masks;
}
