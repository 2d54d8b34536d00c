#pragma once
// The karaoke board. The customer wants to sing one of four songs. A disk of four quarter
// sectors spins and slows down to a stop; the customer's portrait shows delight while the
// pointer rests on the wanted sector and dismay on any other. A wrong click only marks that
// sector; the right click ends the game.
// Thread rule: main thread only.
#include <cstdint>

#include "shell/minigames/CDialogMini.h"

class cKaraokeProto;

class CDialogKaraoke : public CDialogMini {
public:
    static constexpr int32_t kSectors = 4;
    static constexpr int32_t kNoSector = 4;

    CDialogKaraoke(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                   Widget* owner);

    void Update() override;
    void Draw(Graphics* g) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    bool IsFinished() override;

    // The sector under the point: 0..3, or kNoSector at the disk's centre or off the disk.
    int32_t SectorAt(float px, float py) const;
    float GetAngle() const { return mAngle; }
    uint32_t GetElapsed() const { return mElapsed; }
    int32_t GetWanted() const { return mWanted; }
    int32_t GetHovered() const { return mHovered; }
    int32_t GetClicked() const { return mClicked; }
    const cKaraokeProto* GetProto() const { return mKaraokeProto; }

private:
    // The first customer's portrait: delight over the wanted sector, dismay elsewhere.
    void MarkBySector(int32_t sector);

    uint32_t mElapsed = 0;
    float mAngle = 0.0f;  // radians, 0 <= angle < 2 pi
    int32_t mWanted = 0;
    int32_t mHovered = kNoSector;
    int32_t mClicked = kNoSector;
    cKaraokeProto* mKaraokeProto = nullptr;
    int32_t mPointerX = 0, mPointerY = 0;
};
