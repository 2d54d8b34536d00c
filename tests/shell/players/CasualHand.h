#pragma once
// The casual player's own dice: how long it takes to react to what it sees, which clicks land
// a little off target, which answers in a minigame are wrong and which coins it catches. Its
// generator is its own, seeded from the game's seed: nothing it draws moves the game's
// generators, so where the casual and the expert style give the game the same input, the game
// draws the same numbers.
// Rates are kept exactly over short runs: of every six answers one is wrong, of every five
// coins one falls, of every ten clicks one misses, each at a place in its run the dice choose.
#include <cstdint>

#include "base/Random.h"

namespace level_player {

class CasualHand {
public:
    // Reaction times, in 10 ms updates: 0.5 to 1.2 s.
    static constexpr int kFastestReaction = 50;
    static constexpr int kSlowestReaction = 120;
    static constexpr int kAnswersPerWrong = 6;
    static constexpr int kCoinsPerFallen = 5;
    static constexpr int kClicksPerMiss = 10;

    explicit CasualHand(uint32_t gameSeed);

    // The updates between seeing something and acting on it.
    int ReactionUpdates();
    // Whether the next answer in a minigame is wrong.
    bool AnswersWrong() { return mWrong.Next(*this); }
    // Whether the next coin the player sees is let fall.
    bool LetsCoinFall() { return mFallen.Next(*this); }
    // Whether the next click in the restaurant lands beside its target.
    bool MissesClick() { return mMissed.Next(*this); }
    // A number to choose among alternatives with.
    uint32_t Pick() { return mRandom.Next(); }
    // A number in 0 .. n-1 (0 for n below 1).
    int Below(int n) { return n < 1 ? 0 : int(mRandom.Next() % uint32_t(n)); }

private:
    // One event in every `size`, at a place in each run of `size` that the dice choose.
    class OneIn {
    public:
        explicit OneIn(int size) : mSize(size) {}
        bool Next(CasualHand& hand);

    private:
        int mSize;
        int mPlace = 0;
        int mAt = -1;
    };

    MersenneTwister mRandom;
    OneIn mWrong{kAnswersPerWrong};
    OneIn mFallen{kCoinsPerFallen};
    OneIn mMissed{kClicksPerMiss};
};

}  // namespace level_player
