#pragma once
// The jar of tokens on the episode map that shows the restaurant rating: rows of tokens fill
// from the bottom of its area; a dropped token falls from the top, bounces three times and
// rests, pulsing gently. Time is counted in 10 ms updates.
// Thread rule: main thread only.
#include <cstdint>
#include <vector>

class Graphics;
class Image;

struct cJarToken {
    float x = 0.0f, y = 0.0f;
    float floorY = 0.0f;
    float velocity = 0.0f;
    float gravity = 0.0f;
    int32_t bounces = 0;
    int32_t timer = 0;  // ms since it appeared
    float angle = 0.0f;
    int32_t pulsePhase = 0;
    int32_t pulsePeriod = 500;  // 500..1499 ms
    Image* picture = nullptr;   // not owned

    bool IsResting() const { return gravity == 0.0f; }
};

class cRatingJar {
public:
    static constexpr int32_t kColumns = 10;
    static constexpr int32_t kRows = 40;
    static constexpr int32_t kBounces = 3;

    // The area the tokens fill, its corners in screen pixels; picture not owned.
    void Init(float x1, float y1, float x2, float y2, Image* picture);
    // Rows to fill in all (0..40).
    void SetTargetRows(int32_t rows);
    // Fills rows up to the count at once, each token resting in its place.
    void FillAtOnce(int32_t rows);
    // Drops one token into a random free column of the row being filled; false once the
    // filled rows have reached the target.
    bool AddToken();
    // Adds one token on every update while set.
    void SetAdding(bool adding) { mAdding = adding; }
    void Update();
    void Draw(Graphics* g);

    int32_t GetTargetRows() const { return mTargetRows; }
    int32_t GetFilledRows() const { return mFilledRows; }
    int32_t TokenCount() const { return int32_t(mTokens.size()); }
    bool IsAdding() const { return mAdding; }
    const std::vector<cJarToken>& Tokens() const { return mTokens; }

private:
    cJarToken& PlaceToken(int32_t column);
    void OpenRowIfFull();

    float mX1 = 0.0f, mY1 = 0.0f, mX2 = 0.0f, mY2 = 0.0f;
    int32_t mTargetRows = 0;
    int32_t mFilledRows = 0;
    bool mAdding = false;
    std::vector<int32_t> mFreeColumns;  // of the row being filled
    std::vector<cJarToken> mTokens;
    Image* mPicture = nullptr;
};
