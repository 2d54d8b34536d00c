// Writes small JPEG files with the project's writer into the folder argv[1].
#include "graphics/imagefiles/ImageLib.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // JPEG codes blocks of 8 x 8 samples. The first size is exactly one block, while 17 x 9 and 3
    // x 30 leave partly filled blocks at the right and bottom edges.
    const int sizes[][2] = {{8, 8}, {17, 9}, {3, 30}};
    int n = 0;
    for (const auto& size : sizes) {
        ImageLib::Image image;
        image.Create(size[0], size[1]);
        // Each byte of the pixel grows at its own pace: pixel 1 is 0x01030507, pixel 2 is
        // 0x02060A0E.
        for (int i = 0; i < size[0] * size[1]; ++i) image.GetBits()[i] = static_cast<uint32_t>(i) * 0x01030507u;
        ImageLib::WriteJPEG(folder + "/seed" + std::to_string(n++) + ".jpg", image);
    }
    return 0;
}
