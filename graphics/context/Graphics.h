#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/context/GraphicsState.h"
#include "graphics/context/Matrix3.h"
#include "graphics/d3d/Vertex3D.h"
#include "raster/TriVertex.h"

class Image;
struct BlitPart;
class Transform2D;

// A corner of a quad for the 3D drawing operations.
struct QuadPoint {
    float x = 0;
    float y = 0;
};

// The drawing context: every drawing request becomes a drawing operation of the target image,
// with positions translated and rectangles clipped. The state can be pushed and popped.
class Graphics : public GraphicsState {
public:
    // A context on `image`; with null, on an empty image where every call draws nothing.
    explicit Graphics(Image* image = nullptr);
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // A new context with this one's state, owned by the caller.
    Graphics* Create() const;
    void PushState();
    void PopState();

    Font* GetFont() const { return mFont; }
    void SetFont(Font* font) { mFont = font; }
    void SetColor(const RgbaColor& color) { mColor = color; }
    void SetColorARGB(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
    const RgbaColor& GetColor() const { return mColor; }
    void SetDrawMode(int32_t mode) { mDrawMode = mode; }
    int32_t GetDrawMode() const { return mDrawMode; }
    void SetTintImages(bool on) { mTintImages = on; }
    bool GetTintImages() const { return mTintImages; }
    void SetFastStretch(bool on) { mFastStretch = on; }
    void SetBilinear(bool on) { mBilinear = on; }

    void Translate(int32_t dx, int32_t dy);
    void ResetClip();
    void IntersectClip(int32_t x, int32_t y, int32_t width, int32_t height);

    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void FillRect3D(int32_t x, int32_t y, int32_t width, int32_t height);

    void DrawImage(Image* image, int32_t x, int32_t y);
    void DrawImagePart(Image* image, int32_t x, int32_t y, const IntRect& srcRect);
    // DrawImagePart of each part in turn (x, y and the source rectangle of each), sent to the
    // target in one call where it can take them so.
    void DrawImageParts(Image* image, const BlitPart* parts, int32_t count);
    void DrawImageMirrored(Image* image, int32_t x, int32_t y, bool mirror);
    void DrawImagePartMirrored(Image* image, int32_t x, int32_t y, const IntRect& srcRect,
                               bool mirror);
    void DrawImageStretched(Image* image, int32_t x, int32_t y, int32_t width, int32_t height);
    void DrawImagePartStretched(Image* image, const IntRect& destRect, const IntRect& srcRect);
    void DrawImageStretchedMirrored(Image* image, const IntRect& destRect, const IntRect& srcRect,
                                    bool mirror);
    void DrawImageAtFloat(Image* image, float x, float y);
    void DrawImagePartAtFloat(Image* image, float x, float y, const IntRect& srcRect);
    void DrawImageRotated(Image* image, int32_t x, int32_t y, int32_t centerX, int32_t centerY,
                          double angle, const IntRect* srcRect = nullptr);
    void DrawImageRotatedAtFloat(Image* image, float x, float y, float centerX, float centerY,
                                 double angle, const IntRect* srcRect = nullptr);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, float x, float y);
    void DrawImagePartMatrix(Image* image, const Matrix3& matrix, const IntRect& srcRect, float x,
                             float y);
    void DrawImageTransformed(Image* image, Transform2D& transform, float x, float y);
    void DrawImageTransformedAtFloat(Image* image, Transform2D& transform, float x, float y);
    void DrawImagePartTransformed(Image* image, Transform2D& transform, const IntRect& srcRect,
                                  float x, float y);
    void DrawImagePartTransformedAtFloat(Image* image, Transform2D& transform,
                                         const IntRect& srcRect, float x, float y);
    void DrawImageTransformedCore(Image* image, const IntRect& srcRect, Transform2D& transform,
                                  float x, float y, bool fractional);
    // Three vertices per triangle. With no image (or one that is not a memory image) the
    // triangles are filled with their vertex colours, a colour of 0 meaning the draw colour.
    void DrawTrianglesTextured(Image* image, const TriVertex* vertices, int32_t triangleCount);
    void DrawImageCellByIndex(Image* image, int32_t x, int32_t y, int32_t cel);
    void DrawImageCell(Image* image, int32_t x, int32_t y, int32_t column, int32_t row);
    void DrawImageCellTransformed(Image* image, float x, float y, int32_t column, int32_t row,
                                  Transform2D& transform);
    void DrawImageCellRotated(Image* image, float x, float y, int32_t column, int32_t row,
                              double angle, int32_t centerX, int32_t centerY);
    void DrawImageCellAtFloat(Image* image, float x, float y, int32_t column, int32_t row,
                              bool mirror);
    void DrawImageNineGrid(Image* image, const IntRect& destRect);
    void DrawImagePartNineGrid(Image* image, const IntRect& destRect, const IntRect& srcRect);

    // Direct3D extensions; a target that does not draw through Direct3D ignores them. Quads are
    // top-left, top-right, bottom-right, bottom-left.
    void DrawQuad3D(Image* image, const Vertex3D vertices[4]);
    void DrawQuad3DWrapped(Image* image, const Vertex3D vertices[4]);
    void DrawQuad3DTwoTextures(Image* image, const Vertex3D vertices[4], Image* second);
    void DrawImageQuadFraction(Image* image, const QuadPoint quad[4], float fraction);
    // Column and row count from 1.
    void DrawImageCellQuad(Image* image, const QuadPoint quad[4], int32_t column, int32_t row);
    void DrawImageQuadTwoTextures(Image* image, Image* second, const QuadPoint quad[4],
                                  float secondLeft, float secondTop, float secondRight,
                                  float secondBottom);
    void DrawImageQuadScrolled(Image* image, const QuadPoint quad[4], float uOffset,
                               float vOffset);
    // Each matrix is sixteen floats in rows of four.
    void SetTransforms3D(const float* world, const float* view, const float* projection);
    void RestoreTransforms3D();

    // Text through the font; y is the baseline. Without a font nothing is drawn and widths are 0.
    // No colour escapes are read here.
    void DrawString(const std::u16string& text, int32_t x, int32_t y);
    int32_t StringWidth(const std::u16string& text);

    // Text with colour escapes (while mColorEscapes is set): "^^" is one caret, "^RRGGBB^" sets
    // the colour's red, green and blue, "^oldclr^" returns to the starting colour; escapes have
    // no width. (GraphicsText.cpp.)
    // Draws (or, with draw off, only measures) `count` characters from `first` (count < 0: to
    // the end) and returns their width; justification 0 centres and 1 right-aligns in `width`,
    // anything else is left-aligned. startColor -1 takes the current colour (packed ARGB).
    int32_t WriteString(const std::u16string& text, int32_t x, int32_t y, int32_t width,
                        int32_t justification, bool draw, int32_t first, int32_t count,
                        int32_t startColor);
    // WriteString of a line cut to the first `budget` characters of the text; -1, drawing
    // nothing, when the budget leaves nothing of it.
    static int32_t WriteLineClamped(int32_t count, int32_t budget, int32_t first, Graphics* g,
                                    const std::u16string& text, int32_t x, int32_t y,
                                    int32_t width, int32_t justification, int32_t startColor);
    // Word-wraps text into rect (its height is not used) and draws the lines that fall inside
    // the clip; returns the height used. lineSpacing -1 is the font's; maxWidth receives the
    // widest line; budget limits the characters drawn (< 0: all); lineOffset is where the first
    // line starts and receives the last line's width.
    int32_t DrawWrappedText(const IntRect& rect, const std::u16string& text, int32_t lineSpacing,
                            int32_t justification, int32_t* maxWidth = nullptr,
                            int32_t budget = -1, int32_t* lineOffset = nullptr);
    // The same with the first line's baseline at y.
    int32_t DrawStringWrapped(const std::u16string& text, int32_t x, int32_t y, int32_t wrapWidth,
                              int32_t lineSpacing, int32_t justification,
                              int32_t* maxWidth = nullptr);
    // The height DrawWrappedText would use, drawing nothing.
    int32_t MeasureWrappedHeight(int32_t wrapWidth, const std::u16string& text,
                                 int32_t lineSpacing, int32_t* maxWidth = nullptr);

    // The colour images are drawn with: the drawing colour when tinting, else opaque white.
    const RgbaColor& ImageTint() const { return mTintImages ? mColor : gWhiteColor; }
    int32_t TransX(int32_t x) const { return static_cast<int32_t>(x + mTransX); }
    int32_t TransY(int32_t y) const { return static_cast<int32_t>(y + mTransY); }

private:
    std::vector<std::unique_ptr<GraphicsState>> mStateStack;
};
