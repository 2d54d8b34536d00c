// Writes small PNG files into the folder argv[1]: the project's own 8-bit RGBA files, and
// interlaced, 16-bit, grey and palette files written with libpng directly.
#include "graphics/imagefiles/ImageLib.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Writes a 5 x 4 picture in the given format, keeping the order libpng needs: header and palette
// data are set before png_write_info, the rows follow, and png_write_end closes the image. If the
// file cannot be opened, this seed is left out.
void WriteLayout(const std::string& path, int colorType, int bitDepth, bool interlaced) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    const int width = 5;
    const int height = 4;
    png_set_IHDR(png, info, width, height, bitDepth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The transparency list is shorter than the palette. PNG treats the entries it leaves out as
    // opaque, so colour 0 is fully transparent, colour 1 about half, and colours 2 and 3 are
    // solid.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        png_byte alpha[2] = {0, 128};
        png_set_PLTE(png, info, palette, 4);
        png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    png_write_info(png, info);
    // Gives 7 for Adam7 and 1 otherwise. libpng expects all rows again in each pass and picks the
    // pixels that belong to it, so the row contents must depend on y and not on the pass.
    const int passes = png_set_interlace_handling(png);
    // The row size follows from the format: 5 pixels of 16-bit RGB take 30 bytes, 5 pixels of 2
    // bits take 2.
    std::vector<uint8_t> row(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            // For the 2-bit formats one byte holds four pixels. Byte 0 of row 1 is 11 & 0x33 =
            // 0x03, that is the pixels 0, 0, 0, 3. Two bits cannot exceed 3, so the four palette
            // colours are enough.
            for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((i * 37 + y * 11) & 0x33);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ImageLib::Image image;
    image.Create(6, 5);
    // All four bytes vary over the picture, the top one included: pixel 1 is 0x08102040 and pixel
    // 29 is 0xE9D3A740, which still fits in 32 bits.
    for (int i = 0; i < 30; ++i) image.GetBits()[i] = static_cast<uint32_t>(i) * 0x08102040u;
    ImageLib::WritePNG(folder + "/seed-rgba.png", image);
    WriteLayout(folder + "/seed-interlaced-rgb16.png", PNG_COLOR_TYPE_RGB, 16, true);
    WriteLayout(folder + "/seed-grey2.png", PNG_COLOR_TYPE_GRAY, 2, false);
    WriteLayout(folder + "/seed-grey-alpha16.png", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false);
    WriteLayout(folder + "/seed-palette.png", PNG_COLOR_TYPE_PALETTE, 2, true);
    return 0;
}
