// System-font text laid onto a surface image's surface.
#include <algorithm>

#include "graphics/d3d/D3DInterface.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/SurfaceKernels.h"

void DDImage::DrawTextCoverage(const uint8_t* coverage, int32_t pitch, int32_t x, int32_t y,
                               int32_t width, int32_t height, const RgbaColor& color,
                               const IntRect& clip) {
    if (coverage == nullptr || width <= 0 || height <= 0 || mDDInterface == nullptr) return;
    if (GetSurface() == nullptr) return;
    // The text must lie on top of what the 3D device has not yet drawn.
    if (UsesD3D() && mDDInterface->mD3DInterface) mDDInterface->mD3DInterface->Flush();

    // Text is not a software kernel: it reaches surfaces that the kernels never lock (a 3D
    // target), so it locks the surface itself unless the image holds it locked already.
    platform::DDSurfaceDesc ownLock;
    const bool heldLocked = mLockCount > 0;
    if (!heldLocked && platform::Failed(mSurface->Lock(nullptr, &ownLock, platform::DDLOCK_WAIT)))
        return;
    const SurfacePixels s(heldLocked ? mLockedSurfaceDesc : ownLock, *mDDInterface);

    const IntRect area = IntRect(x, y, width, height).Intersection(clip).Intersection(
        IntRect(0, 0, s.width, s.height));
    uint32_t ink[3];
    for (int c = 0; c < 3; ++c) ink[c] = SurfacePixels::Channel(color, c);
    for (int32_t py = area.y; py < area.y + area.height; ++py) {
        const uint8_t* row = coverage + static_cast<ptrdiff_t>(py - y) * pitch;
        for (int32_t px = area.x; px < area.x + area.width; ++px) {
            const uint32_t q = row[px - x];
            if (q == 0) continue;
            const uint32_t d = s.Get(px, py);
            uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                // Mixed at 8 bits per channel, so that the channel comes back unchanged where
                // the coverage is 0 and is the colour's own where it is 255.
                const int32_t lost = 8 - s.bits[c];
                const uint32_t below = ((d & s.m[c]) >> s.sh[c]) << lost;
                const uint32_t mixed = (below * (255 - q) + ink[c] * q + 127) / 255;
                out |= ((mixed >> lost) << s.sh[c]) & s.m[c];
            }
            s.Put(px, py, out);
        }
    }

    if (!heldLocked) mSurface->Unlock(nullptr);
    // The surface is now the only valid picture.
    DeleteAllNonSurfaceData();
}
