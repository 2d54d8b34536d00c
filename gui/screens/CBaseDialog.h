#pragma once
// Base of the modal dialogs: builds a named layout into its objects, fades in over a dimmed
// backdrop when shown, and on the first click of any of its buttons plays the click sound and
// fades out; when the fade-out ends OnClosed gets the button's name. Clicks and keys do
// nothing once the dialog is closing. Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "framework/widgets/Dialog.h"
#include "gui/objects/sListener.h"
#include "gui/objects/sObj.h"
#include "gui/screens/CAlphaTransition.h"

class CBaseDialog : public Dialog, public sListener {
public:
    static constexpr int32_t kDefaultBackdropLimit = 100;

    CBaseDialog(const std::string& layoutName, int32_t dialogId, Widget* focusWidget);
    ~CBaseDialog() override;

    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void KeyChar(char16_t character) override;
    void KeyDown(int32_t key) override;
    void KeyUp(int32_t key) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;
    void MouseWheel(int32_t notches) override;

    // Registers the dialog with the application, covers the window and starts the fade-in;
    // the hovered object of the screen below (its list given) drops its hover state.
    virtual void ShowModal(sObjList* parentObjects);
    // Removes the dialog (the application deletes it) and gives the focus widget the focus.
    virtual void Close();

    // Starts the closing fade with this button's name (later clicks are ignored).
    void OnClick(std::string objectName) override;
    // The fade-out ended: closes the dialog.
    void OnClosed(std::string objectName) override;

    // True from the first closing click on.
    bool IsClosing() const { return mClosing; }
    const std::string& GetClickedButton() const { return mClickedButton; }
    const CAlphaTransition& GetTransition() const { return mTransition; }
    int32_t GetDialogId() const { return mDialogIdentifier; }
    const sObjList& GetObjects() const { return mObjects; }
    sObjList& Objects() { return mObjects; }
    sObj* FindObject(const std::string& name) const;
    void SetBackdropLimit(int32_t limit) { mBackdropLimit = limit; }

protected:
    sObjList mObjects;
    std::string mClickedButton;
    bool mClosing = false;
    CAlphaTransition mTransition;
    int32_t mDialogIdentifier;
    Widget* mFocusWidget;
    int32_t mBackdropLimit = kDefaultBackdropLimit;
    std::string mLayoutName;
};
