#include "graphics/imagefiles/ImageLib.h"
#include "graphics/imagefiles/ImageLibFiles.h"

#include <bit>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace ImageLib {
namespace {

static_assert(std::endian::native == std::endian::little,
              "rows are read as blue, green, red, alpha bytes straight into 0xAARRGGBB words");

struct PngMemorySource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void PngReadCallback(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<PngMemorySource*>(png_get_io_ptr(png));
    if (length > source->size - source->position) {
        png_error(png, "Read Error");
    }
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

// Library errors unwind to the loader without printing anything.
void PngErrorSilently(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarningSilently(png_structp, png_const_charp) {}

// The two steps below run while libpng may unwind with longjmp: they hold nothing that needs
// destroying, so the unwinding skips no destructor.

// Most bytes of filtered rows one byte of compressed data can yield (a deflate limit).
constexpr uint64_t kMaxDeflateRatio = 1032;

// What the header says, read before any pixel.
struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitsPerPixel = 0;  // as stored in the file
    bool interlaced = false;
    size_t rowBytes = 0;   // of a decoded row
};

// Reads the header and asks for every pixel as 8-bit blue, green, red, alpha.
bool ReadPngHeader(png_structp png, png_infop info, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &bitDepth, &colorType, &interlace, nullptr,
                 nullptr);
    header->bitsPerPixel = bitDepth * png_get_channels(png, info);
    header->interlaced = interlace != PNG_INTERLACE_NONE;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// The bytes of filtered rows the file must hold for its picture: at least one byte per pixel
// group and a filter byte per row.
uint64_t StoredRowBytes(const PngHeader& header) {
    const uint64_t rowBits = uint64_t(header.width) * uint64_t(header.bitsPerPixel);
    return uint64_t(header.height) * ((rowBits + 7) / 8 + (header.interlaced ? 0 : 1));
}

// Rows of a plain file are stored as they arrive; an interlaced file needs every row at once.
bool ReadPngRows(png_structp png, png_infop info, Image* image, std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    if (!rows->empty()) {
        png_read_image(png, rows->data());
    } else {
        for (int y = 0; y < image->GetHeight(); ++y) {
            uint32_t* row = image->ArrivingRow(y);
            if (!row) {
                return false;
            }
            png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
        }
    }
    png_read_end(png, info);
    return true;
}

}  // namespace

std::unique_ptr<Image> DecodePNG(const uint8_t* data, size_t size, uint64_t maxPixels) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorSilently,
                                             PngWarningSilently);
    if (!png) {
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    PngMemorySource source{data, size, 0};
    png_set_read_fn(png, &source, PngReadCallback);

    std::unique_ptr<Image> image;
    PngHeader header;
    // A picture larger than the file could hold compressed is refused before any row is
    // stored (a few bytes must not cost gigabytes).
    if (ReadPngHeader(png, info, &header) && header.width > 0 && header.height > 0 &&
        static_cast<uint64_t>(header.width) * header.height <= maxPixels &&
        header.rowBytes == size_t(header.width) * 4 && StoredRowBytes(header) <= uint64_t(size) * kMaxDeflateRatio) {
        image = std::make_unique<Image>();
        std::vector<png_bytep> rows;
        bool ok = image->StartRows(static_cast<int>(header.width), static_cast<int>(header.height));
        if (ok && header.interlaced) {
            ok = image->FinishRows();
            if (ok) {
                rows.resize(header.height);
                for (png_uint_32 y = 0; y < header.height; ++y) {
                    rows[y] = reinterpret_cast<png_bytep>(image->GetBits() + size_t(y) * header.width);
                }
            }
        }
        if (!ok || !ReadPngRows(png, info, image.get(), &rows) || !image->FinishRows()) {
            image.reset();
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

std::unique_ptr<Image> LoadPNG(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fileName, bytes)) {
        return nullptr;
    }
    return DecodePNG(bytes.data(), bytes.size());
}

}  // namespace ImageLib
