// sObjGameSprite: keys, highlight picture and sparkles.
#include "gui/objects/sObjGameSprite.h"

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/PropertyValues.h"
#include "gui/math/GameRandom.h"
#include "gui/objects/ObjectQuads.h"
#include "gui/tables/TextTable.h"

sObjGameSprite::sObjGameSprite() = default;
sObjGameSprite::~sObjGameSprite() = default;

// Resets its own fields first, so a key that is absent gives the default and not a value from an
// earlier call. The flags read differently: "2" sets mVertex, but only "1" sets mStatic.
void sObjGameSprite::ApplyProperties() {
    mText.clear();
    mGroup = 0;
    mVertex = false;
    mStatic = false;
    for (const sProperty& p : mProperties) {
        if (p.key == "_keyText") {
            mText = GetTextByKey(p.value);
        } else if (p.key == "_iGroup") {
            mGroup = PropertyInt(p.value);
        } else if (p.key == "_iVertex") {
            mVertex = p.value != "0";
        } else if (p.key == "_iStatic") {
            mStatic = p.value == "1";
        }
    }
    sObjSprite::ApplyProperties();
}

void sObjGameSprite::ReleaseImages() {
    mHighlight.reset();
    mHighlighted = false;
    mSparkles.clear();
    sObjSprite::ReleaseImages();
}

// Makes a black silhouette of the picture and lays a smaller white one over it, so that the black
// shows only as a rim. Without a usable image it returns early and leaves any earlier highlight in
// place.
void sObjGameSprite::BuildHighlight() {
    MemoryImage* image = mImage.Get();
    if (image == nullptr) return;
    const int32_t w = image->GetWidth();
    const int32_t h = image->GetHeight();
    if (w <= 0 || h <= 0) return;

    // The white inner shape: the picture shrunk by 2 pixels on every side. A picture under
    // 5 x 5 leaves no inner shape, and its highlight is the dark silhouette alone.
    MemoryImage scratch;
    scratch.Create(w, h);
    if (w >= 5 && h >= 5) {
        Graphics sg(&scratch);
        // A 64 x 64 picture is squeezed into 60 x 60 at (2, 2).
        sg.DrawImagePartStretched(image, IntRect(2, 2, w - 4, h - 4), IntRect(0, 0, w, h));
    }
    uint32_t* bits = scratch.GetBits();
    for (int64_t i = 0, n = static_cast<int64_t>(w) * h; i < n; ++i)
        if ((bits[i] & 0xFF000000u) != 0) bits[i] |= 0x00FFFFFFu;
    scratch.MarkPixelsChanged();
    scratch.AnalyzeAlpha();

    auto highlight = std::make_unique<MemoryImage>();
    highlight->Create(w, h);
    {
        Graphics hg(highlight.get());
        hg.DrawImage(image, 0, 0);
    }
    bits = highlight->GetBits();
    for (int64_t i = 0, n = static_cast<int64_t>(w) * h; i < n; ++i)
        if ((bits[i] & 0xFF000000u) != 0) bits[i] &= 0xFF000000u;
    highlight->MarkPixelsChanged();
    highlight->AnalyzeAlpha();
    {
        Graphics hg(highlight.get());
        hg.DrawImage(&scratch, 0, 0);
    }
    // The highlight takes over the cel grid, so DrawCell can use it in place of the picture.
    highlight->mNumCols = image->mNumCols;
    highlight->mNumRows = image->mNumRows;
    mHighlight = std::move(highlight);
}

void sObjGameSprite::SetHighlighted(bool on) {
    if (mHighlight != nullptr) mHighlighted = on;
}

// Replaces all sparkles; a negative count gives none. Each gets its own random longest life, and a
// remaining time of 0 makes it due for a place at the next sparkle update.
void sObjGameSprite::InitSparkles(int32_t count, float shortest, float longest) {
    mSparkles.assign(static_cast<size_t>(count > 0 ? count : 0), sSparkle{});
    for (sSparkle& s : mSparkles) {
        s.timer.duration = RandomFloat(shortest, longest);
        s.timer.remaining = 0.0f;
        s.timer.step = 0.01f;
    }
}

void sObjGameSprite::StartSparkles(MemoryImage* image) {
    if (image == nullptr) return;
    mSparkling = true;
    mSparkleImage = image;
    // Ends the sparkles still showing, so they appear again at new places. The number comes from
    // InitSparkles; without it there is nothing to show.
    for (sSparkle& s : mSparkles) s.timer.remaining = 0.0f;
}

void sObjGameSprite::StopSparkles() { mSparkling = false; }

void sObjGameSprite::Update(int32_t updateCount) {
    sObjSprite::Update(updateCount);
    if (mSparkling) UpdateSparkles();
}

// Ticks each sparkle and gives a finished one a new place and life, then derives its alpha from
// the time left.
void sObjGameSprite::UpdateSparkles() {
    MemoryImage* image = mImage.Get();
    if (image == nullptr || mSparkleImage == nullptr) return;
    const uint32_t* bits = image->GetBits();
    const int32_t w = image->GetWidth();
    const int32_t h = image->GetHeight();
    if (bits == nullptr || w <= 0 || h <= 0) return;
    const float halfW = static_cast<float>(mSparkleImage->GetWidth()) / 2.0f;
    const float halfH = static_cast<float>(mSparkleImage->GetHeight()) / 2.0f;
    for (sSparkle& s : mSparkles) {
        s.timer.Tick();
        if (!s.timer.IsRunning()) {
            const int32_t x = static_cast<int32_t>(RandomInt(static_cast<uint32_t>(w)));
            const int32_t y = static_cast<int32_t>(RandomInt(static_cast<uint32_t>(h)));
            // A transparent pixel was picked: the sparkle stays off for this update and tries
            // again at the next.
            if ((bits[static_cast<int64_t>(y) * w + x] & 0xFF000000u) == 0) continue;
            // The life starts between 30% and 100% of the duration. As alpha follows remaining /
            // duration, a sparkle starting at half its duration begins at alpha 127, not 255.
            s.timer.remaining = RandomFloat(0.3f * s.timer.duration, s.timer.duration);
            // One picture pixel counts as one unit from the top left rest corner.
            s.position = {mRestCorners[0].x + static_cast<float>(x),
                          mRestCorners[0].y + static_cast<float>(y)};
            // Centres the sparkle on the pixel: a 16 x 16 picture at (100, 50) spans 92 to 108 and
            // 42 to 58.
            const float left = s.position.x - halfW, top = s.position.y - halfH;
            s.quad = {sPoint{left, top}, sPoint{left + 2 * halfW, top},
                      sPoint{left + 2 * halfW, top + 2 * halfH}, sPoint{left, top + 2 * halfH}};
        }
        const float progress =
            s.timer.duration == 0.0f ? 0.0f : 1.0f - s.timer.remaining / s.timer.duration;
        s.alpha = TruncateToInt((1.0f - progress) * 255.0f);
    }
}

void sObjGameSprite::Draw(Graphics* g) {
    if (!mVisible || mImage.Get() == nullptr) return;
    sObj::Draw(g);
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    if (mAdditive) g->SetDrawMode(1);
    MemoryImage* picture = mImage.Get();
    // The highlight shows only at rest; during an animation the normal picture is drawn.
    if (!IsAnimating() && mHighlighted && mHighlight != nullptr) picture = mHighlight.get();
    DrawCell(g, picture);
    if (mSparkling && mSparkleImage != nullptr) {
        g->SetDrawMode(1);
        for (const sSparkle& s : mSparkles) {
            // Skips sparkles that have run out and not yet found an opaque pixel.
            if (!s.timer.IsRunning()) continue;
            SetObjectColor(g, s.alpha, static_cast<uint32_t>(s.red), static_cast<uint32_t>(s.green),
                           static_cast<uint32_t>(s.blue));
            QuadPoint quad[4];
            ToQuadPoints(s.quad, quad);
            g->DrawImageCellQuad(mSparkleImage, quad, 1, 1);
        }
    }
    // Undoes the additive mode set for the sprite or its sparkles, so later drawing is not
    // affected.
    g->SetDrawMode(0);
}
