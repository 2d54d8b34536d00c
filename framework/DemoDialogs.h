#pragma once
// The two dialogs of demo playback, built on the framework's dialog: "Jump To Time" (an
// "h:m:s" entry counted back from the end of the demo, with Ok and Cancel) and "Marker List"
// (the markers still ahead; a double click runs to one). Both report their choice as a jump
// target; they do not talk to a dialog listener, so the game never sees their buttons.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DemoFile.h"
#include "framework/widgets/Dialog.h"

class DemoJumpToTimeDialog : public Dialog {
public:
    static constexpr int32_t kOk = 1;
    static constexpr int32_t kCancel = 2;

    // The entry starts with `lastEntry`, all selected: typing replaces it.
    DemoJumpToTimeDialog(int32_t dialogId, const std::string& lastEntry);

    void KeyChar(char16_t character) override;
    void KeyDown(int32_t key) override;
    void ButtonRelease(int32_t id) override;

    // Ok: the entry is kept and ends the dialog.
    void Confirm();
    void Cancel();
    const std::string& Entry() const { return mEntry; }
    // kOk, kCancel, or 0 while open.
    int32_t Outcome() const { return mOutcome; }

private:
    void ShowEntry();

    std::string mEntry;
    bool mAllSelected = true;
    int32_t mOutcome = 0;
};

class DemoMarkerListDialog : public Dialog {
public:
    static constexpr int32_t kChosen = 1;
    static constexpr int32_t kClosed = 2;

    // The entries are the markers still ahead of updateCount.
    DemoMarkerListDialog(int32_t dialogId, const std::vector<DemoMarker>& markers, int32_t updateCount,
                         int32_t demoEndUpdate, int32_t frameTime);

    void Draw(Graphics* g) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseWheel(int32_t notches) override;
    void KeyDown(int32_t key) override;
    void ButtonRelease(int32_t id) override;

    // Chooses entry `index` (a double click on it); out of range does nothing.
    void Choose(size_t index);
    void Close();
    const std::vector<std::string>& Entries() const { return mEntries; }
    int32_t ChosenUpdate() const { return mChosenUpdate; }
    int32_t Outcome() const { return mOutcome; }

private:
    int32_t LineHeight();
    int32_t ListTop();

    std::vector<std::string> mEntries;
    std::vector<int32_t> mUpdates;  // each entry's marker update count
    size_t mFirstShown = 0;
    int32_t mChosenUpdate = 0;
    int32_t mOutcome = 0;
};
