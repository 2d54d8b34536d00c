#pragma once
// A minigame's prototype, created by its type name in the prototype lists. TEMPORARY: the
// minigame's own loader replaces this plain prototype.
// Thread rule: built on the loading thread, then main thread only.
#include "game/proto/cGenericProto.h"

class cPanProto : public cGenericProto {};
