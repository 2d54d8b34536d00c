#pragma once
// A minigame's prototype, created by its type name in the prototype lists. TEMPORARY: the
// minigame's own loader replaces this plain prototype.
// "mini_origami", "mini_pelmen" and "mini_carver" share this class.
// Thread rule: built on the loading thread, then main thread only.
#include "game/proto/cGenericProto.h"

class cOrigamiProto : public cGenericProto {};
