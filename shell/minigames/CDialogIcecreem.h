#pragma once
// The ice cream board. The customer wants a scoop of one colour, shown in a thought cloud.
// Four stations (brown, red, yellow, green) stand side by side; an arrow swings to and fro
// under a bar, and the colour band it points at lights the matching station. One click
// anywhere stops it: the lit station serves its scoop, and the game is won when that is the
// wanted colour.
// Thread rule: main thread only.
#include <array>
#include <cstdint>

#include "shell/minigames/CDialogMini.h"

class CDialogIcecreem;
class cIcecreemProto;

// One station; station i serves colour i.
struct cIceStation {
    enum State : int32_t { kIdle = 0, kScooping = 1, kServed = 2 };
    // The scoop takes this long to appear.
    static constexpr uint32_t kScoopMs = 250;

    int32_t colour = 0;
    float x = 0.0f, y = 0.0f;
    CDialogIcecreem* dialog = nullptr;
    bool lit = false;
    bool pressed = false;
    uint32_t timer = 0;
    int32_t state = kIdle;
};

class CDialogIcecreem : public CDialogMini {
public:
    static constexpr int32_t kStations = 4;
    static constexpr int32_t kRightReward = 20;
    enum Result : int32_t { kWrong = -1, kPlaying = 0, kRight = 1 };

    CDialogIcecreem(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                    Widget* owner);
    ~CDialogIcecreem() override;

    void DrawCustomers(Graphics* g) override;
    bool IsFinished() override;
    bool IsLastMoveDone() override;
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;

    // The arrow's distance from the bar's left end, 0 .. the bar's width.
    float ArrowOffset() const;
    // The colour whose band holds the offset: the first with offset < its upper end, else the
    // last.
    int32_t BandAt(float offset) const;
    int32_t GetLitColour() const { return mLit; }
    int32_t GetWantedColour() const { return mWanted; }
    int32_t GetResult() const { return mResult; }
    const std::array<cIceStation, kStations>& GetStations() const { return mStations; }
    const cIcecreemProto* GetProto() const { return mIceProto; }

private:
    void DrawStation(Graphics* g, const cIceStation& station, int32_t alpha) const;

    cIcecreemProto* mIceProto = nullptr;
    std::array<cIceStation, kStations> mStations;
    int32_t mLit = 0;
    int32_t mWanted = 0;
    int32_t mResult = kPlaying;
    uint32_t mSwingTimer = 0;
    MemoryImage* mCharBack = nullptr;
};
