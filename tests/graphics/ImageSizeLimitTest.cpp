// Small files whose headers promise huge pictures: each is refused without storing the
// picture, and rows of a decoded image are stored as they arrive.
#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/GifTestEncoder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// JPEG stores sizes high byte first. Only the low 16 bits of the value are kept, and both bytes
// must already exist in the string: 8192 (0x2000) becomes 20 00.
void PutBig16(std::string& bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value);
}

// High byte first, as PNG stores its numbers: the shift runs 24, 16, 8, 0, so 8192 becomes 00 00
// 20 00.
void PutBig32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// GIF stores sizes low byte first: 1024 (0x0400) becomes 00 04.
void PutLittle16(std::string& bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// The checksum PNG keeps after each chunk, worked out bit by bit without a table. The range must
// lie within the string.
uint32_t Crc32(const std::string& bytes, size_t from, size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + count; ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        // The low bit, negated, is a mask of all ones or all zeros, so the polynomial is applied
        // only when a 1 bit is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::unique_ptr<ImageLib::Image> OnePixel() {
    auto image = std::make_unique<ImageLib::Image>();
    EXPECT_TRUE(image->Create(1, 1));
    image->GetBits()[0] = 0xFF336699u;
    return image;
}

// A 1×1 GIF whose screen and frame claim width × height.
std::string HugeGif(int width, int height) {
    testing_support::GifTestFile gif;
    gif.globalTable = {0x000000, 0xFFFFFF};
    gif.frames.push_back({});
    gif.frames[0].width = 1;
    gif.frames[0].height = 1;
    gif.frames[0].indices = {1};
    std::string bytes = testing_support::EncodeGif(gif);
    // The logical screen size follows the six signature bytes. It is patched as well as the frame
    // size so that the two agree.
    PutLittle16(bytes, 6, width);
    PutLittle16(bytes, 8, height);
    // The comma is the marker that opens a frame; two bytes each of left and top follow it, which
    // puts the width at +5 and the height at +7. The search runs after the screen size is patched,
    // so neither claimed size may contain the byte 0x2C.
    const size_t frame = bytes.find(',');
    PutLittle16(bytes, frame + 5, width);
    PutLittle16(bytes, frame + 7, height);
    return bytes;
}

// The project's own 1×1 PNG with its header claiming width × height (checksum mended).
std::string HugePng(const std::string& folder, int width, int height) {
    const std::string path = folder + "/one.png";
    EXPECT_TRUE(ImageLib::WritePNG(path, *OnePixel()));
    std::string bytes = ReadBytes(path);
    // Offsets count from the chunk type: four letters, then width at +4, height at +8 and five
    // single-byte settings, so the checksum sits at +17.
    const size_t ihdr = bytes.find("IHDR");
    PutBig32(bytes, ihdr + 4, uint32_t(width));
    PutBig32(bytes, ihdr + 8, uint32_t(height));
    // The checksum covers the type and the 13 data bytes, 17 in all. It must be computed after
    // both sizes are in place; with a stale one the file could be refused for its checksum and the
    // test would prove nothing about size.
    PutBig32(bytes, ihdr + 17, Crc32(bytes, ihdr, 17));
    return bytes;
}

// The project's own 1×1 JPEG with its frame header claiming width × height.
std::string HugeJpeg(const std::string& folder, int width, int height) {
    const std::string path = folder + "/one.jpg";
    EXPECT_TRUE(ImageLib::WriteJPEG(path, *OnePixel()));
    std::string bytes = ReadBytes(path);
    // After the two marker bytes come a two-byte length and one byte of sample precision, so the
    // height is at +5 and the width, stored second, at +7.
    const size_t frame = bytes.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    PutBig16(bytes, frame + 5, height);
    PutBig16(bytes, frame + 7, width);
    return bytes;
}

// A blank grey JPEG of width × height, arithmetic-coded (a blank block costs almost nothing).
std::string ArithmeticJpeg(const std::string& folder, int width, int height) {
    const std::string path = folder + "/arith.jpg";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(file);
    if (!file) return "";
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a library error, so no error return is checked
    // below.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    // Must come after jpeg_set_defaults, which sets this field itself.
    info.arith_code = TRUE;
    jpeg_start_compress(&info, TRUE);
    // JPEG subtracts 128 from 8-bit samples before the transform, so this grey leaves every
    // coefficient zero. The same row is written for each line, so memory does not grow with the
    // height.
    std::vector<JSAMPLE> row(size_t(width), 128);
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < height; ++y) jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return ReadBytes(path);
}

// Any name other than "gif" or "png" is decoded as JPEG.
std::unique_ptr<ImageLib::Image> Decode(const std::string& format, const std::string& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (format == "gif") return ImageLib::DecodeGIF(data, bytes.size());
    if (format == "png") return ImageLib::DecodePNG(data, bytes.size());
    return ImageLib::DecodeJPEG(data, bytes.size());
}

// Each size is tried in each format, and the length check confirms that the file really is small.
// The last size, 16384 × 1024, is long and flat: about 16.8 million pixels, a quarter of 8192 ×
// 8192.
TEST(ImageSizeLimit, SmallFilesPromisingHugePicturesAreRefused) {
    testing_support::TempDir dir;
    // 32768 × 32767 is past every limit; 8192 × 8192 is within the pixel limit, but no file
    // of a few hundred bytes can hold it.
    const std::array<std::pair<int, int>, 3> sizes{{{32768, 32767}, {8192, 8192}, {16384, 1024}}};
    for (const auto& [width, height] : sizes) {
        const std::array<std::pair<std::string, std::string>, 3> files{{
            {"gif", HugeGif(width, height)},
            {"png", HugePng(dir.Str(), width, height)},
            {"jpeg", HugeJpeg(dir.Str(), width, height)},
        }};
        for (const auto& [format, bytes] : files) {
            EXPECT_LT(bytes.size(), 1000u);
            EXPECT_FALSE(Decode(format, bytes)) << format << " " << width << " x " << height;
        }
    }
    // The same files at their true size still load.
    EXPECT_TRUE(Decode("gif", HugeGif(1, 1)));
    // The true size goes through the same patching, so these loads show that the helpers leave a
    // valid file and that the refusals above come from the claimed size.
    EXPECT_TRUE(Decode("png", HugePng(dir.Str(), 1, 1)));
    EXPECT_TRUE(Decode("jpeg", HugeJpeg(dir.Str(), 1, 1)));
}

// Arithmetic coding holds a blank picture of any size in a few bytes, so it is not read.
TEST(ImageSizeLimit, ArithmeticJpegIsRefused) {
    testing_support::TempDir dir;
    std::string promising = ArithmeticJpeg(dir.Str(), 8, 8);
    const size_t frame = promising.find("\xFF\xC9");
    ASSERT_NE(frame, std::string::npos);
    // At 8 × 8 the size cannot be the reason for the refusal, so this checks the coding alone. The
    // frame header has the same layout as in HugeJpeg, only with another marker, so the offsets
    // below match.
    EXPECT_FALSE(Decode("jpeg", promising));
    PutBig16(promising, frame + 5, 8192);
    PutBig16(promising, frame + 7, 8192);
    EXPECT_LT(promising.size(), 1000u);
    EXPECT_FALSE(Decode("jpeg", promising));
}

// Guards the other side of the limit: a check on size against file length must not be so strict
// that it turns away real pictures of 4,194,304 pixels that happen to compress well.
TEST(ImageSizeLimit, PicturesTheFileCanHoldStillLoad) {
    // A blank 2048 × 2048 picture compresses far, yet within what each format can encode.
    ImageLib::Image blank;
    ASSERT_TRUE(blank.Create(2048, 2048));
    std::fill(blank.GetBits(), blank.GetBits() + 2048 * 2048, 0xFF000000u);
    testing_support::TempDir dir;
    ASSERT_TRUE(ImageLib::WritePNG(dir.Str() + "/blank.png", blank));
    ASSERT_TRUE(ImageLib::WriteJPEG(dir.Str() + "/blank.jpg", blank));
    for (const char* name : {"blank.png", "blank.jpg"}) {
        auto image = std::string(name).ends_with(".png") ? ImageLib::LoadPNG(dir.Str() + "/" + name)
                                                         : ImageLib::LoadJPEG(dir.Str() + "/" + name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->GetWidth(), 2048);
        EXPECT_EQ(image->GetHeight(), 2048);
    }
    testing_support::GifTestFile gif;
    gif.globalTable = {0x000000, 0xFFFFFF};
    gif.frames.push_back({});
    gif.frames[0].width = 2048;
    gif.frames[0].height = 2048;
    gif.frames[0].indices.assign(2048 * 2048, 0);
    gif.deferredClear = true;
    const std::string bytes = testing_support::EncodeGif(gif);
    auto image = Decode("gif", bytes);
    ASSERT_TRUE(image);
    // Index 0 is black in the palette and comes out opaque. Looking at the last pixel checks that
    // the picture was filled to its end.
    EXPECT_EQ(image->GetBits()[2048 * 2048 - 1], 0xFF000000u);
}

TEST(ImageSizeLimit, RowsAreStoredAsTheyArrive) {
    ImageLib::Image image;
    ASSERT_TRUE(image.StartRows(3, 4));
    EXPECT_EQ(image.GetBits(), nullptr) << "no row stored before one arrives";
    uint32_t* row = image.ArrivingRow(1);
    ASSERT_TRUE(row);
    std::fill(row, row + 3, 7u);
    // Valid rows are 0 to 3, so these are the nearest misses on both sides. They come before
    // FinishRows to show that a refused row does not disturb the one already written.
    EXPECT_FALSE(image.ArrivingRow(4));
    EXPECT_FALSE(image.ArrivingRow(-1));
    ASSERT_TRUE(image.FinishRows());
    // Row 1 of three pixels fills indices 3 to 5; the rows that never arrived read as zero.
    const std::vector<uint32_t> expected{0, 0, 0, 7, 7, 7, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint32_t>(image.GetBits(), image.GetBits() + 12), expected);
    // Sizes are checked as by Create.
    for (auto [w, h] : {std::pair{0, 1}, {1, -1}, {16385, 1}, {16384, 16384}}) {
        // 16385 × 1 has far fewer pixels than the 2048 × 2048 accepted above, so it is refused for
        // its side and not for its area.
        EXPECT_FALSE(image.StartRows(w, h)) << w << " x " << h;
    }
}

}  // namespace
