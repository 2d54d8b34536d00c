// The customer's entry and the chain hand-over.
#include "game/actors/cCustomer.h"

void cCustomer::SetEntry(int seat, float pathFraction, int mirrored) {
    mSeat = seat;
    mEntryFraction = pathFraction;
    mEntryMirrored = mirrored;
}

bool cCustomer::ReceiveDish(int, int, int) { return true; }

void cCustomer::WishDone(cGameAction*) {}

void cCustomer::ReactBad() {}

void cCustomer::PruneDeadLinks() {
    if (mPartner && !mPartner->IsAlive()) mPartner = nullptr;
}
