// The rating jar's tokens: placing, dropping, bouncing and drawing.
#include "shell/screens/cRatingJar.h"

#include <algorithm>
#include <cmath>

#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "gui/math/GameRandom.h"
#include "shell/screens/ScaledDrawing.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kGravity = 0.5f;
constexpr float kTokenSize = 10.0f;  // drawn width and height in pixels
constexpr int32_t kFadeInMs = 100;

float Jitter() { return RandomFloat(-2.0f, 2.0f); }

}  // namespace

// Empties the jar and makes each column of the bottom row free. AddToken and FillAtOnce rely on
// mFreeColumns not being empty when they start.
void cRatingJar::Init(float x1, float y1, float x2, float y2, Image* picture) {
    mX1 = x1, mY1 = y1, mX2 = x2, mY2 = y2;
    mPicture = picture;
    mTokens.clear();
    mFilledRows = 0;
    mTargetRows = 0;
    mAdding = false;
    mFreeColumns.clear();
    for (int32_t c = 0; c < kColumns; ++c) mFreeColumns.push_back(c);
}

void cRatingJar::SetTargetRows(int32_t rows) { mTargetRows = std::clamp(rows, 0, kRows); }

// The column must still be in mFreeColumns, as erasing a value that is not found is undefined. The
// returned reference holds only until the next token is added, since the vector may move.
cJarToken& cRatingJar::PlaceToken(int32_t column) {
    cJarToken token;
    token.x = mX1 + (mX2 - mX1) * float(column) / float(kColumns) + Jitter();
    // Rows stack upwards from mY2. With mY1 = 100, mY2 = 300 and half the rows filled, the floor
    // is 200 plus jitter.
    token.floorY = mY2 - (mY2 - mY1) * float(mFilledRows) / float(kRows) + Jitter();
    token.y = token.floorY;
    token.angle = RandomFloat(0.0f, kTwoPi);
    // The added 500 keeps the period above zero for the remainder taken in Draw.
    token.pulsePeriod = 500 + int32_t(RandomInt(1000));
    token.pulsePhase = int32_t(RandomInt(uint32_t(token.pulsePeriod)));
    // Starts past the fade-in, so tokens placed at once show in full; AddToken sets 0 to make them
    // fade in.
    token.timer = kFadeInMs;
    token.picture = mPicture;
    mFreeColumns.erase(std::find(mFreeColumns.begin(), mFreeColumns.end(), column));
    mTokens.push_back(token);
    return mTokens.back();
}

// Call after each placement: PlaceToken needs a free column and reads mFilledRows for the height.
void cRatingJar::OpenRowIfFull() {
    if (!mFreeColumns.empty()) return;
    mFilledRows += 1;
    for (int32_t c = 0; c < kColumns; ++c) mFreeColumns.push_back(c);
}

void cRatingJar::FillAtOnce(int32_t rows) {
    rows = std::clamp(rows, 0, kRows);
    // Only adds tokens, finishing a partly filled row first; a target at or below the filled rows
    // changes nothing.
    while (mFilledRows < rows) {
        PlaceToken(mFreeColumns.front());
        OpenRowIfFull();
    }
}

bool cRatingJar::AddToken() {
    if (mFilledRows >= mTargetRows || mFilledRows >= kRows) return false;
    const int32_t column = mFreeColumns[RandomInt(uint32_t(mFreeColumns.size()))];
    cJarToken& token = PlaceToken(column);
    // Lifts the token from its floor to the top of the jar, to fall from there.
    token.y = mY1;
    token.velocity = 0.0f;
    token.gravity = kGravity;
    token.timer = 0;
    OpenRowIfFull();
    return true;
}

void cRatingJar::Update() {
    if (mAdding) AddToken();
    for (cJarToken& t : mTokens) {
        // Counted before the resting test, so tokens at rest go on pulsing.
        t.timer += 10;
        if (t.IsResting()) continue;
        t.velocity += t.gravity;
        t.y += t.velocity;
        if (t.y < t.floorY) continue;
        t.y = t.floorY;
        t.bounces += 1;
        if (t.bounces >= kBounces) {
            t.velocity = 0.0f;
            t.gravity = 0.0f;
        } else {
            // Each rebound keeps a smaller share. If kBounces were 4, a first landing at speed 16
            // would rebound at 16 * 0.5 * 3 / 4 = 6.
            t.velocity = -t.velocity * 0.5f * float(kBounces - t.bounces) / float(kBounces);
        }
    }
}

void cRatingJar::Draw(Graphics* g) {
    for (const cJarToken& t : mTokens) {
        if (t.picture == nullptr) continue;
        const float wave = std::sin(kTwoPi * float((t.timer + t.pulsePhase) % t.pulsePeriod) / float(t.pulsePeriod));
        // Swings between 155 and 255 with the wave; a token 50 ms old gets half of that.
        float alpha = 155.0f + 100.0f * (0.5f + 0.5f * wave);
        if (t.timer < kFadeInMs) alpha = alpha * float(t.timer) / float(kFadeInMs);
        // A cell 40 pixels wide is scaled by 0.25; a zero width falls back to 1 instead of
        // dividing by it.
        const float scale = t.picture->GetCellWidth() > 0 ? kTokenSize / float(t.picture->GetCellWidth()) : 1.0f;
        DrawCellAround(g, t.picture, t.x, t.y, scale,
                       RgbaColor{255, 255, 255, uint8_t(std::clamp(alpha, 0.0f, 255.0f))}, 0, 0, t.angle);
    }
    g->SetDrawMode(0);
}
