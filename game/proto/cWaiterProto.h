#pragma once
// The waiter's prototype: its animation sets by action and direction. The animation loader
// comes with the waiter; for now the prototype keeps its name only.
// Thread rule: built on the loading thread, then main thread only.
#include "game/proto/cGenericProto.h"

class cWaiterProto : public cGenericProto {};
