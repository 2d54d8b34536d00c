/*
 * Supplies the images that graphics tests draw from and to. The helper functions build memory
 * images from pixel values and read single pixels back. RecordingImage overrides the drawing
 * operations and appends one entry per operation to a public list, painting nothing, so a test can
 * compare exactly what a context asked for, in order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/context/Image.h"
#include "graphics/memory/MemoryImage.h"

// A memory image of the given size filled with one pixel value, analysed.
inline MemoryImage MakeFilled(int32_t width, int32_t height, uint32_t argb) {
    // The cast widens the product before it is formed. The vector dies on return, so the image
    // must hold its own copy of the pixels.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, argb);
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), width, height, true);
    return image;
}

// Pixels go row by row from the top left, and there must be at least width * height of them,
// because only the pointer is passed on.
inline MemoryImage MakeFrom(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), width, height, true);
    return image;
}

// Does no range check: x and y must lie inside the image.
inline uint32_t PixelAt(MemoryImage& image, int32_t x, int32_t y) {
    return image.GetBits()[static_cast<size_t>(y) * image.mWidth + x];
}

// Records the drawing operations a drawing context hands to its target.
class RecordingImage : public Image {
public:
    // One recorded operation. Fields that an operation does not receive keep their defaults, so
    // clip says nothing for fills and plain blits, whose rectangles arrive already clipped.
    struct Call {
        std::string op;
        IntRect rect;      // destination or fill rectangle
        IntRect srcRect;   // source rectangle of blits
        IntRect clip;
        float x = 0, y = 0;
        double angle = 0;
        float cx = 0, cy = 0;
        RgbaColor color;
        int32_t mode = 0;
        // Holds the fast argument of stretched blits and the bilinear argument of matrix and
        // triangle operations.
        bool flag = false;
        // Number of triangles, not of vertices.
        int32_t count = 0;
        std::vector<Vertex3D> vertices;
    };
    std::vector<Call> calls;

    RecordingImage(int32_t w, int32_t h) {
        mWidth = w;
        mHeight = h;
    }
    // The returned reference is good only until the next Add, since growing the vector may move
    // its entries. The overrides fill in their fields at once for that reason.
    Call& Add(const char* op, const RgbaColor& c, int32_t m) {
        calls.emplace_back();
        calls.back().op = op;
        calls.back().color = c;
        calls.back().mode = m;
        return calls.back();
    }
    void FillRect(const IntRect& r, const RgbaColor& c, int32_t m) override {
        Add("FillRect", c, m).rect = r;
    }
    void DrawRect(const IntRect& r, const RgbaColor& c, int32_t m) override {
        Add("DrawRect", c, m).rect = r;
    }
    void Blit(Image*, int32_t x, int32_t y, const IntRect& s, const RgbaColor& c, int32_t m) override {
        Call& call = Add("Blit", c, m);
        // A plain blit does not scale, so the target size is the size of the source rectangle.
        call.rect = IntRect(x, y, s.width, s.height);
        call.srcRect = s;
    }
    void BlitMirrored(Image*, int32_t x, int32_t y, const IntRect& s, const RgbaColor& c,
                      int32_t m) override {
        Call& call = Add("BlitMirrored", c, m);
        call.rect = IntRect(x, y, s.width, s.height);
        call.srcRect = s;
    }
    void BlitAtFloat(Image*, float x, float y, const IntRect& s, const IntRect& clip,
                     const RgbaColor& c, int32_t m) override {
        Call& call = Add("BlitAtFloat", c, m);
        call.srcRect = s, call.clip = clip, call.x = x, call.y = y;
    }
    void BlitRotated(Image*, float x, float y, const IntRect& s, const IntRect& clip,
                     const RgbaColor& c, int32_t m, double a, float cx, float cy) override {
        Call& call = Add("BlitRotated", c, m);
        call.srcRect = s, call.clip = clip, call.x = x, call.y = y;
        call.angle = a, call.cx = cx, call.cy = cy;
    }
    void BlitStretched(Image*, const IntRect& d, const IntRect& s, const IntRect& clip,
                       const RgbaColor& c, int32_t m, bool fast) override {
        Call& call = Add("BlitStretched", c, m);
        call.rect = d, call.srcRect = s, call.clip = clip, call.flag = fast;
    }
    void BlitStretchedMirrored(Image*, const IntRect& d, const IntRect& s, const IntRect& clip,
                               const RgbaColor& c, int32_t m, bool fast) override {
        Call& call = Add("BlitStretchedMirrored", c, m);
        call.rect = d, call.srcRect = s, call.clip = clip, call.flag = fast;
    }
    void BlitMatrix(Image*, float x, float y, const Matrix3&, const IntRect& clip,
                    const RgbaColor& c, int32_t m, const IntRect& s, bool bilinear) override {
        // The matrix is not recorded. A test can tell that this path was taken and with which
        // position, but not which transformation was asked for.
        Call& call = Add("BlitMatrix", c, m);
        call.srcRect = s, call.clip = clip, call.x = x, call.y = y, call.flag = bilinear;
    }
    void BlitTriangles(Image*, const TriVertex*, int32_t n, const IntRect& clip,
                       const RgbaColor& c, int32_t m, float x, float y, bool bilinear) override {
        // Keeps the triangle count but not the vertices, so a null image or unset vertex data does
        // no harm here.
        Call& call = Add("BlitTriangles", c, m);
        call.clip = clip, call.x = x, call.y = y, call.flag = bilinear, call.count = n;
    }
    void DrawTrianglesCentered(Image*, const Vertex3D* v, int32_t n, const IntRect& clip,
                               const RgbaColor& c, int32_t m, float x, float y, bool b) override {
        Call& call = Add("DrawTrianglesCentered", c, m);
        call.clip = clip, call.x = x, call.y = y, call.flag = b, call.count = n;
        // Reads 3 * n vertices, so callers must pass three for each triangle. A strip, which
        // shares vertices between neighbours, would be too short.
        call.vertices.assign(v, v + 3 * n);  // a triangle list
    }
    bool FillRect3D(const IntRect& r, const RgbaColor& c, int32_t m) override {
        Add("FillRect3D", c, m).rect = r;
        return true;
    }
};
