#include "game/stations/cTable.h"

int32_t cTable::FirstLeftoverAt(int32_t seat) const {
    if (seat < 0 || seat >= kTableSeats) return kNoLeftover;
    for (int32_t kind = 0; kind < kLeftoverKinds; ++kind) {
        if (mLeftovers[seat][kind] != 0) return kind;
    }
    return kNoLeftover;
}

void cTable::SetLeftover(int32_t seat, int32_t kind, bool on) {
    if (seat < 0 || seat >= kTableSeats || kind < 0 || kind >= kLeftoverKinds) return;
    mLeftovers[seat][kind] = on ? 1 : 0;
}
