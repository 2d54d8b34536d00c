#pragma once
// What the tutorial asks of the menu board: where its first ready, cooking or idle dish lies.
// The board tells the tutorial when it goes away (cTutorial::ForgetBoard).
// Thread rule: main thread only.
#include <cstdint>

class cTutorialDishBoard {
public:
    // False when there is no such dish; else true and the dish's centre in screen pixels.
    virtual bool FindReadyDish(int32_t& x, int32_t& y) const = 0;
    virtual bool FindCookingDish(int32_t& x, int32_t& y) const = 0;
    virtual bool FindIdleDish(int32_t& x, int32_t& y) const = 0;

protected:
    ~cTutorialDishBoard() = default;
};
