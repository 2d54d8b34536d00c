#pragma once
// A station holding portions that the waiter takes and recharges. The charge behaviour comes
// with the stations; for now it is an item that raises no wishes. Thread rule: main thread only.
#include "game/stations/cWantItem.h"

class cChargeItem : public cWantItem {};
