// The four episode catalogues.
#include "game/shop/cUpgradeCatalog.h"

#include <algorithm>

cUpgradeCatalog& UpgradeCatalog(int episode) {
    static cUpgradeCatalog catalogues[4];
    return catalogues[std::clamp(episode, 0, 3)];
}
