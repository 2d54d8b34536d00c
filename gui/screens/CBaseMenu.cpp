/*
 * Shows a screen made of layout objects and decides when it is drawn again. Update moves the
 * objects and marks the screen on even updates, or on every update during a screen fade. A screen
 * that asked for DrawOnlyWhenChanged sets mLookDue instead, and MarkIfLookChanged then holds a
 * recording of its drawing against the one taken in DrawAll. Input goes to the objects and marks
 * the screen at once.
 */
#include "gui/screens/CBaseMenu.h"

#include "graphics/context/Graphics.h"
#include "gui/GuiServices.h"
#include "gui/layout/LayoutFile.h"

CBaseMenu::CBaseMenu(const std::string& layoutName) : mLayoutName(layoutName) {
    LoadScreen(layoutName, mObjects);
    ResolveAnimationLinks(mObjects);
}

// The objects belong to the screen, so a pointer from FindObject must not outlive it.
CBaseMenu::~CBaseMenu() { DestroyObjectList(mObjects); }

sObj* CBaseMenu::FindObject(const std::string& name) const {
    return FindObjectByName(mObjects, name);
}

void CBaseMenu::OnAddedToManager(WidgetManager* manager) {
    WidgetContainer::OnAddedToManager(manager);
    for (size_t i = 0; i < mObjects.size(); ++i) {
        mObjects[i]->SetIndex(static_cast<uint32_t>(i));
        mObjects[i]->SetListener(this);
        mObjects[i]->TakeCapture();
    }
}

void CBaseMenu::OnRemovedFromManager(WidgetManager* manager) {
    WidgetContainer::OnRemovedFromManager(manager);
}

void CBaseMenu::Update() {
    Widget::Update();
    for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->Update(mUpdateCount);
    // Objects can move under a resting mouse, so the last position is sent to them again. It
    // bypasses this class's MouseMove, which would mark the screen on each update.
    if (mFocused) {
        const int32_t x = Services().GetLastMouseX();
        const int32_t y = Services().GetLastMouseY();
        for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->MouseMove(x, y);
    }
    // Half the frames suffice while no screen fade runs.
    const bool fading = Services().IsScreenFadeRunning();
    // Odd updates leave without setting mLookDue, so the look is compared on even ones only.
    if ((mUpdateCount & 1) != 0 && !fading) return;
    // A fade draws over the screen as it was, so the screen is drawn under every step of it.
    // A resting screen decides once all it draws has moved (MarkIfLookChanged).
    if (mWatchLook && !mDirty && !fading) {
        // A screen that is already dirty does not get here: it is drawn anyway, and a recording
        // would be wasted.
        mLookDue = true;
        return;
    }
    MarkDirty();
}

void CBaseMenu::MarkIfLookChanged() {
    if (!mLookDue) return;
    mLookDue = false;
    if (mDirty || !WouldDrawTheSame()) MarkDirty();
}

bool CBaseMenu::WouldDrawTheSame() {
    // While this is set, DrawAll on this screen draws plainly and starts no further recording.
    mRecordingLook = true;
    const bool same = mLook.WouldDrawTheSame([this](Graphics& g) {
        // Drawing takes the flags by reference and may change them; the copy keeps mLookFlags as
        // the last real drawing received them.
        ModalFlags flags = mLookFlags;
        Widget::DrawAll(flags, &g);
    });
    mRecordingLook = false;
    return same;
}

void CBaseMenu::DrawAll(ModalFlags& modalFlags, Graphics* g) {
    if (!mWatchLook || mRecordingLook) {
        Widget::DrawAll(modalFlags, g);
        return;
    }
    // Taken before the drawing can change the state of g, so that the recording starts from the
    // same state.
    const Graphics before(*g);
    mLookFlags = modalFlags;
    Widget::DrawAll(modalFlags, g);
    mRecordingLook = true;
    // The draw code can run again for a recording, so the Draw of a watched screen must not
    // advance any state, or the looks would differ.
    mLook.Drawn(before, [this](Graphics& recording) {
        ModalFlags flags = mLookFlags;
        Widget::DrawAll(flags, &recording);
    });
    mRecordingLook = false;
}

void CBaseMenu::Draw(Graphics* g) {
    const GuiTransforms3D& t = Services().GetTransforms3D();
    g->SetTintImages(true);
    g->SetTransforms3D(t.world, t.view, t.projection);
    for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->Draw(g);
    g->RestoreTransforms3D();
    g->SetTintImages(false);
}

void CBaseMenu::KeyChar(char16_t character) {
    for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->KeyChar(character);
    MarkDirty();
}

void CBaseMenu::KeyDown(int32_t key) {
    for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->KeyDown(key);
    MarkDirty();
}

void CBaseMenu::KeyUp(int32_t key) {
    for (size_t i = 0; i < mObjects.size(); ++i) mObjects[i]->KeyUp(key);
    MarkDirty();
}

void CBaseMenu::MouseMove(int32_t x, int32_t y) {
    for (size_t i = 0; i < mObjects.size(); ++i) {
        mObjects[i]->MouseMove(x, y);
        // The repeated position in Update leaves this call out.
        mObjects[i]->TrackMouse(x, y);
    }
    MarkDirty();
}

void CBaseMenu::MouseDrag(int32_t x, int32_t y) { CBaseMenu::MouseMove(x, y); }

void CBaseMenu::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    MarkDirty();
    if (mObjects.empty()) return;
    sObj* capture = mObjects[0]->GetCapture();
    // A false result means the object did not take the press, which then goes to the background
    // hook. An empty list has returned before that.
    if (capture == nullptr || !capture->MouseDown(x, y, clickCount)) {
        OnBackgroundMouseDown(x, y, clickCount);
    }
}

void CBaseMenu::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    MarkDirty();
    if (mObjects.empty()) return;
    sObj* capture = mObjects[0]->GetCapture();
    if (capture == nullptr || !capture->MouseUp(x, y, clickCount)) {
        OnBackgroundMouseUp(x, y, clickCount);
    }
}

void CBaseMenu::MouseWheel(int32_t notches) {
    if (!mObjects.empty() && mObjects[0]->GetCapture() != nullptr) {
        mObjects[0]->GetCapture()->MouseWheel(0, 0, notches);
    }
    MarkDirty();
}

void CBaseMenu::OnBackgroundMouseDown(int32_t, int32_t, int32_t) {}
void CBaseMenu::OnBackgroundMouseUp(int32_t, int32_t, int32_t) {}
// Update does not look at this flag; a screen that should stand still has to check it.
void CBaseMenu::SetPaused(bool paused) { mPaused = paused; }
