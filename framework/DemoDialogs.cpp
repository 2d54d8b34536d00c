/*
 * Turns key, mouse and button input into an outcome code and a value the owner reads back, the
 * typed text or a marker's update count. Input handlers only edit state and end in one of a few
 * closing methods, which set the outcome together with the base dialog's mResult. The list dialog
 * draws and hit-tests from the same row geometry, so the two must change together.
 */
#include "framework/DemoDialogs.h"

#include "base/StringConvert.h"
#include "framework/DemoTime.h"
#include "graphics/context/Graphics.h"
#include "graphics/text/Font.h"
#include "platform/WindowMessages.h"

namespace {

constexpr int32_t kKeyReturn = static_cast<int32_t>(platform::VK_RETURN);
constexpr int32_t kKeyEscape = static_cast<int32_t>(platform::VK_ESCAPE);
constexpr int32_t kKeyBack = static_cast<int32_t>(platform::VK_BACK);

}  // namespace

// ---- Jump To Time ----

DemoJumpToTimeDialog::DemoJumpToTimeDialog(int32_t dialogId, const std::string& lastEntry)
    : Dialog(nullptr, nullptr, dialogId, true, u"Jump To Time", u"", u"", 2), mEntry(lastEntry) {
    mDialogListener = nullptr;
    mWantsFocus = true;
    if (mYesButton) mYesButton->mLabel = u"Ok";
    if (mNoButton) mNoButton->mLabel = u"Cancel";
    // mAllSelected is already true here, so a last entry "0:1:30" first shows as "[0:1:30]".
    ShowEntry();
}

void DemoJumpToTimeDialog::ShowEntry() {
    // The entry is the dialog's body; a selected entry shows in brackets.
    const AppString text = StringToAppString(mEntry);
    // Typing 5 over "[0:1:30]" gives "5_". An empty entry shows just "_", selected or not.
    mLines = mAllSelected && !mEntry.empty() ? u"[" + text + u"]" : text + u"_";
    MarkDirty();
}

void DemoJumpToTimeDialog::KeyChar(char16_t c) {
    // The range also makes the cast to char below lossless, and drops control characters such as
    // backspace, which KeyDown handles.
    if (c < 0x20 || c > 0x7E) return;  // the entry is plain text
    // Clearing comes before the length check, so a selected entry of 500 characters can still be
    // replaced.
    if (mAllSelected) mEntry.clear();
    mAllSelected = false;
    if (mEntry.size() < 500) mEntry.push_back(static_cast<char>(c));
    ShowEntry();
}

void DemoJumpToTimeDialog::KeyDown(int32_t key) {
    if (key == kKeyReturn) {
        Confirm();
    } else if (key == kKeyEscape) {
        Cancel();
    } else if (key == kKeyBack) {
        if (mAllSelected) mEntry.clear();
        else if (!mEntry.empty()) mEntry.pop_back();
        // The selection ends even when the entry was empty, so the next character is appended.
        mAllSelected = false;
        ShowEntry();
    }
}

void DemoJumpToTimeDialog::ButtonRelease(int32_t id) {
    if (id == kFirstButtonId) Confirm();
    else if (id == kSecondButtonId) Cancel();
}

void DemoJumpToTimeDialog::Confirm() {
    // The text is not checked here; whoever reads Entry() has to parse it.
    mOutcome = kOk;
    mResult = kFirstButtonId;
}

void DemoJumpToTimeDialog::Cancel() {
    mOutcome = kCancel;
    mResult = kSecondButtonId;
}

// ---- Marker List ----

DemoMarkerListDialog::DemoMarkerListDialog(int32_t dialogId, const std::vector<DemoMarker>& markers,
                                           int32_t updateCount, int32_t demoEndUpdate, int32_t frameTime)
    : Dialog(nullptr, nullptr, dialogId, true, u"Marker List", u"", u"Close", 3) {
    mDialogListener = nullptr;
    mWantsFocus = true;
    // Both vectors grow together, so one index names the same marker in each; Choose relies on
    // that.
    for (const DemoMarker& marker : DemoMarkersAhead(markers, updateCount)) {
        mEntries.push_back(FormatDemoMarkerEntry(marker, demoEndUpdate, frameTime));
        mUpdates.push_back(marker.updateCount);
    }
}

int32_t DemoMarkerListDialog::LineHeight() {
    const int32_t h = mLinesFont ? mLinesFont->GetLineSpacing() : 0;
    // The fallback also keeps MouseDown from dividing by zero when there is no font.
    return h > 0 ? h : 16;
}

int32_t DemoMarkerListDialog::ListTop() { return mBackgroundInsets.top + mContentInsets.top + 24; }

void DemoMarkerListDialog::Draw(Graphics* g) {
    Dialog::Draw(g);
    const int32_t left = mBackgroundInsets.left + mContentInsets.left;
    const int32_t bottom = mHeight - mBackgroundInsets.bottom - mContentInsets.bottom - mButtonHeight - 4;
    int32_t y = ListTop();
    g->SetColor(RgbaColor(0, 0, 0));
    g->SetFont(mLinesFont.get());
    // A row is drawn only when it fits whole: with height 16 and bottom 130, a row at 100 is drawn
    // and one at 116 is not.
    for (size_t i = mFirstShown; i < mEntries.size() && y + LineHeight() <= bottom; ++i, y += LineHeight()) {
        if (mLinesFont) g->DrawString(StringToAppString(mEntries[i]), left, y + mLinesFont->GetAscent());
    }
}

void DemoMarkerListDialog::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    Dialog::MouseDown(x, y, clickCount);
    // With the list top at 60, rows of 16 and mFirstShown 2, a double click at y 95 gives 35 / 16
    // = 2, so entry 4. Clicks above the list are dropped first, since a negative offset would not
    // give a valid index.
    if (clickCount != 2 || y < ListTop()) return;
    Choose(mFirstShown + static_cast<size_t>((y - ListTop()) / LineHeight()));
}

void DemoMarkerListDialog::MouseWheel(int32_t notches) {
    // One entry per event, whatever the notch count. The last entry can scroll up to the top row,
    // and an empty list stays at 0.
    if (notches > 0 && mFirstShown > 0) --mFirstShown;
    else if (notches < 0 && mFirstShown + 1 < mEntries.size()) ++mFirstShown;
    MarkDirty();
}

void DemoMarkerListDialog::KeyDown(int32_t key) {
    if (key == kKeyEscape) Close();
}

void DemoMarkerListDialog::ButtonRelease(int32_t id) {
    if (id == kFirstButtonId) Close();
}

void DemoMarkerListDialog::Choose(size_t index) {
    if (index >= mUpdates.size()) return;
    mChosenUpdate = mUpdates[index];
    mOutcome = kChosen;
    mResult = kFirstButtonId;
}

void DemoMarkerListDialog::Close() {
    // The Close button arrives as kFirstButtonId, but the result is the second id, so the first
    // one stands for a chosen marker.
    mOutcome = kClosed;
    mResult = kSecondButtonId;
}
