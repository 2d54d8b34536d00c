// Score damping and chain bonuses.
#include "game/level/LevelScoring.h"

#include <cmath>

// Shrinks gains as the level score grows and raises them along a chain.
int DampScoreGain(int gain, int levelScore, int cap0, int cap1) {
    if (gain <= 0 || cap0 <= 0 || cap1 <= 0 || levelScore <= cap0) return gain;
    if (levelScore >= cap1) return 0;
    // With caps 1000 and 2000, a level score of 1250 gives share 0.25, so a gain of 100 becomes
    // 50.
    const float share = float(levelScore - cap0) / float(cap1 - cap0);
    return int(std::nearbyintf((1.0f - std::sqrt(share)) * float(gain)));
}

int ChainBonus(int step, int score) {
    if (step <= 1) return 0;
    return int(std::nearbyintf(std::sqrt(float(step - 1)) * float(score)));
}
