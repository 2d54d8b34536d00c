#pragma once
// The blender board: items stand in two columns beside a blender, the fruits of the recipe and
// junk (bone, cheese, fish) to fill the columns up. The item under the pointer grows and the
// customer's portrait turns happy over a fruit, unhappy over junk; a click sends it flying
// into the blender. A wanted fruit shrinks into a small icon stacked in the blender; anything
// else is a mistake: it shows the wrong mark and disappears. When every wanted fruit is in,
// the scene fades into the finished drink.
// Thread rule: main thread only.
#include <cstdint>
#include <list>

#include "gui/math/GameRandom.h"
#include "shell/minigames/CDialogMini.h"

class cBlenderProto;

// One item beside the blender. Its hit box is its picture round its centre.
struct cBlenderPiece {
    enum State : int32_t { kStanding = 0, kFlying = 1, kLanding = 2, kInBlender = 3, kRejected = 4 };
    static constexpr uint32_t kFlyMs = 150;
    static constexpr uint32_t kLandMs = 200;
    static constexpr uint32_t kRejectMs = 400;

    int32_t item = 0;
    float x = 0.0f, y = 0.0f;
    float startX = 0.0f, startY = 0.0f;
    bool visible = true;
    bool hovered = false;
    uint32_t time = 0;
    float targetX = 0.0f, targetY = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    float width = 0.0f, height = 0.0f;
    int32_t state = kStanding;

    bool Contains(int32_t px, int32_t py) const;
};

class CDialogBlender : public CDialogMini {
public:
    enum Phase : int32_t { kPlaying = 0, kBlending = 1, kServed = 2, kDone = 3 };
    static constexpr int32_t kTutorialEvent = 6;
    static constexpr uint32_t kPhaseMs = 200;
    static constexpr int32_t kPerfectReward = 20;

    CDialogBlender(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                   Widget* owner, int32_t variant = 0);

    bool IsFinished() override { return mResult != 0; }
    bool IsLastMoveDone() override { return mPhase == kDone; }
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // What the tests and the scripted player read.
    const cBlenderProto* GetProto() const { return mBlenderProto; }
    const std::list<cBlenderPiece>& GetPieces() const { return mPieces; }
    const cBlenderPiece* GetHovered() const { return mHovered; }
    int32_t GetPhase() const { return mPhase; }
    int32_t GetResult() const { return mResult; }
    int32_t GetMistakes() const { return mMistakes; }
    // Wanted items landed so far.
    int32_t GetAdded() const { return mAdded; }
    // The standing item under the point (the first in column order), or null.
    const cBlenderPiece* PieceAt(int32_t x, int32_t y) const;

private:
    void SetupField();
    // Whether the blender takes the item that has just arrived.
    bool AddFruit(cBlenderPiece& piece);
    // One update of the piece; false when it has gone.
    bool UpdatePiece(cBlenderPiece& piece);
    void DrawPiece(Graphics* g, const cBlenderPiece& piece, int32_t alpha) const;

    int32_t mAdded = 0;
    std::list<cBlenderPiece> mPieces;
    cBlenderProto* mBlenderProto = nullptr;
    int32_t mPhase = kPlaying;
    cBlenderPiece* mHovered = nullptr;
    int32_t mResult = 0;
    int32_t mMistakes = 0;
    uint32_t mPhaseTime = 0;
    // The rejected items' shake: a generator of the board's own, so that drawing never moves
    // the world's.
    mutable sRand mJitter;
};
