/*
 * Reads the description of one animation from an ini section and holds a cached image for it. Most
 * whole numbers fall back to the [default] section, while the image name and the polygon come from
 * the section alone. Loading, move assignment and ReleaseImage all handle the same image
 * reference, which one definition holds at a time. LoadForAction builds the section name from an
 * action index and a suffix and fills that entry of an array.
 */
#include "game/anim/cAnimDef.h"

#include <utility>

#include "game/util/GameUtils.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"

// The index is the action number and the text is the first part of its section name, so changing
// the order makes actions load other sections.
const char* const CustomerActionNames[kCustomerActionCount] = {
    "stay_idle", "stay_move", "stay_dance", "idle0",        "idle1",     "idle2",
    "idle3",     "idle4",     "idle5",      "idle1_in",     "good_in",   "good",
    "evil_in",   "evil",      "very_good_in", "very_good",  "very_evil_in", "very_evil",
    "eat",       "drink",     "call",       "menu",         "ice_creem_in", "ice_creem",
    "phone_in",  "phone",     "notebook",   "book"};

namespace {

constexpr const char* kDefaultSection = "default";

// An int key whose empty (or missing) value falls back to the same key of [default].
int ReadIntOrDefault(const std::string& file, const std::string& section, const std::string& key) {
    // Only an empty value falls back. A written 0 is kept, so a section can override a default
    // with zero.
    if (IniReadString(file, section, key).empty()) return IniReadInt(file, kDefaultSection, key);
    return IniReadInt(file, section, key);
}

int16_t ReadInt16(const std::string& file, const std::string& section, const std::string& key) {
    return static_cast<int16_t>(ReadIntOrDefault(file, section, key));
}

}  // namespace

// The assignment releases this object's image first, so image must already be null from its
// initialiser here.
cAnimDef::cAnimDef(cAnimDef&& other) noexcept { *this = std::move(other); }

cAnimDef& cAnimDef::operator=(cAnimDef&& other) noexcept {
    // Without this check a self-move would release the image and then lose the pointer.
    if (this == &other) return *this;
    ReleaseImage();
    frames = other.frames;
    duration = other.duration;
    image = other.image;
    // The reference changes hands here; leaving it in other would release the same image twice.
    other.image = nullptr;
    spriteOffset = other.spriteOffset;
    flipOffset = other.flipOffset;
    boxPos = other.boxPos;
    boxSize = other.boxSize;
    reverse = other.reverse;
    for (int i = 0; i < kPolygonPoints; ++i) polygon[i] = other.polygon[i];
    return *this;
}

void cAnimDef::LoadFromIni(const std::string& file, const std::string& section) {
    // Gives back the image of an earlier load before the pointer is replaced.
    ReleaseImage();
    const std::string name = IniReadString(file, section, "name");
    image = name.empty() ? nullptr : cImageCache::GetImage(name);
    frames = static_cast<uint16_t>(ReadIntOrDefault(file, section, "frames"));
    // The ini time is divided by 10 to get the cursor's ticks, so 1250 becomes 125 and anything
    // below 10 becomes 0.
    duration = static_cast<uint16_t>(ReadIntOrDefault(file, section, "time") / 10);
    // Has to precede the box defaults below, which take the size of one cell and not of the whole
    // strip.
    if (frames != 0 && image != nullptr) SetImageCellCount(image, frames);

    boxPos = {ReadInt16(file, section, "bbx"), ReadInt16(file, section, "bby")};
    boxSize = {ReadInt16(file, section, "bbxs"), ReadInt16(file, section, "bbys")};
    if (image != nullptr) {
        // A size of 0 means the cell's own size; without an image it stays 0.
        if (boxSize.x == 0) boxSize.x = static_cast<int16_t>(image->GetCellWidth());
        if (boxSize.y == 0) boxSize.y = static_cast<int16_t>(image->GetCellHeight());
    }
    spriteOffset = {ReadInt16(file, section, "sprx"), ReadInt16(file, section, "spry")};
    flipOffset = {ReadInt16(file, section, "flip_dx"), ReadInt16(file, section, "flip_dy")};
    reverse = static_cast<uint8_t>(ReadIntOrDefault(file, section, "reverse"));
    for (int i = 0; i < kPolygonPoints; ++i) {
        polygon[i].x = IniReadFloat(file, section, "bx" + std::to_string(i));
        polygon[i].y = IniReadFloat(file, section, "by" + std::to_string(i));
    }
}

void cAnimDef::LoadForAction(cAnimDef* defs, const std::string& file, const std::string& suffix,
                             int i) {
    if (defs == nullptr || i < 0 || i >= kCustomerActionCount) return;
    // Index 3 with suffix "1" reads the section "idle0_1".
    defs[i].LoadFromIni(file, std::string(CustomerActionNames[i]) + "_" + suffix);
}

void cAnimDef::ReleaseImage() {
    cImageCache::Release(image);
    // Cleared so that a second call does not release the same image again.
    image = nullptr;
}

int32_t cAnimDef::CellWidth() const { return image != nullptr ? image->GetCellWidth() : 0; }
int32_t cAnimDef::CellHeight() const { return image != nullptr ? image->GetCellHeight() : 0; }
