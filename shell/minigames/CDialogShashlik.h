#pragma once
// The skewer board: the customer's bubble shows a skewer of ingredients (tomato, onion,
// pepper, meat, repeats allowed); four sources glow on the table and each click on one puts
// that ingredient on the skewer at the place where it is wanted next. A click on an
// ingredient no longer wanted, or beside the sources, is a mistake and holds the board for a
// moment. When the skewer holds the whole order the grade follows from the mistakes.
// Thread rule: main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogMini.h"

class cShashlikProto;
class MemoryImage;

// A source on the table or a piece on the skewer; its hit box is its picture round its centre.
struct cSkewerPiece {
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kShaking = 1;
    static constexpr int32_t kLanding = 2;
    static constexpr int32_t kOnSkewer = 3;

    int32_t ingredient = 0;
    float x = 0.0f, y = 0.0f;
    bool hovered = false;
    int32_t timer = 0;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    MemoryImage* image = nullptr;
    int32_t place = 0;  // 1-based place in the order (skewer pieces)
    int32_t state = kIdle;
    int32_t stateAfterShake = kIdle;

    bool Contains(int32_t px, int32_t py) const;
    void Update();
};

class CDialogShashlik : public CDialogMini {
public:
    static constexpr int32_t kSources = 4;
    static constexpr int32_t kPauseMs = 600;
    static constexpr int32_t kPerfectReward = 20;

    CDialogShashlik(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                    Widget* owner);

    bool IsFinished() override;
    bool IsLastMoveDone() override;
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // What the tests and the scripted player read.
    const cShashlikProto* GetProto() const { return mProto; }
    const std::array<cSkewerPiece, kSources>& GetSources() const { return mSources; }
    const std::vector<cSkewerPiece>& GetSkewer() const { return mSkewer; }
    const std::vector<int32_t>& GetOrder() const { return mOrder; }
    // The 1-based place where the ingredient is wanted next, 0 when it is not wanted any more.
    int32_t NextWantedPlace(int32_t ingredient) const;
    bool IsPaused() const { return mPaused; }
    int32_t GetResult() const { return mResult; }
    int32_t GetMistakes() const { return mMistakes; }
    int32_t GetHovered() const { return mHovered; }
    // For tests: the order to build (ingredient indices 0..3).
    void SetOrder(std::vector<int32_t> order) { mOrder = std::move(order); }

private:
    void DrawPiece(Graphics* g, const cSkewerPiece& piece, int32_t alpha);
    void DrawWish(Graphics* g, int32_t alpha) const;

    cShashlikProto* mProto = nullptr;
    std::array<cSkewerPiece, kSources> mSources{};
    std::vector<cSkewerPiece> mSkewer;
    std::vector<int32_t> mOrder;
    int32_t mHovered = -1;
    int32_t mWrongX = 0, mWrongY = 0;
    bool mPaused = false;
    int32_t mPauseTimer = 0;
    int32_t mResult = 0;
    int32_t mMistakes = 0;
    board_pictures::cJitter mJitter;
};
