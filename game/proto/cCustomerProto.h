#pragma once
// A customer kind's prototype (the base path of its "_stay", "_body" and "_foot" files). The
// animation loader comes with the customers; for now the prototype keeps its name only.
// Thread rule: built on the loading thread, then main thread only.
#include "game/proto/cGenericProto.h"

class cCustomerProto : public cGenericProto {};
