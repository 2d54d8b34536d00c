// Level statistics.
#include "game/level/cLevelStats.h"

void cLevelStats::Reset(int customerKindCount) {
    *this = cLevelStats();
    // A negative count gives an empty list instead of a huge size.
    servedPerKind.assign(customerKindCount > 0 ? std::size_t(customerKindCount) : 0, 0);
}
