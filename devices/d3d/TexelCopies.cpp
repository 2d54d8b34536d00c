/*
 * Draws a rectangle of texels onto the target one for one, through the active row kernels. 32-bit
 * texels go to the rectangle kernel in a single call. Palette indices first try the vector lookup,
 * and when it declines, each row is widened to 32 bits and then copied or blended. A separate
 * atomic flag records whether callers should take this path; the drawing itself does not consult
 * it.
 */
#include "devices/d3d/TexelCopies.h"

#include <atomic>
#include <vector>

#include "devices/d3d/SpanRows.h"

namespace platform::d3d {
namespace {
std::atomic<bool> gTexelCopies{true};
}  // namespace

void UseTexelCopies(bool on) { gTexelCopies.store(on, std::memory_order_relaxed); }
bool TexelCopiesInUse() { return gTexelCopies.load(std::memory_order_relaxed); }

void DrawTexelCopy(const TargetView& target, const TexelCopySource& source, const TexelCopyRect& rect, uint32_t tint,
                   BlendKind blend) {
    const int32_t n = rect.x1 - rect.x0, rows = rect.y1 - rect.y0;
    if (n <= 0 || rows <= 0) return;
    // The pitch counts bytes, so the row offset is added before the cast and x0 after it, in whole
    // pixels: x0 = 3 moves 12 bytes.
    auto* dst = reinterpret_cast<uint32_t*>(target.pixels + static_cast<size_t>(rect.y0) * target.pitch) + rect.x0;
    const uint8_t* row = source.pixels + static_cast<size_t>(rect.v) * source.pitch;
    const bool tinted = tint != 0xFFFFFFFF;
    const SpanRowKernels& kernels = ActiveSpanRows();
    if (source.format == kTexel8888) {
        const int32_t mode = blend == kBlendOff ? kRowCopy : tinted ? kRowTintedOver : kRowOver;
        kernels.rect(dst, target.pitch, reinterpret_cast<const uint32_t*>(row) + rect.u, source.pitch, n, rows,
                     tinted ? tint : 0xFFFFFFFF, mode);
        return;
    }
    // No tint is passed here, so the planes must already include it; the fallback below uses the
    // plain palette and tints in the kernels.
    if (DrawIndexedRows(dst, target.pitch, row + rect.u, source.pitch, n, rows, source.planes, blend == kBlendAlpha))
        return;
    // Without the vector lookups: each row's texels looked up, then the row kernel.
    thread_local std::vector<uint32_t> texels;
    // Kept per thread, so later draws reuse the capacity and concurrent draws do not share a row.
    texels.resize(static_cast<size_t>(n));
    for (int32_t y = 0; y < rows; ++y, row += source.pitch) {
        WidenIndexedRow(texels.data(), row + rect.u, n, source.palette, nullptr);
        auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<size_t>(y) * target.pitch);
        if (blend == kBlendOff)
            kernels.copy(out, texels.data(), n, tinted ? tint : 0xFFFFFFFF);
        else if (tinted)
            kernels.tintedOver(out, texels.data(), n, tint);
        else
            kernels.over(out, texels.data(), n);
    }
}

}  // namespace platform::d3d
