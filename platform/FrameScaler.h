#pragma once
// The window's copy of a frame into its picture area: one to one, or scaled by nearest sampling
// when the area has another size (a letterboxed full-screen window). It gives the pixels of the
// window system's own software scaling (the sampling below), and is tested against it pixel for
// pixel; it only runs faster: each column's source found once per size, repeated rows copied
// from the row before, and, where the processor has AVX2, eight destination pixels at a time
// taken from one load of the source row by a permutation.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The source index each of `destination` pixels reads: destination i reads
// (step / 2 + i * step) >> 16 with step = (source << 16) / destination (integer division).
std::vector<int32_t> NearestSamples(int32_t source, int32_t destination);

class FrameScaler {
public:
    // Draws a frame of srcWidth x srcHeight 32-bit pixels (rows srcPitch bytes apart) into an
    // area of dstWidth x dstHeight (rows dstPitch bytes apart), sampled as NearestSamples says;
    // with clearTop each pixel's top byte is written as 0, otherwise it is copied.
    void Draw(const uint32_t* src, int32_t srcWidth, int32_t srcHeight, size_t srcPitch, uint32_t* dst,
              int32_t dstWidth, int32_t dstHeight, size_t dstPitch, bool clearTop);

    // Draws with the plain loops only, whatever the processor has (tests compare both).
    void UseVectors(bool on) { mVectors = on; }

private:
    void Plan(int32_t srcWidth, int32_t dstWidth, int32_t srcHeight, int32_t dstHeight);
    void ScaleRow(const uint32_t* src, uint32_t* dst, uint32_t mask) const;

    int32_t mSrcWidth = 0, mDstWidth = 0, mSrcHeight = 0, mDstHeight = 0;
    std::vector<int32_t> mColumns, mRows;
    // For each block of eight destination pixels that reads eight or fewer source pixels in a
    // row: the first of them, or -1 where the block is sampled pixel by pixel; and the block's
    // permutation (source pixel k of the block for destination pixel j is entry j).
    std::vector<int32_t> mBlockStart;
    std::vector<uint32_t> mBlockOrder;
    bool mVectors = true;
};

}  // namespace platform
