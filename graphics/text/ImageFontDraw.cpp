// Image-font drawing: every glyph of every active layer is queued into one of 256 buckets by
// its drawing order, then the buckets are drawn from the lowest up. The queue is process-wide
// and allocated once, so drawing allocates nothing per glyph; the font lock serialises it.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/CriticalSection.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/text/FontData.h"
#include "graphics/text/ImageFont.h"

namespace {

struct GlyphDrawCommand {
    Image* image = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    IntRect srcRect;
    int32_t drawMode = -1;  // -1 keeps the context's mode
    RgbaColor color;
    GlyphDrawCommand* next = nullptr;
};

constexpr size_t kGlyphPoolSize = 4096;
constexpr size_t kBucketCount = 256;

// The glyph pool, the buckets and the lock that guards them, made before the program starts.
// Only the buckets between usedFirst and usedLast hold glyphs (of the last string drawn); the
// others are always empty.
struct GlyphQueue {
    CriticalSection lock;
    std::array<GlyphDrawCommand, kGlyphPoolSize> pool;
    std::array<GlyphDrawCommand*, kBucketCount> first{};
    std::array<GlyphDrawCommand*, kBucketCount> last{};
    size_t usedFirst = kBucketCount, usedLast = 0;
    std::vector<BlitPart> parts;  // a run of glyphs drawn in one call
};

GlyphQueue gGlyphQueue;

int32_t ClampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t TruncToInt(double value) {
    if (!(value > INT32_MIN)) return value != value ? 0 : INT32_MIN;
    if (!(value < INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// A channel of the text colour through the layer's multiplier and additive part. Values below
// 0 (from a descriptor's negative colours) are held at 0, as any colour channel must be.
int32_t LayerChannel(int32_t text, int32_t mult, int32_t add) {
    const int64_t value = static_cast<int64_t>(text) * mult / 255 + add;
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 255));
}

}  // namespace

void ImageFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                           const RgbaColor& color, const IntRect& clip) {
    DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                             const RgbaColor& color, const IntRect&,
                             std::vector<IntRect>* glyphRects, int32_t* widthOut) {
    GlyphQueue& queue = gGlyphQueue;
    CritSectGuard hold(queue.lock);
    for (size_t b = queue.usedFirst; b <= queue.usedLast && b < kBucketCount; ++b) queue.first[b] = queue.last[b] = nullptr;
    queue.usedFirst = kBucketCount, queue.usedLast = 0;
    if (glyphRects != nullptr) glyphRects->clear();
    if (!mFontData->IsLoaded()) {
        if (widthOut != nullptr) *widthOut = 0;
        return;
    }
    Prepare();
    const bool wasTinting = g->GetTintImages();
    g->SetTintImages(true);

    // What each layer draws its glyphs with, the same for every character.
    struct LayerDraw {
        const ActiveFontLayer* active;
        double factor;
        RgbaColor color;
        Image* image;
    };
    thread_local std::vector<LayerDraw> layers;
    layers.clear();
    for (const ActiveFontLayer& active : mActiveLayerList) {
        const FontLayerDef& layer = *active.GetLayerDef();
        const RgbaColor& mult = layer.mColorMult;
        const RgbaColor& add = layer.mColorAdd;
        layers.push_back({&active, LayerFactor(layer),
                          RgbaColor(LayerChannel(color.red, mult.red, add.red), LayerChannel(color.green, mult.green, add.green),
                                    LayerChannel(color.blue, mult.blue, add.blue),
                                    LayerChannel(color.alpha, mult.alpha, add.alpha)),
                          active.GetImage()});
    }

    int64_t pen = x;
    size_t used = 0;
    char16_t next = text.empty() ? 0 : MapChar(text[0]);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = next;
        next = i + 1 < text.size() ? MapChar(text[i + 1]) : 0;
        const char16_t n = next;
        int64_t end = pen;
        for (const LayerDraw& drawn : layers) {
            const FontLayerDef& layer = *drawn.active->GetLayerDef();
            const ActiveFontLayer::Glyph found = drawn.active->GlyphOf(c);
            const FontCharData& glyph = *found.data;
            const double factor = drawn.factor;
            int64_t x0, y0, advance, kerning = 0;
            if (factor == 1.0) {
                x0 = int64_t{layer.mOffsetX} + glyph.offsetX + pen;
                y0 = int64_t{layer.mOffsetY} + glyph.offsetY + y - layer.mAscent;
                advance = glyph.width;
                if (n != 0) kerning = int64_t{glyph.GetKerning(n)} + layer.mSpacing;
            } else {
                x0 = TruncToInt((static_cast<double>(layer.mOffsetX) + glyph.offsetX) * factor) + pen;
                y0 = y - int64_t{TruncToInt((static_cast<double>(layer.mAscent) - layer.mOffsetY - glyph.offsetY) * factor)};
                advance = TruncToInt(factor * glyph.width);
                if (n != 0) kerning = TruncToInt((static_cast<double>(glyph.GetKerning(n)) + layer.mSpacing) * factor);
            }
            if (used == kGlyphPoolSize) break;  // the rest of this character's layers are dropped
            GlyphDrawCommand& command = queue.pool[used++];
            command.image = drawn.image;
            command.x = ClampToInt(x0);
            command.y = ClampToInt(y0);
            command.srcRect = found.rect;
            command.drawMode = layer.mDrawMode;
            command.color = drawn.color;
            command.next = nullptr;
            const size_t bucket = static_cast<size_t>(std::clamp<int64_t>(int64_t{glyph.order} + layer.mBaseOrder + 128, 0, 255));
            if (queue.last[bucket] != nullptr) {
                queue.last[bucket]->next = &command;
            } else {
                queue.first[bucket] = &command;
            }
            queue.last[bucket] = &command;
            queue.usedFirst = std::min(queue.usedFirst, bucket);
            queue.usedLast = std::max(queue.usedLast, bucket);
            if (glyphRects != nullptr) {
                glyphRects->emplace_back(command.x, command.y, command.srcRect.width, command.srcRect.height);
            }
            end = std::max(end, pen + advance + kerning);
        }
        pen = end;
    }
    if (widthOut != nullptr) *widthOut = ClampToInt(pen - x);

    // In drawing order, each run of glyphs with one picture, mode and colour is drawn in one
    // call; the context's mode is the same before and after every glyph.
    const RgbaColor oldColor = g->GetColor();
    const int32_t oldMode = g->GetDrawMode();
    GlyphDrawCommand* runFirst = nullptr;
    int32_t runMode = oldMode;
    auto& parts = queue.parts;
    auto flush = [&] {
        if (runFirst == nullptr) return;
        g->SetDrawMode(runMode);
        g->SetColor(runFirst->color);
        g->DrawImageParts(runFirst->image, parts.data(), static_cast<int32_t>(parts.size()));
        g->SetDrawMode(oldMode);
        parts.clear();
        runFirst = nullptr;
    };
    for (size_t bucket = queue.usedFirst; bucket <= queue.usedLast && bucket < kBucketCount; ++bucket) {
        for (GlyphDrawCommand* command = queue.first[bucket]; command != nullptr; command = command->next) {
            if (command->image == nullptr) continue;
            const int32_t mode = command->drawMode != -1 ? command->drawMode : oldMode;
            if (runFirst != nullptr &&
                (command->image != runFirst->image || mode != runMode || command->color != runFirst->color))
                flush();
            if (runFirst == nullptr) {
                runFirst = command;
                runMode = mode;
            }
            parts.push_back({command->x, command->y, command->srcRect});
        }
    }
    flush();
    g->SetColor(oldColor);
    g->SetTintImages(wasTinting);
}
