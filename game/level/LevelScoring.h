#pragma once
// The score maths of a level, in single precision with results rounded to nearest (ties to
// even) as the game has always computed them. Thread rule: pure functions, any thread.

// A score gain after damping: above cap0 gains shrink with the square root of how far the level
// score is on the way to cap1, and reach 0 at cap1. cap0 or cap1 of 0 switches damping off.
int DampScoreGain(int gain, int levelScore, int cap0, int cap1);
// Extra points of a wish at chain step (1 = first of a chain): round(sqrt(step - 1) x score).
int ChainBonus(int step, int score);
