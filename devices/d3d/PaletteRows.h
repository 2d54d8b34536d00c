#pragma once
// Rows of palette texels widened to 32-bit colours. The plain loop reads one entry per texel;
// where the processor has byte permutes over 64-byte vectors (AVX-512 VBMI) the entries are
// kept as four 256-byte planes, one per channel, and 64 texels are looked up at a time.
#include <cstdint>

namespace platform::d3d {

// The blue, green, red and alpha bytes of a palette's 256 entries, plane by plane.
struct PalettePlanes {
    alignas(64) uint8_t channel[4][256];
};

void MakePalettePlanes(const uint32_t* palette, PalettePlanes& out);
// The planes of the palette with every entry modulated by `tint` (each channel a·t / 255 as
// the device modulates a texel by its diffuse colour): what a one-to-one copy of a tinted
// palette texture reads.
void MakeTintedPalettePlanes(const uint32_t* palette, uint32_t tint, PalettePlanes& out);

// out[k] = palette[indices[k]] for k < n. `planes` holds the same palette split by channel,
// or is null (then the plain loop runs).
void WidenIndexedRow(uint32_t* out, const uint8_t* indices, int32_t n, const uint32_t* palette,
                     const PalettePlanes* planes);

// Palette texels of a row straight onto the frame: with `over`, each over dst as the row
// kernels' `over` draws it (alpha 255 copied, alpha 0 leaving dst, others blended), otherwise
// copied with alpha 255 as their `copy` does. Tests 64 texels' alpha before their colours are
// looked up. False, drawing nothing, where the vector lookups are not in use or `planes` is null.
bool DrawIndexedRow(uint32_t* dst, const uint8_t* indices, int32_t n, const PalettePlanes* planes, bool over);
// `rows` such rows in one call (frame rows `dstPitch` bytes apart, index rows `indexPitch`),
// as DrawIndexedRow draws each.
bool DrawIndexedRows(uint32_t* dst, int32_t dstPitch, const uint8_t* indices, int32_t indexPitch, int32_t n,
                     int32_t rows, const PalettePlanes* planes, bool over);

// Chooses the vector lookups (when the processor has them) or the plain loop; false, and no
// change, when the vectors are asked for and missing. Tests and benchmarks compare both.
bool UseIndexedVectors(bool vectors);
bool IndexedVectors();

}  // namespace platform::d3d
