#pragma once
// TEMPORARY: the minigames whose games are not built yet open this board, so that a
// customer's wish can still be answered: it shows the customers and a note, and the first
// click on it ends the game with a middling grade (2, no tip). Each minigame's own class
// replaces it under the same name.
// Thread rule: main thread only.
#include "shell/minigames/CDialogMini.h"

class CDialogMiniStandIn : public CDialogMini {
public:
    static constexpr int32_t kMiddlingGrade = 2;

    CDialogMiniStandIn(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                       Widget* owner);

    bool IsFinished() override { return mPlayed; }
    void DrawGame(Graphics* g) override;
    void OnMouseUp(int32_t x, int32_t y, int32_t clickCount) override;

private:
    bool mPlayed = false;
};

