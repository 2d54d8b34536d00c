#pragma once
// The widened forms (32-bit texels, palette planes) of the textures drawn lately, kept from one
// draw to the next: a picture drawn every frame is widened once, not once a draw. An entry is
// found by the contents stamps of the texture and its palette, which change whenever either
// may have changed, so a kept form always holds the texels the texture has now. Forms that can
// never be asked for again (their texture destroyed, or its texels changed since) are given back
// when a texture not kept is drawn, so textures of a screen left behind do not stay held.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/d3d/SoftwareRaster.h"

namespace platform {
class DisplaySurface;
}

namespace platform::d3d {

struct WidenedTextureKey {
    uint64_t surface = 0;  // the texture's contents stamp; 0: no texture
    uint64_t palette = 0;  // its palette's contents stamp; 0: none
    bool alphaPalette = false;  // palette entries keep their alpha
    uint32_t recolour = 0;  // entries' colour replaced by this one's low 24 bits where bit 24 is set
    bool operator==(const WidenedTextureKey&) const = default;
};

class WidenedTextureCache {
public:
    static constexpr std::size_t kEntries = 128;
    // Texels kept in all entries together beyond the one in use (32 MB).
    static constexpr int64_t kMostKeptTexels = int64_t{8} << 20;

    // The entry of `key`, with whatever forms were made for it before; a texture seen for the
    // first time takes the entry used least lately, its forms to be made again on demand.
    // `texture` (when given) is the surface whose contents stamp the key holds.
    WidenedTexture* For(const WidenedTextureKey& key, const std::shared_ptr<DisplaySurface>& texture = nullptr);
    // Texels held by all entries.
    int64_t KeptTexels() const;

private:
    struct Entry {
        WidenedTextureKey key;
        uint64_t lastUse = 0;
        WidenedTexture widened;
        std::weak_ptr<DisplaySurface> texture;  // empty when none was given
        bool tracked = false;                   // whether `texture` was given
    };
    void Trim(const Entry* keep);
    Entry* ReleaseOutdated(const WidenedTextureKey& key, const std::shared_ptr<DisplaySurface>& texture);

    std::vector<Entry> mEntries;
    uint64_t mClock = 0;
    Entry* mLast = nullptr;
};

}  // namespace platform::d3d
