/*
 * Reads the trophy entries and a hint picture from an ini file and holds the pictures until
 * Unload. Entries are numbered from 0 without gaps, and that number ties together the ini section,
 * the picture file names and the text key. Load builds these names through Numbered and
 * TrophyPicturePaths.
 */
#include "game/proto/cTrophyProto.h"

#include <cstdio>

#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "gui/data/ProfileRecords.h"
#include "gui/tables/TextTable.h"

namespace {

std::string Numbered(const char* format, int index) {
    // Holds 95 characters and the terminator; snprintf cuts off longer text. The format must take
    // exactly one int.
    char text[96];
    std::snprintf(text, sizeof text, format, index);
    return text;
}

}  // namespace

// Load relies on this order: photo, small, dimmed. Index 3 gives foto3.tga, foto3_sm.tga and
// foto3_sm_d.tga.
std::vector<std::string> TrophyPicturePaths(int index) {
    return {Numbered("data\\images\\trophy\\foto%d.tga", index), Numbered("data\\images\\trophy\\foto%d_sm.tga", index),
            Numbered("data\\images\\trophy\\foto%d_sm_d.tga", index)};
}

cTrophyProto::~cTrophyProto() { Unload(); }

void cTrophyProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    const std::string hint = IniReadString(path, "main", "hint");
    if (!hint.empty()) mHintImage = cImageCache::GetImage(hint);
    // A profile has one flag per trophy: entries beyond them could never be earned.
    for (int i = 0; i < kTrophyCount; ++i) {
        const std::string section = std::to_string(i);
        // Tested as text, because a number could not tell a missing x from a real position 0. The
        // first section without x ends the list, even if later ones exist.
        if (IniReadString(path, section, "x").empty()) break;
        cTrophyEntry entry;
        entry.x = static_cast<float>(IniReadInt(path, section, "x"));
        entry.y = static_cast<float>(IniReadInt(path, section, "y"));
        const std::vector<std::string> pictures = TrophyPicturePaths(i);
        entry.photo = cImageCache::GetImage(pictures[0]);
        entry.small = cImageCache::GetImage(pictures[1]);
        entry.dimmed = cImageCache::GetImage(pictures[2]);
        // The entry takes its size from one cell of the small picture; without that picture, width
        // and height keep their initial values.
        if (entry.small != nullptr) {
            entry.width = static_cast<float>(entry.small->GetCellWidth());
            entry.height = static_cast<float>(entry.small->GetCellHeight());
        }
        entry.text = GetTextByKey(Numbered("txtTrophy%d", i));
        mEntries.push_back(entry);
    }
}

void cTrophyProto::Unload() {
    for (cTrophyEntry& entry : mEntries) {
        cImageCache::Release(entry.photo);
        cImageCache::Release(entry.small);
        cImageCache::Release(entry.dimmed);
    }
    // Clearing the list drops the released pointers, so the destructor's Unload does not release
    // them a second time.
    mEntries.clear();
    cImageCache::Release(mHintImage);
    mHintImage = nullptr;
}
