#pragma once
#include <cstdint>
#include <memory>

#include "base/AppString.h"
#include "base/Rect.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/Widget.h"

class DialogListener;
class Font;
class Graphics;
class Image;

// Captions of the dialog buttons by button mode.
extern const AppString gDialogYesCaption;
extern const AppString gDialogNoCaption;
extern const AppString gDialogOkCaption;
extern const AppString gDialogCancelCaption;

// A draggable message window: a header line, word-wrapped body lines, a footer line and up to
// two buttons (ids 1000 and 1001, top-level widgets beside it), drawn from a nine-part component
// image or as a framed box with a drop shadow. It reports its buttons to a DialogListener and
// records the id of the button released over it as its result. Button modes: 1 "YES"/"NO",
// 2 "OK"/"CANCEL", 3 one full-width button labelled with the footer, others none.
// Colour table: 0 header, 1 body, 2 footer, 3 button label, 4 button label hovered,
// 5 frame fill, 6 frame outline.
class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int32_t kNoResult = 0x7FFFFFFF;
    static constexpr int32_t kFirstButtonId = 1000;
    static constexpr int32_t kSecondButtonId = 1001;

    Dialog(Image* componentImage, Image* buttonComponentImage, int32_t dialogId, bool isModal,
           const AppString& header, const AppString& lines, const AppString& footer,
           int32_t buttonMode);
    // The buttons must have left the manager (removing the dialog removes them).
    ~Dialog() override;

    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void OnOrderChanged() override;
    void SetColor(int32_t index, const RgbaColor& color) override;
    // The buttons follow in manager coordinates along the bottom of the content.
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void MouseButtonDown(int32_t x, int32_t y, int32_t button, int32_t clickCount) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseButtonUp(int32_t x, int32_t y, int32_t button, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;

    virtual void SetButtonFont(Font* font);
    // Keep duplicates; the caller keeps its own font.
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    // The height the content needs at the given width.
    virtual int32_t GetPreferredHeight(int32_t width);
    virtual bool IsModal();
    // Runs main-loop steps until a button ends the dialog, it leaves the manager or the loop
    // ends; with kill, closes it afterwards. Returns the result (kNoResult without one).
    virtual int32_t WaitForResult(bool kill);

    void ButtonPress(int32_t id) override;
    void ButtonRelease(int32_t id) override;

    // Missing fonts become system fonts: header 14 points, body 12 points.
    void CreateMissingFonts();

    DialogListener* mDialogListener;
    Image* mComponentImage;
    std::unique_ptr<DialogButton> mYesButton;
    std::unique_ptr<DialogButton> mNoButton;
    AppString mHeader;
    AppString mFooter;
    AppString mLines;
    int32_t mButtonMode;
    std::unique_ptr<Font> mHeaderFont;
    std::unique_ptr<Font> mLinesFont;
    int32_t mLinesJustify = 0;
    int32_t mExtraLineSpacing = 0;
    int32_t mButtonHeight;
    Insets mBackgroundInsets;
    Insets mContentInsets;
    int32_t mHeaderSpacing = 10;
    bool mDragging = false;
    int32_t mGrabX = 0;
    int32_t mGrabY = 0;
    int32_t mDialogId;
    bool mIsModal;
    int32_t mResult = kNoResult;
    int32_t mButtonGap = 8;
    int32_t mButtonMargin = 0;
};
