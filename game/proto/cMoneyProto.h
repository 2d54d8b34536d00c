#pragma once
// The money board's data ("mini_money"): the hook's two pictures (behind and in front of the
// coins) with their offsets from the hook position, and the field the coins fall through.
// The coins' animations are the common "money0" and "money1".
// Thread rule: built on the loading thread, then main thread only.
#include "game/proto/cGenericProto.h"

class MemoryImage;

class cMoneyProto : public cGenericProto {
public:
    ~cMoneyProto() override;
    // [hook_front] and [hook_back] x, y, image; [param] x0, y0, x1, y1.
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;

    float frontX = 0.0f, frontY = 0.0f;
    float backX = 0.0f, backY = 0.0f;
    MemoryImage* back = nullptr;
    MemoryImage* front = nullptr;
    // Coins appear at y0 with x in [x0, x1) and leave below y1.
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};
