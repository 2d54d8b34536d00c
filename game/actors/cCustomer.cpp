// The customer's entry and the chain hand-over.
#include "game/actors/cCustomer.h"

void cCustomer::SetEntry(int seat, float pathFraction, int mirrored) {
    mSeat = seat;
    mEntryFraction = pathFraction;
    mEntryMirrored = mirrored;
}

void cCustomer::ReceiveDish(int, int, int) {}

void cCustomer::PruneDeadLinks() {
    if (mPartner && !mPartner->IsAlive()) mPartner = nullptr;
}
