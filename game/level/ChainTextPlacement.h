#pragma once
// Where the HUD's chain panel writes the chain's word and its count ("x 12"): the count after
// the word, however wide the font draws them; where the two do not fit between the order
// picture (centred on x 330) and the panel's right edge, the word moves left.
#include <algorithm>

struct ChainTextPlacement {
    int wordX = 0;
    int countX = 0;
};

inline constexpr int kChainWordMinX = 352;
inline constexpr int kChainRight = 490;
// Columns between the word's advance and the count.
inline constexpr int kChainGap = 8;

// `wordWidth` and `countWidth` are the strings' advances in the panel's font.
inline ChainTextPlacement PlaceChainText(int wordWidth, int countWidth) {
    const int wordX = std::max(kChainWordMinX, std::min(395, kChainRight - wordWidth - kChainGap - countWidth));
    return {wordX, wordX + std::max(65, wordWidth + kChainGap)};
}
