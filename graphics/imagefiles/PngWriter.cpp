/*
 * Writes an image of 32-bit words as an 8-bit RGBA PNG through libpng. WritePNG checks the picture
 * and gives ReplaceFileStream a callback that creates the libpng structs, runs WritePngBody and
 * frees them whatever the outcome. A libpng error jumps back to the setjmp in WritePngBody, which
 * then returns false.
 */
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/imagefiles/ImageLibFiles.h"
#include "platform/ReplaceFile.h"

#include <bit>
#include <csetjmp>

#include <png.h>

namespace ImageLib {
namespace {

static_assert(std::endian::native == std::endian::little,
              "0xAARRGGBB words are written as blue, green, red, alpha bytes");

void PngErrorSilently(png_structp png, png_const_charp) {
    // libpng requires that an error handler does not return to it, hence the jump.
    png_longjmp(png, 1);
}
void PngWarningSilently(png_structp, png_const_charp) {}

// Runs while libpng may unwind with longjmp, so it holds nothing that needs destroying.
bool WritePngBody(png_structp png, png_infop info, std::FILE* file, const Image* image) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    // PNG stores red first, while the words lie in memory blue first, so libpng swaps the two as
    // it writes each row.
    png_set_bgr(png);
    const png_uint_32 width = static_cast<png_uint_32>(image->GetWidth());
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(image->GetHeight()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image->GetHeight(); ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(image->GetBits() + size_t(y) * width));
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool WritePNG(const std::string& fileName, const Image& image) {
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || !image.GetBits()) {
        return false;
    }
    return platform::ReplaceFileStream(fileName, [&image](std::FILE* file) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorSilently,
                                                  PngWarningSilently);
        if (!png) {
            return false;
        }
        png_infop info = png_create_info_struct(png);
        // A failed info allocation skips the body, but the write struct still has to be destroyed
        // below.
        const bool ok = info && WritePngBody(png, info, file, &image);
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return ok;
    });
}

}  // namespace ImageLib
