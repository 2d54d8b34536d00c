/*
 * Reads the ice cream board's places, pictures and arrow period from fixed INI sections into
 * public fields. Load gives back the pictures of an earlier load before it fetches new ones. The
 * numbers outlive Unload and are overwritten by the next Load.
 */
#include "game/proto/cIcecreemProto.h"

#include <algorithm>

#include "game/proto/MinigameData.h"
#include "game/util/GameUtils.h"
#include "game/util/cImageCache.h"
#include "gui/data/IniRead.h"

namespace {

using minigame_data::ReadImage;

float ReadInt(const std::string& path, const char* section, const char* key) {
    return float(IniReadInt(path, section, key));
}

}  // namespace

cIcecreemProto::~cIcecreemProto() { Unload(); }

void cIcecreemProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    for (int32_t i = 0; i < kColours; ++i) {
        // The index ties kColourSections to colours: entry 0 is brown and entry 3 green, so
        // reordering the names reorders the stations.
        const char* section = kColourSections[i];
        cIceColour& colour = colours[size_t(i)];
        colour.icon = ReadImage(path, section, "icon");
        colour.ball = ReadImage(path, section, "ball");
        colour.x = ReadInt(path, section, "x");
        colour.y = ReadInt(path, section, "y");
        colour.pos = IniReadInt(path, section, "pos");
    }
    back = ReadImage(path, "back", "image");
    shell = ReadImage(path, "shell", "image");
    shellX = ReadInt(path, "shell", "x");
    shellY = ReadInt(path, "shell", "y");
    ballX = ReadInt(path, "ball", "x");
    ballY = ReadInt(path, "ball", "y");
    iconX = ReadInt(path, "icon", "x");
    iconY = ReadInt(path, "icon", "y");
    buttonX = ReadInt(path, "button", "x");
    buttonY = ReadInt(path, "button", "y");
    // The picture holds the idle, lit and pressed states, so it is divided into three cells before
    // it is stored.
    button = SetImageCellCount(ReadImage(path, "button", "image"), kButtonCells);
    cloud = ReadImage(path, "cloud", "image");
    cloudX = ReadInt(path, "cloud", "x");
    cloudY = ReadInt(path, "cloud", "y");
    cloudCx = ReadInt(path, "cloud", "cx");
    cloudCy = ReadInt(path, "cloud", "cy");
    bar = ReadImage(path, "bar", "image");
    barX = ReadInt(path, "bar", "x");
    barY = ReadInt(path, "bar", "y");
    barCx = ReadInt(path, "bar", "cx");
    barCy = ReadInt(path, "bar", "cy");
    arrow = ReadImage(path, "arrow", "image");
    // A period of 0 becomes 10, while 1500 stays 1500.
    arrowPeriod = std::max(IniReadInt(path, "arrow", "period"), kMinArrowPeriod);
}

void cIcecreemProto::Unload() {
    for (cIceColour& colour : colours) {
        cImageCache::Release(colour.icon);
        cImageCache::Release(colour.ball);
        colour.icon = nullptr;
        colour.ball = nullptr;
    }
    // The list holds the addresses of the members, so the null lands in the fields themselves and
    // a later Unload does not release the same pictures twice.
    for (MemoryImage** image : {&back, &shell, &button, &cloud, &bar, &arrow}) {
        cImageCache::Release(*image);
        *image = nullptr;
    }
}
