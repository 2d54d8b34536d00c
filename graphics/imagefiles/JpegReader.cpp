#include "graphics/imagefiles/ImageLib.h"
#include "graphics/imagefiles/ImageLibFiles.h"
#include "graphics/imagefiles/JpegErrorManager.h"

#include <vector>

namespace ImageLib {
namespace {

// Most pixels one byte of a Huffman-coded file can hold: every 8×8 block of a fully sampled
// component needs a code of at least one bit.
constexpr uint64_t kMaxHuffmanPixelsPerByte = 64 * 8;

// Runs while libjpeg may unwind with longjmp: it holds nothing that needs destroying, and
// the image it fills was made by the caller. Returns false on a library error, on a size
// above maxPixels or above what the file could hold, on arithmetic coding, and on output with
// neither one nor three components (CMYK).
bool DecodeJpegInto(jpeg_decompress_struct* info, JpegErrorManager* errors, const uint8_t* data,
                    size_t size, uint64_t maxPixels, Image* image) {
    if (setjmp(errors->unwindTo)) {
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    jpeg_calc_output_dimensions(info);
    const uint64_t count = uint64_t(info->output_width) * info->output_height;
    if (count == 0 || count > maxPixels ||
        (info->out_color_components != 1 && info->out_color_components != 3)) {
        return false;
    }
    // A cut file decodes with its missing rest as blank blocks, so a few bytes could otherwise
    // promise a picture of gigabytes. Arithmetic coding (which the program's files never use)
    // has no such bound: a blank block costs almost nothing, so it is not read at all.
    if (info->arith_code || count > uint64_t(size) * kMaxHuffmanPixelsPerByte) {
        return false;
    }
    jpeg_start_decompress(info);
    const int width = static_cast<int>(info->output_width);
    const int height = static_cast<int>(info->output_height);
    const int components = info->output_components;
    if (!image->StartRows(width, height)) {
        return false;
    }
    JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(width * components), 1);
    while (info->output_scanline < info->output_height) {
        uint32_t* out = image->ArrivingRow(static_cast<int>(info->output_scanline));
        if (!out) {
            return false;
        }
        jpeg_read_scanlines(info, row, 1);
        const JSAMPLE* in = row[0];
        if (components == 1) {
            for (int x = 0; x < width; ++x) {
                out[x] = 0xFF000000u | uint32_t(in[x]) * 0x010101u;
            }
        } else {
            for (int x = 0; x < width; ++x, in += 3) {
                out[x] = 0xFF000000u | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
            }
        }
    }
    jpeg_finish_decompress(info);
    return image->FinishRows();
}

}  // namespace

std::unique_ptr<Image> DecodeJPEG(const uint8_t* data, size_t size, uint64_t maxPixels) {
    if (!data || size == 0 || size > 0xFFFFFFFFu) {
        return nullptr;
    }
    auto image = std::make_unique<Image>();
    jpeg_decompress_struct info{};
    JpegErrorManager errors;
    info.err = JpegUseErrorManager(&errors);
    const bool ok = DecodeJpegInto(&info, &errors, data, size, maxPixels, image.get());
    jpeg_destroy_decompress(&info);
    if (!ok) {
        image.reset();
    }
    return image;
}

std::unique_ptr<Image> LoadJPEG(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fileName, bytes)) {
        return nullptr;
    }
    return DecodeJPEG(bytes.data(), bytes.size());
}

}  // namespace ImageLib
