#pragma once
// An item that raises wishes (stations and tables). The wish behaviour comes with the
// stations; for now it is an item. Thread rule: main thread only.
#include "game/stations/cItem.h"

class cWantItem : public cItem {};
