#pragma once
// The colour of words written on the hints' light pictures: the tutorial's bubble and the
// plates of its labelled arrows, and the shop's recommendation tips. Thread rule: a constant.
#include "base/RgbaColor.h"

inline constexpr RgbaColor kHintWords(58, 38, 24);
