#include "game/proto/cMoneyProto.h"

#include <cmath>

#include "game/util/cImageCache.h"
#include "gui/data/IniRead.h"

namespace {

MemoryImage* ReadImage(const std::string& path, const char* section) {
    const std::string file = IniReadString(path, section, "image");
    return file.empty() ? nullptr : cImageCache::GetImage(file);
}

// Not a number, or beyond any screen: 0.
float ReadPlace(const std::string& path, const char* section, const char* key) {
    const float value = IniReadFloat(path, section, key);
    return std::isfinite(value) && std::fabs(value) <= 100000.0f ? value : 0.0f;
}

}  // namespace

cMoneyProto::~cMoneyProto() { Unload(); }

void cMoneyProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    frontX = ReadPlace(path, "hook_front", "x");
    frontY = ReadPlace(path, "hook_front", "y");
    backX = ReadPlace(path, "hook_back", "x");
    backY = ReadPlace(path, "hook_back", "y");
    back = ReadImage(path, "hook_back");
    front = ReadImage(path, "hook_front");
    x0 = ReadPlace(path, "param", "x0");
    y0 = ReadPlace(path, "param", "y0");
    x1 = ReadPlace(path, "param", "x1");
    y1 = ReadPlace(path, "param", "y1");
}

void cMoneyProto::Unload() {
    cImageCache::Release(back);
    cImageCache::Release(front);
    back = front = nullptr;
}
