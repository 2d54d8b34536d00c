/*
 * Runs a modal dialog whose content is a list of layout objects. The constructor loads them,
 * joining the widget manager wires them to the dialog, and ShowModal registers it, sizes it to the
 * window and starts the fade-in. Update then moves the objects and the fade, and Draw paints the
 * backdrop under the objects. A click enters through OnClick, which starts the fade-out; its last
 * step comes back through OnClosed into Close.
 */
#include "gui/screens/CBaseDialog.h"

#include "graphics/context/Graphics.h"
#include "gui/GuiServices.h"
#include "gui/layout/LayoutFile.h"

CBaseDialog::CBaseDialog(const std::string& layoutName, int32_t dialogId, Widget* focusWidget)
    : Dialog(nullptr, nullptr, dialogId, true, u"", u"", u"", 2),
      mDialogIdentifier(dialogId),
      mFocusWidget(focusWidget),
      mLayoutName(layoutName) {
    mTransition.Reset();
    LoadScreen(layoutName, mObjects);
    ResolveAnimationLinks(mObjects);
    // The backdrop covers the whole window.
    mClips = false;
}

CBaseDialog::~CBaseDialog() { DestroyObjectList(mObjects); }

sObj* CBaseDialog::FindObject(const std::string& name) const {
    return FindObjectByName(mObjects, name);
}

void CBaseDialog::OnAddedToManager(WidgetManager* manager) {
    // The framework dialog's own buttons are never shown.
    WidgetContainer::OnAddedToManager(manager);
    for (size_t i = 0; i < mObjects.size(); ++i) {
        // The index is the object's place in the list; being the listener is what brings the
        // objects' clicks to OnClick.
        mObjects[i]->SetIndex(static_cast<uint32_t>(i));
        mObjects[i]->SetListener(this);
        mObjects[i]->TakeCapture();
    }
}

void CBaseDialog::OnRemovedFromManager(WidgetManager* manager) {
    WidgetContainer::OnRemovedFromManager(manager);
}

void CBaseDialog::Update() {
    for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->Update(mUpdateCount);
    // The end of a fade-out closes the dialog; the application deletes it later.
    mTransition.Step(mClickedButton);
    // Still runs in the update whose Step closed the dialog, so Close must never delete the dialog
    // at once.
    Dialog::Update();
    // Nothing else draws a dialog again: a menu resting under it is not drawn again by itself.
    // Every step of a fade shows, and its objects move on every second update as a menu's do.
    if (mTransition.IsRunning() || (mUpdateCount & 1) == 0) MarkDirty();
}

void CBaseDialog::Draw(Graphics* g) {
    const int32_t width = Services().GetWindowWidth();
    const int32_t height = Services().GetWindowHeight();
    // The backdrop alpha stays at its limit after the fade-in, which keeps the screen below dimmed
    // while the dialog rests.
    g->SetColor(RgbaColor(0, 0, 0, mTransition.GetBackdropAlpha()));
    g->FillRect(0, 0, width, height);
    const GuiTransforms3D& t = Services().GetTransforms3D();
    g->SetTintImages(true);
    g->SetTransforms3D(t.world, t.view, t.projection);
    // Step itself writes the final 255 of a fade-in, so nothing is left to apply once the fade has
    // stopped.
    if (mTransition.IsRunning()) mTransition.ApplyAlpha();
    for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->Draw(g);
    g->RestoreTransforms3D();
    g->SetTintImages(false);
}

void CBaseDialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    Dialog::Resize(x, y, width, height);
    // Any resize takes the focus; ShowModal relies on this and does not ask for it separately.
    Services().SetFocus(this);
}

void CBaseDialog::KeyChar(char16_t character) {
    if (!IsClosing()) {
        for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->KeyChar(character);
    }
    MarkDirty();
}

void CBaseDialog::KeyDown(int32_t key) {
    if (!IsClosing()) {
        for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->KeyDown(key);
    }
    MarkDirty();
}

void CBaseDialog::KeyUp(int32_t key) {
    if (!IsClosing()) {
        for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->KeyUp(key);
    }
    MarkDirty();
}

void CBaseDialog::MouseMove(int32_t x, int32_t y) {
    // Unlike keys and clicks, moves still reach the objects during the closing fade.
    for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->MouseMove(x, y);
    MarkDirty();
}

// The qualified call bypasses a MouseMove override in a derived class.
void CBaseDialog::MouseDrag(int32_t x, int32_t y) { CBaseDialog::MouseMove(x, y); }

void CBaseDialog::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    // The first object is asked for the capture; with an empty list or no capture the press is
    // dropped.
    if (!IsClosing() && !mObjects.empty() && mObjects[0]->GetCapture() != nullptr) {
        mObjects[0]->GetCapture()->MouseDown(x, y, clickCount);
    }
    MarkDirty();
}

void CBaseDialog::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    if (!IsClosing() && !mObjects.empty() && mObjects[0]->GetCapture() != nullptr) {
        mObjects[0]->GetCapture()->MouseUp(x, y, clickCount);
    }
    MarkDirty();
}

void CBaseDialog::MouseWheel(int32_t notches) {
    if (!IsClosing() && !mObjects.empty() && mObjects[0]->GetCapture() != nullptr) {
        mObjects[0]->GetCapture()->MouseWheel(0, 0, notches);
    }
    MarkDirty();
}

void CBaseDialog::ShowModal(sObjList* parentObjects) {
    Services().AddDialogWithId(mDialogIdentifier, this);
    Resize(0, 0, Services().GetWindowWidth(), Services().GetWindowHeight());
    mTransition.Start(&mObjects, this, 1, true, mBackdropLimit);
    if (parentObjects != nullptr && !parentObjects->empty() && (*parentObjects)[0] != nullptr) {
        // The point lies outside the window, so the hovered object sees the mouse leave it.
        if (sObj* hovered = (*parentObjects)[0]->GetCapture()) hovered->MouseMove(-100, -100);
    }
}

void CBaseDialog::Close() {
    Services().CloseDialogById(mDialogIdentifier);
    // Reads a member after the dialog was closed, which holds only while deletion is put off. A
    // null widget leaves the focus as it is.
    if (mFocusWidget != nullptr) Services().SetFocus(mFocusWidget);
}

void CBaseDialog::OnClick(std::string objectName) {
    // A second click can therefore neither replace the button's name nor start the fade-out again.
    if (mClosing) return;
    mClosing = true;
    Services().PlaySample(Services().GetSoundId("SOUND_BTN_CLK"));
    mClickedButton = objectName;
    // Starts from 255 and the backdrop limit however far the fade-in had come, so closing takes
    // the full 51 updates.
    mTransition.Start(&mObjects, this, 1, false, mBackdropLimit);
}

void CBaseDialog::OnClosed(std::string) { Close(); }
