/*
 * Builds a message window with up to two buttons, measures and draws it, lets it be dragged and
 * turns button releases into a result. The constructor makes the buttons with the dialog as their
 * listener, and they enter and leave the manager together with it. GetPreferredHeight and Draw go
 * through header, body and footer with the same spacings, so both have to change together. A
 * release stores its id in mResult, which ends the loop in WaitForResult.
 */
#include "framework/widgets/Dialog.h"

#include <algorithm>

#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/text/Font.h"

const AppString gDialogYesCaption = u"YES";
const AppString gDialogNoCaption = u"NO";
const AppString gDialogOkCaption = u"OK";
const AppString gDialogCancelCaption = u"CANCEL";

namespace {

// Indexed like the colour table, one entry per step of the constructor's loop. Draw also passes
// entries 5 and 6 to GetColorOr as fallbacks.
const RgbaColor kDefaultDialogColors[7] = {
    RgbaColor(255, 255, 255),  // header
    RgbaColor(255, 255, 0),    // body lines
    RgbaColor(255, 255, 255),  // footer
    RgbaColor(255, 255, 255),  // button label
    RgbaColor(255, 255, 255),  // button label while hovered
    RgbaColor(80, 80, 80),     // default frame fill
    RgbaColor(255, 255, 255),  // default frame outline
};

// Font metrics, all zero without a font (nothing is drawn then).
int32_t Ascent(Font* f) { return f != nullptr ? f->GetAscent() : 0; }
int32_t AscentPadding(Font* f) { return f != nullptr ? f->GetAscentPadding() : 0; }
int32_t Height(Font* f) { return f != nullptr ? f->GetHeight() : 0; }
int32_t LineSpacing(Font* f) { return f != nullptr ? f->GetLineSpacing() : 0; }

}  // namespace

// Without gWidgetAppServices the listener stays null, and both button handlers test for that.
Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int32_t dialogId,
               bool isModal, const AppString& header, const AppString& lines,
               const AppString& footer, int32_t buttonMode)
    : mDialogListener(gWidgetAppServices != nullptr ? gWidgetAppServices->GetDialogListener()
                                                    : nullptr),
      mComponentImage(componentImage),
      mHeader(header),
      mFooter(footer),
      mLines(lines),
      mButtonMode(buttonMode),
      mButtonHeight(buttonComponentImage != nullptr ? buttonComponentImage->GetHeight() : 24),
      mContentInsets(DefaultDialogInsets()),
      mDialogId(dialogId),
      mIsModal(isModal) {
    auto makeButton = [&](int32_t id, const AppString& label) {
        auto button = std::make_unique<DialogButton>(buttonComponentImage, id, this);
        button->mLabel = label;
        return button;
    };
    if (buttonMode == 1) {
        mYesButton = makeButton(kFirstButtonId, gDialogYesCaption);
        mNoButton = makeButton(kSecondButtonId, gDialogNoCaption);
    } else if (buttonMode == 2) {
        mYesButton = makeButton(kFirstButtonId, gDialogOkCaption);
        mNoButton = makeButton(kSecondButtonId, gDialogCancelCaption);
    } else if (buttonMode == 3) {
        mYesButton = makeButton(kFirstButtonId, footer);
    }
    mHasTransparencies = true;
    mHasAlpha = true;
    // Runs after the buttons exist, because SetColor hands entries 3 and 4 on to them; run
    // earlier, they would keep their own default label colours.
    for (int32_t i = 0; i < 7; ++i) {
        // Plain buttons are light grey, so their labels are dark.
        const bool darkLabel = buttonComponentImage == nullptr && (i == 3 || i == 4);
        SetColor(i, darkLabel ? RgbaColor(0, 0, 0) : kDefaultDialogColors[i]);
    }
}

// Defined here, where Font is a complete type: the header only forward-declares it, and unique_ptr
// needs the full type to delete one.
Dialog::~Dialog() = default;

void Dialog::SetColor(int32_t index, const RgbaColor& color) {
    Widget::SetColor(index, color);
    if (index != 3 && index != 4) return;
    // Dialog colours 3 and 4 are the buttons' own colours 0 and 1: index 4 gives 4 - 3 = 1, the
    // hovered label.
    const int32_t buttonIndex = index - 3;
    if (mYesButton != nullptr) mYesButton->SetColor(buttonIndex, color);
    if (mNoButton != nullptr) mNoButton->SetColor(buttonIndex, color);
}

void Dialog::SetButtonFont(Font* font) {
    if (mYesButton != nullptr) mYesButton->SetFont(font);
    if (mNoButton != nullptr) mNoButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font) {
    mHeaderFont.reset(font != nullptr ? font->Duplicate() : nullptr);
}

void Dialog::SetLinesFont(Font* font) {
    mLinesFont.reset(font != nullptr ? font->Duplicate() : nullptr);
}

// Each font is tested separately, so one set by the caller is kept and a created one is reused.
// Without app services they stay null and the metric helpers return 0.
void Dialog::CreateMissingFonts() {
    WidgetAppServices* app = GetAppServices();
    if (app == nullptr) return;
    if (mHeaderFont == nullptr) mHeaderFont.reset(app->CreateSysFont("Arial Unicode MS", 14, 0));
    if (mLinesFont == nullptr) mLinesFont.reset(app->CreateSysFont("Arial Unicode MS", 12, 0));
}

void Dialog::OnAddedToManager(WidgetManager* manager) {
    Widget::OnAddedToManager(manager);
    // The manager gets plain pointers while the dialog's unique_ptrs keep ownership, which is why
    // OnRemovedFromManager takes the buttons out again.
    if (mYesButton != nullptr) manager->AddWidget(mYesButton.get());
    if (mNoButton != nullptr) manager->AddWidget(mNoButton.get());
}

void Dialog::OnRemovedFromManager(WidgetManager* manager) {
    Widget::OnRemovedFromManager(manager);
    if (mYesButton != nullptr) manager->RemoveWidget(mYesButton.get());
    if (mNoButton != nullptr) manager->RemoveWidget(mNoButton.get());
}

// The buttons are separate widgets, so when the dialog's place in the order changes they have to
// be put in front of it again, or it would cover them.
void Dialog::OnOrderChanged() {
    if (mManager == nullptr) return;
    if (mYesButton != nullptr) mManager->MoveInFrontOf(mYesButton.get(), this);
    if (mNoButton != nullptr) mManager->MoveInFrontOf(mNoButton.get(), this);
}

void Dialog::Update() { Widget::Update(); }

bool Dialog::IsModal() { return mIsModal; }

void Dialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    Widget::Resize(x, y, width, height);
    const Insets& b = mBackgroundInsets;
    const Insets& c = mContentInsets;
    const int32_t rowTop = y + height - c.bottom - b.bottom - mButtonHeight;
    if (mYesButton != nullptr && mNoButton != nullptr) {
        // Margins, gap and side insets come off before halving: width 300 with insets adding up to
        // 48, margin 0 and gap 8 gives (300 - 48 - 8) / 2 = 122 for each button. An odd remainder
        // leaves one pixel free at the right.
        const int32_t buttonWidth =
            (width - 2 * mButtonMargin - c.right - b.right - b.left - c.left - mButtonGap) / 2;
        const int32_t firstX = x + b.left + c.left + mButtonMargin;
        mYesButton->Resize(firstX, rowTop, buttonWidth, mButtonHeight);
        mNoButton->Resize(firstX + buttonWidth + mButtonGap, rowTop, buttonWidth, mButtonHeight);
    } else if (mYesButton != nullptr) {
        mYesButton->Resize(x + b.left + c.left, rowTop, width - c.right - b.right - b.left - c.left,
                           mButtonHeight);
    }
}

int32_t Dialog::GetPreferredHeight(int32_t width) {
    CreateMissingFonts();
    const Insets& b = mBackgroundInsets;
    const Insets& c = mContentInsets;
    Font* headerFont = mHeaderFont.get();
    Font* linesFont = mLinesFont.get();
    int32_t h = c.bottom + c.top + b.bottom + b.top;
    bool anything = false;
    if (!mHeader.empty()) {
        h += Height(headerFont) - AscentPadding(headerFont);
        anything = true;
    }
    if (!mLines.empty()) {
        if (!mHeader.empty()) h += mHeaderSpacing;
        Graphics scratch(nullptr);
        scratch.SetFont(linesFont);
        // The 4 matches the 2 pixels Draw leaves free on either side of the body; at another width
        // the lines could wrap differently and the height would not fit.
        h += MeasureWrappedHeight(&scratch, width - c.right - c.left - b.right - b.left - 4, mLines,
                                  LineSpacing(linesFont) + mExtraLineSpacing);
        anything = true;
    }
    // In mode 3 the footer is the button's caption, so it takes no line of its own.
    if (!mFooter.empty() && mButtonMode != 3) {
        if (anything) h += 8;
        h += LineSpacing(headerFont);
        anything = true;
    }
    if (mYesButton != nullptr) {
        if (anything) h += 8;
        // With text above, the button row takes 8 + 8 pixels of space plus its height: 40 for a 24
        // pixel button.
        h += 8 + mButtonHeight;
    }
    return h;
}

void Dialog::Draw(Graphics* g) {
    CreateMissingFonts();
    const Insets& b = mBackgroundInsets;
    const Insets& c = mContentInsets;
    Font* headerFont = mHeaderFont.get();
    Font* linesFont = mLinesFont.get();
    const int32_t w = mWidth;
    const int32_t h = mHeight;
    if (mComponentImage != nullptr) {
        g->DrawImageNineGrid(mComponentImage,
                             IntRect(b.left, b.top, w - b.right - b.left, h - b.bottom - b.top));
    } else {
        g->SetColor(GetColorOr(6, kDefaultDialogColors[6]));
        g->DrawRect(12, 12, w - 25, h - 25);
        g->SetColor(GetColorOr(5, kDefaultDialogColors[5]));
        g->FillRect(13, 13, w - 26, h - 26);
        g->SetColor(RgbaColor(0, 0, 0, 128));
        // The right strip stops where the bottom strip begins, so the half-transparent black is
        // laid down just once in the corner: with h = 200 they cover rows 24 to 187 and 188 to
        // 199.
        g->FillRect(w - 12, 24, 12, h - 36);
        g->FillRect(24, h - 12, w - 24, 12);
    }

    int32_t y = c.top + b.top;
    if (!mHeader.empty()) {
        y += Ascent(headerFont) - AscentPadding(headerFont);
        g->SetFont(headerFont);
        g->SetColor(GetColor(0));
        DrawCenteredText(g, y, mHeader);
        y += Height(headerFont) - Ascent(headerFont) + mHeaderSpacing;
    }
    g->SetFont(linesFont);
    g->SetColor(GetColor(1));
    y += DrawWrappedText(g, IntRect(b.left + c.left + 2, y, w - c.right - b.left - c.left - b.right - 4, 0),
                         mLines, LineSpacing(linesFont) + mExtraLineSpacing, mLinesJustify);
    if (!mFooter.empty() && mButtonMode != 3) {
        y += LineSpacing(headerFont) + 8;
        g->SetFont(headerFont);
        g->SetColor(GetColor(2));
        DrawCenteredText(g, y, mFooter);
    }
}

void Dialog::MouseButtonDown(int32_t x, int32_t y, int32_t, int32_t clickCount) {
    if (clickCount != 1) return;
    if (WidgetAppServices* app = GetAppServices()) app->SetCursor(2);
    mDragging = true;
    mGrabX = x;
    mGrabY = y;
}

void Dialog::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    Widget::MouseDown(x, y, clickCount);
}

void Dialog::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    Widget::MouseUp(x, y, clickCount);
}

void Dialog::MouseButtonUp(int32_t, int32_t, int32_t, int32_t) {
    if (!mDragging) return;
    if (WidgetAppServices* app = GetAppServices()) app->SetCursor(0);
    mDragging = false;
}

void Dialog::MouseDrag(int32_t x, int32_t y) {
    if (!mDragging || mManager == nullptr) return;
    const int32_t oldX = mX;
    const int32_t oldY = mY;
    int32_t newX = mX + x - mGrabX;
    int32_t newY = mY + y - mGrabY;
    // At most 8 pixels beyond the manager's edges.
    newX = std::max(newX, -8);
    // The upper limit is applied last, so it wins when the dialog is too large for both. In a
    // manager 800 wide, a dialog 300 wide stops at 508.
    newX = std::min(newX, mManager->mWidth - mWidth + 8);
    newY = std::max(newY, -8);
    newY = std::min(newY, mManager->mHeight - mHeight + 8);
    // The grab point stays at least 8 pixels inside the dialog.
    mGrabX = std::min(std::max(oldX - newX + x, 8), mWidth - 9);
    // Working from the clamped position keeps the grab point under the pointer. In that same
    // manager, a dialog at x 500 grabbed at 20 and dragged to 50 asks for 530 but gets 508, so the
    // grab becomes 500 - 508 + 50 = 42.
    mGrabY = std::min(std::max(oldY - newY + y, 8), mHeight - 9);
    Move(newX, newY);
}

void Dialog::ButtonPress(int32_t id) {
    if (id != kFirstButtonId && id != kSecondButtonId) return;
    if (mDialogListener != nullptr) mDialogListener->DialogButtonPress(mDialogId, id);
}

void Dialog::ButtonRelease(int32_t id) {
    if (id != kFirstButtonId && id != kSecondButtonId) return;
    // Stored before the listener is told, so the listener can already read it.
    mResult = id;
    if (mDialogListener != nullptr) mDialogListener->DialogButtonRelease(mDialogId, id);
}

int32_t Dialog::WaitForResult(bool kill) {
    WidgetAppServices* app = GetAppServices();
    if (app != nullptr) {
        // The step comes first, so one runs even when a result is already there. The dialog must
        // outlive each step, since its members are read right after it.
        while (app->RunLoopStep() && mManager != nullptr && mResult == kNoResult) {
        }
    }
    // Read before closing: closing may hand the dialog to deferred deletion.
    const int32_t result = mResult;
    if (kill && app != nullptr) app->CloseDialogById(mDialogId);
    return result;
}
