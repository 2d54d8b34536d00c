#include "tests/shell/players/CasualHand.h"

namespace level_player {

namespace {

// Keeps the hand's sequence apart from anything else seeded with the game's seed.
constexpr uint32_t kHandSeedMix = 0x6C8E9CF5u;

}  // namespace

CasualHand::CasualHand(uint32_t gameSeed) : mRandom(gameSeed ^ kHandSeedMix) {}

int CasualHand::ReactionUpdates() { return kFastestReaction + Below(kSlowestReaction - kFastestReaction + 1); }

bool CasualHand::OneIn::Next(CasualHand& hand) {
    if (mPlace == 0) mAt = hand.Below(mSize);
    const bool hit = mPlace == mAt;
    mPlace = (mPlace + 1) % mSize;
    return hit;
}

}  // namespace level_player
