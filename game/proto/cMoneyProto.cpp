/*
 * Reads the hook's offsets and pictures and the bounds of the coin field from an INI file,
 * releasing the pictures of an earlier load first.
 */
#include "game/proto/cMoneyProto.h"

#include "game/proto/MinigameData.h"
#include "game/util/cImageCache.h"

namespace {

using minigame_data::ReadFloat;
using minigame_data::ReadImage;

}  // namespace

cMoneyProto::~cMoneyProto() { Unload(); }

void cMoneyProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    frontX = ReadFloat(path, "hook_front", "x");
    frontY = ReadFloat(path, "hook_front", "y");
    backX = ReadFloat(path, "hook_back", "x");
    backY = ReadFloat(path, "hook_back", "y");
    back = ReadImage(path, "hook_back", "image");
    front = ReadImage(path, "hook_front", "image");
    x0 = ReadFloat(path, "param", "x0");
    y0 = ReadFloat(path, "param", "y0");
    x1 = ReadFloat(path, "param", "x1");
    y1 = ReadFloat(path, "param", "y1");
}

void cMoneyProto::Unload() {
    cImageCache::Release(back);
    cImageCache::Release(front);
    // Nulled so that the next Load or the destructor, which both call Unload again, does not
    // release the same pictures twice. Offsets and field bounds keep their values.
    back = front = nullptr;
}
