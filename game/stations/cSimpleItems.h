#pragma once
// Items that add nothing to cItem: the kitchen (its prototype's "waiter" slot is where the
// waiter fetches plates) and inert dummy items. Thread rule: main thread only.
#include "game/stations/cItem.h"

class cKitchen : public cItem {};
class cDummyItem : public cItem {};
