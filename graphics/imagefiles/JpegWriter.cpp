/*
 * Encodes an image of 32-bit words as an RGB JPEG through libjpeg. WriteJPEG checks the picture
 * and gives ReplaceFileStream a callback that owns the compressor and its error manager, while
 * EncodeJpegInto does the work that can fail. A library error jumps back to the setjmp there, so
 * success and failure both pass through the one jpeg_destroy_compress call.
 */
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/imagefiles/ImageLibFiles.h"
#include "graphics/imagefiles/JpegErrorManager.h"
#include "platform/ReplaceFile.h"

namespace ImageLib {
namespace {

constexpr int kJpegQuality = 80;

// Runs while libjpeg may unwind with longjmp: it holds nothing that needs destroying; the
// row buffer comes from the library's own pool.
bool EncodeJpegInto(jpeg_compress_struct* info, JpegErrorManager* errors, std::FILE* file,
                    const Image* image) {
    // The jump target is set before jpeg_create_compress, since that call can already report an
    // error.
    if (setjmp(errors->unwindTo)) {
        return false;
    }
    jpeg_create_compress(info);
    const int width = image->GetWidth();
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(image->GetHeight());
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows because the
    // defaults would overwrite it.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, kJpegQuality, TRUE);
    jpeg_stdio_dest(info, file);
    jpeg_start_compress(info, TRUE);
    JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(width * 3), 1);
    while (info->next_scanline < info->image_height) {
        const uint32_t* in = image->GetBits() + size_t(info->next_scanline) * width;
        JSAMPLE* out = row[0];
        for (int x = 0; x < width; ++x, out += 3) {
            // The top byte is dropped: 0xFF336699 is stored as 0x33, 0x66, 0x99.
            out[0] = static_cast<JSAMPLE>(in[x] >> 16);
            out[1] = static_cast<JSAMPLE>(in[x] >> 8);
            out[2] = static_cast<JSAMPLE>(in[x]);
        }
        jpeg_write_scanlines(info, row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace

bool WriteJPEG(const std::string& fileName, const Image& image) {
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || !image.GetBits()) {
        return false;
    }
    return platform::ReplaceFileStream(fileName, [&image](std::FILE* file) {
        // Zeroed so that jpeg_destroy_compress finds no memory manager to release if creation
        // failed early.
        jpeg_compress_struct info{};
        JpegErrorManager errors;
        info.err = JpegUseErrorManager(&errors);
        const bool ok = EncodeJpegInto(&info, &errors, file, &image);
        jpeg_destroy_compress(&info);
        return ok;
    });
}

}  // namespace ImageLib
