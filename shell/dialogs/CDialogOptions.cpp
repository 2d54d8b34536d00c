/*
 * Shows the current settings in sliders and check boxes and passes each change on to the host. The
 * constructor reads the state once; from then on the toggle and value handlers write to the
 * current profile, when there is one, and to the host. Toggles save on the spot, while slider
 * moves only raise mVolumeUnsaved, which is settled when the mouse is released or the dialog
 * closes.
 */
#include "shell/dialogs/CDialogOptions.h"

#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjCheck.h"
#include "gui/objects/sObjProgress.h"
#include "shell/dialogs/ConfirmDialogs.h"
#include "shell/dialogs/SaveProgress.h"
#include "game/GameIds.h"
#include "shell/screens/MenuHost.h"

namespace {

constexpr const char* kProgSound = "progSound";
constexpr const char* kProgMusic = "progMusic";
constexpr const char* kFullscreen = "btnFullscreen";
constexpr const char* kCustomCursor = "btnCustomCursor";
constexpr const char* kTips = "btnTips";
constexpr const char* kCredits = "btnCredits";

void SetCheck(CBaseDialog& dialog, const char* name, bool checked) {
    if (auto* check = dynamic_cast<sObjCheck*>(dialog.FindObject(name))) check->SetChecked(checked);
}

}  // namespace

CDialogOptions::CDialogOptions(const std::string& layoutName, int32_t dialogId)
    : CBaseDialog(layoutName, dialogId, nullptr) {
    mSound = dynamic_cast<sObjProgress*>(FindObject(kProgSound));
    mMusic = dynamic_cast<sObjProgress*>(FindObject(kProgMusic));
    const sProfile* profile = gCurrentProfile;
    for (sObjProgress* slider : {mSound, mMusic}) {
        if (slider != nullptr) slider->SetDraggable(true);
    }
    // Without a profile the sliders keep the value they already have.
    if (profile != nullptr) {
        if (mSound != nullptr) mSound->SetValue(profile->effectsVolume);
        if (mMusic != nullptr) mMusic->SetValue(profile->musicVolume);
    }
    // The profile's full-screen setting wins over the global option, which counts only when there
    // is no profile. The cursor box reads the global option in either case, and tips show as off
    // without a profile.
    SetCheck(*this, kFullscreen, profile != nullptr ? profile->fullScreen != 0 : gOptFullscreen != 0);
    SetCheck(*this, kCustomCursor, gOptCustomCursors != 0);
    SetCheck(*this, kTips, profile != nullptr && profile->tips != 0);
}

void CDialogOptions::ShowFullScreen(bool fullScreen) { SetCheck(*this, kFullscreen, fullScreen); }

void CDialogOptions::ShowModal(sObjList* parentObjects) {
    mParentObjects = parentObjects;
    CBaseDialog::ShowModal(parentObjects);
}

void CDialogOptions::OnToggle(std::string objectName, bool checked) {
    if (IsClosing()) return;
    sProfile* profile = gCurrentProfile;
    const uint8_t on = checked ? 1 : 0;
    if (objectName == kFullscreen) {
        gOptFullscreen = on;
        if (profile != nullptr) profile->fullScreen = on;
        // The first argument is the opposite of the box: ticking full screen passes false.
        Host().ChangeScreenMode(on == 0, gOpt3D != 0, false);
    } else if (objectName == kCustomCursor) {
        gOptCustomCursors = on;
        if (profile != nullptr) profile->customCursors = on;
        Host().EnableCustomCursors(checked);
    } else if (objectName == kTips) {
        if (profile != nullptr) profile->tips = on;
    }
    SaveProgress();
}

void CDialogOptions::OnValueChanged(std::string objectName, float value) {
    if (IsClosing()) return;
    sProfile* profile = gCurrentProfile;
    if (objectName == kProgSound) {
        if (profile != nullptr) profile->effectsVolume = value;
        // The volume is applied at every step of the drag, so the change takes effect before
        // anything is saved.
        Host().SetSfxVolume(value);
    } else if (objectName == kProgMusic) {
        if (profile != nullptr) profile->musicVolume = value;
        Host().SetMusicVolume(value);
    }
    mVolumeUnsaved = true;
}

void CDialogOptions::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    CBaseDialog::MouseUp(x, y, clickCount);
    // A slider is saved once it is let go, not at every step of the drag.
    if (mVolumeUnsaved && !IsClosing()) {
        mVolumeUnsaved = false;
        SaveProgress();
    }
}

void CDialogOptions::OnClick(std::string objectName) {
    if (IsClosing()) return;
    // The credits click is not passed to the base class; the options dialog stays as it is
    // beneath.
    if (objectName == kCredits) {
        (new CDialogCredits("dlgCredits", DialogId::kCredits))->ShowModal(mParentObjects);
    } else {
        CBaseDialog::OnClick(objectName);
    }
}

void CDialogOptions::OnClosed(std::string) {
    // MouseUp does not save once the dialog is closing, so a slider moved just before that still
    // has its flag set here and would otherwise go unsaved.
    if (mVolumeUnsaved) {
        mVolumeUnsaved = false;
        SaveProgress();
    }
    // Leaving with tips switched off in the profile also resets the tutorial.
    if (gCurrentProfile != nullptr && gCurrentProfile->tips == 0) Host().ResetTutorial();
    Close();
}
