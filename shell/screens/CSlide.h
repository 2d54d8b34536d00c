#pragma once
// A story slide: plays the scene of the current slide number under the screen's own layout
// objects (the skip button). When the scene's "Finish" node stops, the slides between
// episodes go on to the episode map; the final slide enters the player's total into the
// high-score table and shows it, also when skipped. The end (by "Finish" or by skipping) is
// handled once.
// Thread rule: main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/widgets/Widget.h"
#include "gui/scene/AnimationListener.h"
#include "gui/screens/CBaseMenu.h"

class AnimationWidget;

// An empty child widget that draws its owner's layout objects, so that they appear above the
// scene player added before it.
class DummyWidget : public Widget {
public:
    void Draw(Graphics* g) override;
    void SetOwner(CBaseMenu* owner) { mOwner = owner; }

private:
    CBaseMenu* mOwner = nullptr;
};

class CSlide : public CBaseMenu, public AnimationListener {
public:
    static constexpr int32_t kFinalSlide = 4;

    explicit CSlide(const std::string& layoutName);
    ~CSlide() override;

    // (Re)builds the scene player for the current slide number.
    void LoadScene();

    void Update() override;
    // The layout objects are drawn by the overlay, above the scene.
    void Draw(Graphics* g) override;
    void OnClick(std::string objectName) override;
    void OnAnimationEvent(int32_t code, AnimationWidget* widget, const std::string& id) override;

    AnimationWidget* GetPlayer() const { return mPlayer.get(); }
    bool HasEnded() const { return mEnded; }

private:
    void RemoveChildren();
    // The slides between episodes go on to the map; the final slide enters the player's
    // total into the high-score table and shows it.
    void End();

    std::unique_ptr<AnimationWidget> mPlayer;
    DummyWidget mOverlay;
    bool mEnded = false;
};
