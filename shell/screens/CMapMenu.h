#pragma once
// The episode map: one marker per level of the four episodes showing the level's result; the
// player hovers and selects a level, sees its name, result and score, and starts it with
// "btnPlay" (through the shop). After a level the map first plays an intro: the earned stars
// fly from the finished level into the jar of rating tokens, the rating badge may rise a
// grade, then the map hands control to the player.
// Construction, update and input: CMapMenu.cpp; drawing: CMapMenuDraw.cpp.
// Thread rule: main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/effects/cFlyManager.h"
#include "game/effects/cTextEffect.h"
#include "gui/math/Vector2.h"
#include "gui/objects/HeldImage.h"
#include "gui/screens/CBaseMenu.h"
#include "shell/screens/cRatingJar.h"

class cGlowPool;
class cParticleSystem;
class sObjText;
struct cParticleEmitter;

struct cMapPoint {
    enum Flag : uint8_t { kHovered = 1, kSelected = 2, kPressed = 4 };

    int32_t x = 0, y = 0;
    int32_t episode = 0;
    int32_t level = 0;
    // The profile's rating byte of the level: 0 not played, 1 failed, 2..4 third..first place.
    int32_t rating = 0;
    float pop = 0.0f;   // 0..1, grows while hovered
    int32_t timer = 0;  // 0..499 ms
    uint8_t flags = 0;
};

class CMapMenu : public CBaseMenu, public cFlyManager {
public:
    enum IntroState : int32_t {
        kIntroScore = 0,
        kIntroFlying = 2,
        kIntroBadge = 3,
        kIntroJar = 4,
        kIntroReady = 5,
    };
    static constexpr int32_t kFillMax = 500;

    explicit CMapMenu(const std::string& layoutName);
    ~CMapMenu() override;

    // 0..4: the rating band of rating points (0..80).
    static int32_t GetRatingBand(int32_t points);

    bool IsPointOpen(const cMapPoint& point) const;
    void SelectPoint(cMapPoint* point);
    void ShowLevelScore(const cMapPoint& point);
    void UpdateLevelInfo(const cMapPoint& point);
    void UpdateStars();

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDrag(int32_t x, int32_t y) override { MouseMove(x, y); }
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void KeyChar(char16_t character) override;
    void OnClick(std::string objectName) override;
    void OnFlyArrived(cFlyObject& fly) override;

    // State read by tests.
    const std::vector<cMapPoint>& Points() const { return mPoints; }
    const cMapPoint* GetSelected() const { return mSelected; }
    const cMapPoint* GetHovered() const { return mHovered; }
    int32_t GetIntroState() const { return mIntroState; }
    int32_t GetFill() const { return mFill; }
    const cRatingJar& GetJar() const { return mJar; }
    const std::u16string& GetRatingText() const { return mRatingText; }
    const std::u16string& GetScoreText() const { return mScoreText; }
    const cTextEffect& GetScorePopup() const { return mScorePopup; }
    // Where the grown score cloud stands: around the score's letters, inside the screen.
    IntRect ScoreCloudRect() const { return mScoreCloud; }
    size_t BorderCount() const { return mBorders.size(); }

private:
    cMapPoint* FindPoint(int32_t episode, int32_t level);
    cMapPoint* PointAt(int32_t x, int32_t y);
    void UpdateBadge(int32_t band);
    // The cloud's picture rectangle centred on a point as near as the screen allows.
    IntRect CloudAround(float cx, float cy) const;
    void SpawnFlyer(int32_t index);
    void StartBadgeGlows(int32_t band);
    void BurstAt(float x, float y, bool withGlow, int32_t count);
    void UpdateIntro();
    void UpdateHover();
    void MoveAmbient(const cMapPoint& point);

    // Drawing (CMapMenuDraw.cpp).
    void DrawScoreCloud(Graphics* g);
    void DrawPoints(Graphics* g);
    void DrawSelectionFlag(Graphics* g);
    void DrawGradeBar(Graphics* g);
    void DrawHint(Graphics* g, int32_t x, int32_t y, int32_t hover, const char* picture, const std::u16string& text);

    std::vector<cMapPoint> mPoints;
    cMapPoint* mHovered = nullptr;
    cMapPoint* mSelected = nullptr;
    bool mPressed = false;
    sObjText* mLevelName = nullptr;
    sObjText* mLevelStatus = nullptr;
    std::array<sObj*, 4> mRatingValue{};
    std::array<sObj*, 4> mRatingGray{};
    int32_t mIntroState = kIntroReady;
    int32_t mIntroEnd = 0;
    cTextEffect mScorePopup;
    IntRect mScoreCloud;
    bool mScoreShown = false;
    int32_t mPopupAge = 0;
    std::unique_ptr<cParticleSystem> mParticles;
    std::unique_ptr<cGlowPool> mGlows;
    cParticleEmitter* mAmbient = nullptr;
    cRatingJar mJar;
    std::u16string mRatingText, mScoreText;
    std::vector<Vector2> mBorders;
    HeldImage mBorderImage;
    int32_t mFill = 0;
    int32_t mTime = 0;
    int32_t mJarHover = 0, mBarHover = 0;
    int32_t mMouseX = -1, mMouseY = -1;
    bool mLeaving = false;
};
