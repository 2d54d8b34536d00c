#pragma once
// The minigames' prototypes and the trophy list, created by their type names in the
// prototype lists; each minigame's prototype lives in a file of its own.
// Thread rule: built on the loading thread, then main thread only.
#include "game/proto/cMenuProto.h"
#include "game/proto/cFishtankProto.h"
#include "game/proto/cKaraokeProto.h"
#include "game/proto/cTeaProto.h"
#include "game/proto/cOrigamiProto.h"
#include "game/proto/cMoneyProto.h"
#include "game/proto/cFlowersProto.h"
#include "game/proto/cBlenderProto.h"
#include "game/proto/cPanProto.h"
#include "game/proto/cCookiesProto.h"
#include "game/proto/cShashlikProto.h"
#include "game/proto/cIcecreemProto.h"
#include "game/proto/cBentoProto.h"
// The trophy list has a loader of its own.
#include "game/proto/cTrophyProto.h"
