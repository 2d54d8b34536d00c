#pragma once
// The common base of the minigame dialogs. The level opens one when a customer's wish needs a
// minigame; the dialog shows the customer (or the two customers of a pair) beside the game
// field, lets the derived game run, grades every customer, plays a broken blue heart or a
// beating red heart over each customer with a bubble that shows the tip, fades out by itself
// and hands the grades and the money earned back to the level.
//
// Grades are also the portrait shown (0 very bad .. 4 very good). At the end a derived game
// leaves 0 (failed), 1 (two or more mistakes), 2 (one mistake), 3 (no mistake) or 4 (marked
// right); the result folds 1 to 0 and 3 to 4.
//
// The dialog never keeps a customer that may be deleted under it: it keeps the customer's
// prototype and mood level, reads the live customer while it may, and drops it when the
// level ends the game from outside (ForceFinish: the customer leaves or its task goes).
// Thread rule: main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/math/Vector2.h"
#include "gui/screens/CBaseDialog.h"
#include "shell/minigames/cStepMarker.h"

class Graphics;
class MemoryImage;
class cCustomer;
class cCustomerProto;
class cImageEffect;

class CDialogMini : public CBaseDialog {
public:
    static constexpr int32_t kCustomers = 2;
    static constexpr int32_t kFailureEffects = 7;
    static constexpr int32_t kSuccessEffects = 4;
    // The outro lasts at least this long after the end of play.
    static constexpr uint32_t kMinOutroMs = 1000;
    // Layout objects that mark where the customers stand.
    static constexpr const char* kSingleSprite = "sprChar";
    static constexpr const char* kFirstSprite = "sprChar0";
    static constexpr const char* kSecondSprite = "sprChar1";

    CDialogMini(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                Widget* owner, int32_t markerCount);
    ~CDialogMini() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDrag(int32_t x, int32_t y) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void ShowModal(sObjList* parentObjects) override;
    void OnClick(std::string objectName) override;
    void OnClosed(std::string objectName) override;

    // Hooks of the derived games.
    virtual void DrawResult(Graphics* g, int32_t alpha);
    virtual void DrawCustomers(Graphics* g);
    virtual void MarkWrong();
    virtual void MarkRight();
    virtual void MarkCustomerWrong(int32_t index);
    virtual void MarkCustomerRight(int32_t index);
    virtual bool IsFinished();
    virtual bool CheckCustomers();
    virtual bool IsLastMoveDone();
    // Ends play from outside: the customers are marked wrong unless the game is already over,
    // the level will not apply the result, and the customers are no longer touched.
    virtual void ForceFinish();
    // One more step done: one more coin of reward and the next marker lights up.
    virtual void NextStep(int32_t step);
    virtual void OnStart();
    virtual void UpdateGame();
    virtual void DrawGame(Graphics* g);
    virtual void OnMouseDown(int32_t x, int32_t y, int32_t clickCount);
    virtual void OnMouseUp(int32_t x, int32_t y, int32_t clickCount);
    virtual void OnMouseMove(int32_t x, int32_t y);

    // What the level and the tests read.
    bool IsPlayOver() const { return mFinished; }
    bool ResultsSet() const { return mResultsSet; }
    int32_t GetGrade(int32_t i) const { return mGrade[i]; }
    int32_t GetReward(int32_t i) const { return mReward[i]; }
    int32_t GetKind() const { return mKind; }
    bool AppliesResult() const { return mApplyResult; }
    const std::u16string& GetRewardText(int32_t i) const { return mRewardText[i]; }
    uint32_t GetOutroTimer() const { return mOutroTimer; }
    int32_t GetFailureStage() const { return mFailureStage; }
    int32_t GetSuccessStage() const { return mSuccessStage; }
    bool IsAutoClosing() const { return mAutoClosing; }
    const std::vector<cStepMarker>& GetMarkers() const { return mMarkers; }
    // The customer the dialog still serves (null once dropped or never given).
    cCustomer* GetCustomer(int32_t i) const { return mCustomer[i]; }
    bool HasCustomer(int32_t i) const { return mPresent[i]; }
    cCustomerProto* GetCustomerProto(int32_t i) const { return mProto[i]; }
    // The mood level read last from the customer (kept after the customer is dropped).
    int32_t GetMoodLevel(int32_t i);
    const Vector2& GetCustomerTopLeft(int32_t i) const { return mTopLeft[i]; }
    const Vector2& GetCustomerBottomRight(int32_t i) const { return mBottomRight[i]; }
    const Vector2& GetBubbleAnchor(int32_t i) const { return mBubbleAnchor[i]; }
    // The money the level gets: the sum over the customers of (mood level + b) x reward, b -1
    // below grade 2, 0 at 2, +1 above.
    int32_t TotalReward();

protected:
    void Finish();
    void SetCustomerResult(int32_t i);
    // One step of the result effects; true when the outro is complete.
    bool RunOutro();
    void PlaceCustomerSprite(const char* name, int32_t i);
    void HideObject(const char* name);
    void DrawCustomerText(Graphics* g, float fade, int32_t alpha, int32_t i);
    void DrawResultEffects(Graphics* g, int32_t i);
    void SetupResultEffects();
    // The dialog's current object alpha (0..255 while it fades).
    int32_t DialogAlpha() const;
    // The verdict of a board played to its end after the mistakes: none earns the perfect
    // reward and grade 3; one, no reward and grade 2; more, no reward and grade 1 (for both
    // customers). Returns the board's result: 1 perfect, -1 otherwise.
    int32_t SetVerdict(int32_t mistakes, int32_t perfectReward);

    bool mFinished = false;
    bool mResultsSet = false;
    std::array<int32_t, kCustomers> mGrade{1, 1};
    std::array<cCustomer*, kCustomers> mCustomer{};
    std::array<int32_t, kCustomers> mReward{};
    std::array<std::u16string, kCustomers> mRewardText;
    bool mApplyResult = true;
    int32_t mKind = -1;
    std::array<sObj*, kCustomers> mSprite{};
    std::array<Vector2, kCustomers> mTopLeft{}, mBottomRight{};
    float mInsetLeft = 55.0f, mInsetTop = 25.0f, mInsetRight = -55.0f, mInsetBottom = -12.0f;
    std::array<Vector2, kCustomers> mBubbleAnchor{};
    MemoryImage* mBubbleImage = nullptr;
    uint32_t mOutroTimer = 0;
    int32_t mFailureStage = 0, mSuccessStage = 0;
    std::array<std::unique_ptr<cImageEffect>, kFailureEffects> mFailureEffects;
    std::array<std::unique_ptr<cImageEffect>, kSuccessEffects> mSuccessEffects;
    bool mAutoClosing = false;
    Vector2 mMarkerCentre;
    int32_t mMarkerCount = 0;
    std::vector<cStepMarker> mMarkers;
    bool mOnStartCalled = false;

    // What the dialog keeps of its customers.
    std::array<bool, kCustomers> mPresent{};
    std::array<cCustomerProto*, kCustomers> mProto{};
    std::array<int32_t, kCustomers> mMood{};
    bool mReported = false;
};
