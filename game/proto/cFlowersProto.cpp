/*
 * Fills the flower list from numbered INI sections and holds on to the pictures it fetched. Load
 * empties the object first, reads the main corner, then adds that corner to the place of each
 * flower. The pictures stay held until Unload, which the destructor and the next Load both run.
 */
#include "game/proto/cFlowersProto.h"

#include "game/proto/MinigameData.h"
#include "game/util/cImageCache.h"
#include "gui/data/IniRead.h"

namespace md = minigame_data;

cFlowersProto::~cFlowersProto() { Unload(); }

void cFlowersProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    mainX = md::ReadPosition(path, "main", "x");
    mainY = md::ReadPosition(path, "main", "y");
    mainImage = md::ReadImage(path, "main", "image");
    for (int32_t i = 0;; ++i) {
        const std::string section = std::to_string(i);
        if (IniReadString(path, section, "image").empty()) break;
        // Tested after the end check, so exactly 32 sections pass without a message. Sections left
        // out for want of a picture count towards the limit too.
        if (i >= kMaxFlowers) {
            md::Report(GetName(), "more than " + std::to_string(kMaxFlowers) + " flowers; the rest are left out");
            break;
        }
        cFlowerRecord record;
        record.image = md::ReadImage(path, section, "image");
        if (!md::HasCells(record.image)) {
            md::Report(GetName(), "flower [" + section + "] has no picture and is left out");
            // The record never reaches the list, so Unload would not find this picture.
            cImageCache::Release(record.image);
            continue;
        }
        record.close = md::ReadImage(path, section, "close");
        record.x = md::ReadPosition(path, section, "image_x") + mainX;
        record.y = md::ReadPosition(path, section, "image_y") + mainY;
        flowers.push_back(record);
    }
    if (flowers.empty()) md::Report(GetName(), "no flower to pick; the board will not open");
}

void cFlowersProto::Unload() {
    for (cFlowerRecord& record : flowers) {
        cImageCache::Release(record.image);
        cImageCache::Release(record.close);
    }
    // Dropping the records with their pointers keeps a second Unload from releasing them again.
    flowers.clear();
    cImageCache::Release(mainImage);
    mainImage = nullptr;
}
