#pragma once
// The minigames' prototypes and the trophy list, created by their type names in the
// prototype lists. Each minigame brings its own loader; until then they keep their names.
// Thread rule: built on the loading thread, then main thread only.
#include "game/proto/cGenericProto.h"
#include "game/proto/cMenuProto.h"

class cFishtankProto : public cGenericProto {};
class cKaraokeProto : public cGenericProto {};
class cTeaProto : public cGenericProto {};
// "mini_origami", "mini_pelmen" and "mini_carver" share this class.
class cOrigamiProto : public cGenericProto {};
class cMoneyProto : public cGenericProto {};
class cFlowersProto : public cGenericProto {};
class cBlenderProto : public cGenericProto {};
class cPanProto : public cGenericProto {};
class cCookiesProto : public cGenericProto {};
class cShashlikProto : public cGenericProto {};
class cIcecreemProto : public cGenericProto {};
class cBentoProto : public cGenericProto {};
// The trophy list has a loader of its own.
#include "game/proto/cTrophyProto.h"
