// The prototype classes by type name, an explicit table.
#include <cstring>

#include "game/proto/MinigameProtos.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cGenericProto.h"
#include "game/proto/cItemProto.h"
#include "game/proto/cWaiterProto.h"

namespace {

// Each class gets its own plain function, whose address fits the table below. The object is
// allocated with new and handed over as a raw pointer, so the receiver owns it.
template <typename T>
cGenericProto* Make() {
    return new T();
}

struct ProtoType {
    const char* name;
    cGenericProto* (*create)();
};

// Several names may share a class: "mini_origami", "mini_pelmen" and "mini_carver" all create a
// cOrigamiProto. A new prototype type needs a row here, or lists that name it get null.
const ProtoType kProtoTypes[] = {
    {"customer", &Make<cCustomerProto>},    {"waiter", &Make<cWaiterProto>},
    {"table", &Make<cTableProto>},          {"entrance", &Make<cEntranceProto>},
    {"plate", &Make<cPlateProto>},          {"item", &Make<cItemProto>},
    {"charge", &Make<cChargeProto>},        {"mini_fishtank", &Make<cFishtankProto>},
    {"mini_karaoke", &Make<cKaraokeProto>}, {"mini_tea", &Make<cTeaProto>},
    {"mini_menu", &Make<cMenuProto>},       {"mini_origami", &Make<cOrigamiProto>},
    {"mini_pelmen", &Make<cOrigamiProto>},  {"mini_carver", &Make<cOrigamiProto>},
    {"mini_money", &Make<cMoneyProto>},     {"mini_flowers", &Make<cFlowersProto>},
    {"mini_blender", &Make<cBlenderProto>}, {"mini_pan", &Make<cPanProto>},
    {"mini_cookies", &Make<cCookiesProto>}, {"mini_shashlik", &Make<cShashlikProto>},
    {"mini_icecreem", &Make<cIcecreemProto>}, {"mini_bento", &Make<cBentoProto>},
    {"trophy", &Make<cTrophyProto>},
};

}  // namespace

// Compares the text exactly, including letter case, and creates a new object on each successful
// call. An unknown name gives null, which the caller must handle.
cGenericProto* CreateProto(const std::string& typeName) {
    for (const ProtoType& type : kProtoTypes) {
        if (typeName == type.name) return type.create();
    }
    return nullptr;
}
