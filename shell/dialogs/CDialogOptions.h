#pragma once
// The options: effects and music volume sliders, full screen, image cursors, tutorial tips,
// the credits. Every change goes at once into the current profile, is applied and saved (a
// slider when it is let go); there is no cancel. Nothing is done once it is closing.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/screens/CBaseDialog.h"

class sObjProgress;

class CDialogOptions : public CBaseDialog {
public:
    CDialogOptions(const std::string& layoutName, int32_t dialogId);

    void ShowModal(sObjList* parentObjects) override;
    void OnToggle(std::string objectName, bool checked) override;
    void OnValueChanged(std::string objectName, float value) override;
    void OnClick(std::string objectName) override;
    void OnClosed(std::string objectName) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;

    // The full-screen box shows the window's mode (it follows Alt+Enter); no toggle is sent.
    void ShowFullScreen(bool fullScreen);

    sObjProgress* GetSoundSlider() const { return mSound; }
    sObjProgress* GetMusicSlider() const { return mMusic; }

private:
    sObjProgress* mSound = nullptr;
    sObjProgress* mMusic = nullptr;
    // The object list the dialog was shown over; the credits are shown over it too.
    sObjList* mParentObjects = nullptr;
    // A slider moved since the last save.
    bool mVolumeUnsaved = false;
};
