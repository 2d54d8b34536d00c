#pragma once
// The trophy gallery: one thumbnail per trophy, earned ones in colour, the others dimmed.
// Pointing at a thumbnail shows its name in a bubble; clicking an earned one zooms its framed
// photo to the middle of the screen, and a click zooms it back. Opened for one trophy, it
// first records the trophy in the current profile and shows its photo at once. While a photo
// is shown the buttons are ignored; nothing is done once the dialog is closing.
// Thread rule: main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/screens/CBaseDialog.h"

// The trophy id that opens the plain gallery (no trophy just earned).
inline constexpr int32_t kTrophyGalleryOnly = 12;

class cTrophyProto;
struct cTrophyEntry;
class MemoryImage;

struct cTrophyThumb {
    int32_t hoverTime = 0;  // 0..100 ms
    int32_t index = 0;
    const cTrophyEntry* entry = nullptr;
    bool locked = false;
    bool hovered = false;
    bool pressed = false;
};

// A photo zooming in (state 1, 500 ms), its text fading in (2, 100 ms), shown (3, until a
// click), its text fading out (4, 100 ms), zooming back (5, 500 ms), gone (6).
struct cTrophyView {
    int32_t index = 0;
    int32_t state = 1;
    int32_t time = 0;
    float centreX = 512;
    float centreY = 300;
    float startX = 0;
    float startY = 0;
    float startW = 0;
    float startH = 0;
    std::u16string text;
};

class CDialogTrophy : public CBaseDialog {
public:
    // trophyId: the trophy just earned, or 12 for the gallery only. The trophy list is the
    // prototype "trophy" of the prototype database unless one is given (read from its file when
    // the database holds none).
    CDialogTrophy(const std::string& layoutName, int32_t dialogId, int32_t trophyId,
                  const cTrophyProto* proto = nullptr);
    ~CDialogTrophy() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDrag(int32_t x, int32_t y) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void OnClick(std::string objectName) override;

    const cTrophyView* GetView() const { return mView.get(); }
    int32_t GetTrophyId() const { return mTrophyId; }
    const std::vector<cTrophyThumb>& GetThumbs() const { return mThumbs; }
    int32_t GetHovered() const { return mHovered; }
    int32_t GetPressed() const { return mPressed; }

private:
    void StartView(int32_t index);
    int32_t ThumbAt(int32_t x, int32_t y) const;
    void DrawThumbs(Graphics* g, int32_t alpha);
    void DrawHints(Graphics* g, int32_t alpha);
    void DrawView(Graphics* g, int32_t alpha);

    std::unique_ptr<cTrophyView> mView;
    int32_t mTrophyId;
    const cTrophyProto* mProto;
    std::unique_ptr<cTrophyProto> mOwnProto;
    std::u16string mAnyKeyText;
    // The photo frame, held from the image cache while the dialog lives.
    MemoryImage* mFrame = nullptr;
    std::vector<cTrophyThumb> mThumbs;
    int32_t mHovered = -1;
    int32_t mPressed = -1;
};
