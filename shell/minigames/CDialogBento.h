#pragma once
// The bento board: food pieces lie in a row on a mat; the box has cells of three shapes that
// must be filled one after the other. The current cell pulses; the piece under the pointer
// grows and shows a half-transparent preview in that cell. A piece of the cell's shape flies
// into it; any other piece is a mistake (the wrong mark at the click, the cell shakes for half
// a second). When the last cell is filled the number of mistakes sets the grade.
// Thread rule: main thread only.
#include <cstdint>
#include <vector>

#include "gui/math/GameRandom.h"
#include "shell/minigames/CDialogMini.h"

class cBentoProto;
struct cBentoFood;
struct cBentoField;

// One food piece on the mat. Its hit box is its picture round its centre.
struct cBentoPiece {
    enum State : int32_t { kOnMat = 0, kFlying = 1, kPlaced = 2 };
    static constexpr uint32_t kFlyMs = 150;

    const cBentoFood* food = nullptr;
    float x = 0.0f, y = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    float startX = 0.0f, startY = 0.0f;
    uint32_t flyTime = 0;
    float offsetX = 0.0f, offsetY = 0.0f;
    float width = 0.0f, height = 0.0f;
    bool hovered = false;
    int32_t state = kOnMat;

    bool Contains(int32_t px, int32_t py) const;
};

class CDialogBento : public CDialogMini {
public:
    enum Phase : int32_t { kPlaying = 0, kMistakeShown = 1, kFilled = 2 };
    static constexpr int32_t kTutorialEvent = 17;
    static constexpr uint32_t kShakeMs = 500;
    static constexpr int32_t kPerfectReward = 20;

    CDialogBento(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                 Widget* owner, int32_t variant = 0);

    bool IsFinished() override { return mResult != 0; }
    bool IsLastMoveDone() override { return mPhase == kFilled; }
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // What the tests and the scripted player read.
    const cBentoProto* GetProto() const { return mBentoProto; }
    const std::vector<cBentoPiece>& GetPieces() const { return mPieces; }
    const cBentoPiece* GetHovered() const { return mHovered; }
    int32_t GetPhase() const { return mPhase; }
    int32_t GetResult() const { return mResult; }
    int32_t GetMistakes() const { return mMistakes; }
    uint32_t GetPhaseTime() const { return mPhaseTime; }
    // The cell to fill next; the number of cells once all are filled.
    uint32_t GetNextCell() const { return mNextCell; }
    // The current cell, or null when all are filled.
    const cBentoField* GetCurrentField() const;
    // The centre of the cell in screen pixels.
    void FieldCentre(const cBentoField& field, float& x, float& y) const;
    // The piece on the mat under the point (the first in mat order), or null.
    const cBentoPiece* PieceAt(int32_t x, int32_t y) const;

private:
    void SetupField();
    const cBentoFood* FindFood(int32_t shape) const;
    void DrawPiece(Graphics* g, const cBentoPiece& piece, int32_t alpha) const;

    std::vector<cBentoPiece> mPieces;
    cBentoProto* mBentoProto = nullptr;
    int32_t mPhase = kPlaying;
    cBentoPiece* mHovered = nullptr;
    int32_t mResult = 0;
    int32_t mMistakes = 0;
    uint32_t mPhaseTime = 0;
    int32_t mMistakeX = 0, mMistakeY = 0;
    uint32_t mNextCell = 0;
    // The cell's shake and the wrong mark's: a generator of the board's own, so that drawing
    // never moves the world's.
    sRand mJitter;
};
