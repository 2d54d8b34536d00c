/*
 * Decodes JPEG 2000 data from memory into opaque ARGB pixels through OpenJPEG, when the build has
 * it. The library pulls the bytes through read, skip and seek callbacks that share one position.
 * The header is read first and its promised size checked against the limits; then the samples are
 * decoded, scaled to 8 bits and spread over the image. Loading by file name also depends on a flag
 * that must be switched on beforehand; decoding from memory does not look at it.
 */
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/imagefiles/ImageLibFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef VORN_HAVE_OPENJPEG
#include <openjpeg.h>
#endif

namespace ImageLib {
namespace {

// Off at start, so LoadJPEG2000 returns null without opening the file until LoadJ2KLibrary has
// run. Atomic, so it may be switched while another thread loads.
std::atomic<bool> gJ2KLoaded{false};

#ifdef VORN_HAVE_OPENJPEG

// The decoder's work and memory grow with the samples of every component, not with the
// file, and a few bytes can describe a blank picture of any size: files promising more than
// this many samples per byte (far beyond what a real picture compresses to) are refused.
constexpr uint64_t kMaxSamplesPerByte = 512;

// The samples the header promises over all components; above `limit` counts as limit + 1.
uint64_t PromisedSamples(const opj_image_t& image, uint64_t limit) {
    uint64_t total = 0;
    // Stops at the first component that passes the limit. For a 100-byte file the limit is 51200:
    // three components of 200 × 100 add up to 20000, 40000, then 60000, which is returned as 51201
    // and refused.
    for (OPJ_UINT32 c = 0; c < image.numcomps && total <= limit; ++c) {
        total += uint64_t(image.comps[c].w) * uint64_t(image.comps[c].h);
    }
    return std::min(total, limit + 1);
}

// Borrows the bytes. position stays within 0..size, because each callback clamps or refuses its
// move; the subtractions size - position rely on that.
struct J2KMemoryStream {
    const uint8_t* data;
    size_t size;
    size_t position;
};

OPJ_SIZE_T J2KRead(void* buffer, OPJ_SIZE_T count, void* userData) {
    auto* stream = static_cast<J2KMemoryStream*>(userData);
    const size_t left = stream->size - stream->position;
    if (left == 0) {
        // OpenJPEG takes -1, not 0, as the end of the data.
        return static_cast<OPJ_SIZE_T>(-1);
    }
    const size_t n = std::min<size_t>(count, left);
    std::memcpy(buffer, stream->data + stream->position, n);
    stream->position += n;
    return n;
}

OPJ_OFF_T J2KSkip(OPJ_OFF_T count, void* userData) {
    auto* stream = static_cast<J2KMemoryStream*>(userData);
    // A negative count moves back, at most to the start. The result is the distance really moved,
    // with its sign, so it can be shorter than asked for.
    if (count < 0) {
        const size_t back = std::min<size_t>(static_cast<size_t>(-count), stream->position);
        stream->position -= back;
        return -static_cast<OPJ_OFF_T>(back);
    }
    const size_t n = std::min<size_t>(static_cast<size_t>(count), stream->size - stream->position);
    stream->position += n;
    return static_cast<OPJ_OFF_T>(n);
}

OPJ_BOOL J2KSeek(OPJ_OFF_T offset, void* userData) {
    auto* stream = static_cast<J2KMemoryStream*>(userData);
    // An offset equal to size is accepted; the next read then reports the end.
    if (offset < 0 || static_cast<uint64_t>(offset) > stream->size) {
        return OPJ_FALSE;
    }
    stream->position = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

void J2KIgnoreMessage(const char*, void*) {}

bool IsJp2File(const uint8_t* data, size_t size) {
    static const uint8_t signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    return size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

// A component's sample at image pixel (x, y), scaled to 0..255.
uint32_t J2KSample(const opj_image_comp_t& comp, uint64_t x, uint64_t y, uint64_t width, uint64_t height) {
    // Components may be stored smaller than the image, so the nearest stored sample is repeated:
    // with 2 samples across 4 pixels, x = 3 gives 3 * 2 / 4 = 1.
    const uint64_t cx = std::min<uint64_t>(x * comp.w / width, comp.w - 1);
    const uint64_t cy = std::min<uint64_t>(y * comp.h / height, comp.h - 1);
    int64_t value = comp.data[cy * comp.w + cx];
    // Signed samples are centred on zero; half the range is added to start them at 0, so -128 at 8
    // bits becomes 0.
    if (comp.sgnd) {
        value += int64_t(1) << (comp.prec - 1);
    }
    const int64_t top = (int64_t(1) << comp.prec) - 1;
    value = std::clamp<int64_t>(value, 0, top);
    // At 5 bits top is 31, and a sample of 16 gives 16 * 255 / 31 = 131.
    return static_cast<uint32_t>(value * 255 / top);
}

bool ComponentUsable(const opj_image_comp_t& comp) {
    // J2KSample needs these bounds: a zero side would wrap its "- 1", and a precision of 0 would
    // make it divide by zero.
    return comp.data && comp.w > 0 && comp.h > 0 && comp.prec >= 1 && comp.prec <= 31;
}

std::unique_ptr<Image> ConvertJ2KImage(const opj_image_t& decoded, uint64_t maxPixels) {
    if (decoded.x1 <= decoded.x0 || decoded.y1 <= decoded.y0 || decoded.numcomps == 0) {
        return nullptr;
    }
    const uint64_t width = decoded.x1 - decoded.x0;
    const uint64_t height = decoded.y1 - decoded.y0;
    // One or two components give grey from the first; from three on, the first three become red,
    // green and blue. Further components are ignored, and alpha is always 255.
    const bool color = decoded.numcomps >= 3;
    const unsigned used = color ? 3 : 1;
    for (unsigned c = 0; c < used; ++c) {
        if (!ComponentUsable(decoded.comps[c])) {
            return nullptr;
        }
    }
    auto image = std::make_unique<Image>();
    if (width * height > maxPixels || !image->Create(static_cast<int>(width), static_cast<int>(height))) {
        return nullptr;
    }
    uint32_t* out = image->GetBits();
    for (uint64_t y = 0; y < height; ++y) {
        for (uint64_t x = 0; x < width; ++x) {
            uint32_t pixel;
            if (color) {
                pixel = J2KSample(decoded.comps[0], x, y, width, height) << 16 |
                        J2KSample(decoded.comps[1], x, y, width, height) << 8 |
                        J2KSample(decoded.comps[2], x, y, width, height);
            } else {
                pixel = J2KSample(decoded.comps[0], x, y, width, height) * 0x010101u;
            }
            *out++ = 0xFF000000u | pixel;
        }
    }
    return image;
}

#endif  // VORN_HAVE_OPENJPEG

}  // namespace

bool LoadJ2KLibrary() {
#ifdef VORN_HAVE_OPENJPEG
    gJ2KLoaded = true;
#endif
    return gJ2KLoaded;
}

void FreeJ2KLibrary() {
    gJ2KLoaded = false;
}

std::unique_ptr<Image> DecodeJPEG2000(const uint8_t* data, size_t size, uint64_t maxPixels) {
#ifdef VORN_HAVE_OPENJPEG
    if (!data || size == 0) {
        return nullptr;
    }
    // Must outlive the stream, which keeps a pointer to it; the null passed with it means that the
    // stream frees nothing.
    J2KMemoryStream source{data, size, 0};
    opj_stream_t* stream = opj_stream_create(4096, OPJ_TRUE);
    if (!stream) {
        return nullptr;
    }
    opj_stream_set_user_data(stream, &source, nullptr);
    opj_stream_set_user_data_length(stream, size);
    opj_stream_set_read_function(stream, J2KRead);
    opj_stream_set_skip_function(stream, J2KSkip);
    opj_stream_set_seek_function(stream, J2KSeek);

    opj_codec_t* codec = opj_create_decompress(IsJp2File(data, size) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_image_t* decoded = nullptr;
    std::unique_ptr<Image> image;
    if (codec) {
        opj_set_info_handler(codec, J2KIgnoreMessage, nullptr);
        opj_set_warning_handler(codec, J2KIgnoreMessage, nullptr);
        opj_set_error_handler(codec, J2KIgnoreMessage, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        // The order matters: the header fills decoded, and the size tests must pass before
        // opj_decode does the costly work.
        if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &decoded) &&
            decoded->x1 > decoded->x0 && decoded->y1 > decoded->y0 &&
            uint64_t(decoded->x1 - decoded->x0) * (decoded->y1 - decoded->y0) <= maxPixels &&
            PromisedSamples(*decoded, uint64_t(size) * kMaxSamplesPerByte) <= uint64_t(size) * kMaxSamplesPerByte &&
            opj_decode(codec, stream, decoded) && opj_end_decompress(codec, stream)) {
            image = ConvertJ2KImage(*decoded, maxPixels);
        }
        opj_destroy_codec(codec);
    }
    // The header read may have created the image even when a later step failed, so it is released
    // on either path.
    if (decoded) {
        opj_image_destroy(decoded);
    }
    opj_stream_destroy(stream);
    return image;
#else
    (void)data;
    (void)size;
    (void)maxPixels;
    return nullptr;
#endif
}

std::unique_ptr<Image> LoadJPEG2000(const std::string& fileName) {
    if (!gJ2KLoaded) {
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fileName, bytes)) {
        return nullptr;
    }
    return DecodeJPEG2000(bytes.data(), bytes.size());
}

}  // namespace ImageLib
