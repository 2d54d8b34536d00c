/*
 * Maps a destination format and five feature switches to a triangle-filling function through a
 * 128-slot table built at compile time. A slot number holds the features in bits 0-4 and the
 * format block in bits 5-6. SpanTableIndex packs it at run time and the span_table_detail helpers
 * unpack it while the table is built, so both sides must agree on the layout. Several slots can
 * share one function, because switches that make no difference are dropped before a member is
 * chosen. InitSpanFunctionTable has to run before DispatchSpanFunction, or the lookup finds null
 * and nothing is drawn.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "raster/SpanFunctions.h"
#include "raster/SpanTypes.h"

namespace span_table_detail {

// A row uses five bits and so is at most 31, which keeps this marker from matching a real feature
// set.
constexpr uint32_t kDrawNothing = 0xffffffffu;

// Reads the format block back out of a slot: for slot 93 (0x5d), 93 >> 5 is 2, and entry 2 is 565.
constexpr uint32_t SlotFormat(uint32_t slot) {
    // The order must mirror the bits SpanTableIndex sets: none for 8888, 0x20 for 888, 0x40 for
    // 565, 0x60 for 555. Swapping two entries would still compile but draw with the wrong pixel
    // layout.
    constexpr uint32_t formats[4] = {kSpanFormat8888, kSpanFormat888, kSpanFormat565, kSpanFormat555};
    return formats[(slot >> 5) & 3];
}

// The feature bits of the member that serves a slot: untextured rows ignore blend and
// bilinear, and untextured rows without vertex colours draw nothing.
constexpr uint32_t SlotFeatures(uint32_t slot) {
    const uint32_t row = slot & 31;
    // All five bits count for a textured row, so its features are the row unchanged.
    if (row & SPAN_TEXTURED) return row;
    // Rows 0-3 and 8-11 end here, even when the tint bit is set.
    if (!(row & SPAN_VERTEX_COLORS)) return kDrawNothing;
    // Rows 4, 5, 12 and 13 become 4, and rows 6, 7, 14 and 15 become 6, so four slots of a block
    // share each function.
    return row & (SPAN_VERTEX_COLORS | SPAN_TINT);
}

// 0x8888 has no plain opaque textured members: those write alpha 0xff as 0x888's do.
constexpr uint32_t SlotMemberFormat(uint32_t slot) {
    const uint32_t features = SlotFeatures(slot);
    // Masking out bilinear lets one test catch rows 16 and 17. Blend, vertex colours or tint leave
    // another bit set, so row 24 (textured and blended) keeps the 8888 format.
    const bool plainTextured = (features & ~uint32_t{SPAN_BILINEAR}) == SPAN_TEXTURED;
    // Slots 16 and 17 thus hold the same pointers as 48 and 49 in the 888 block.
    if (SlotFormat(slot) == kSpanFormat8888 && plainTextured) return kSpanFormat888;
    return SlotFormat(slot);
}

// Turns a slot into a function pointer. The slot is a template parameter because its format and
// features become template arguments of TriSpanMember, which must be constants.
template <uint32_t kSlot>
constexpr SpanFunction SlotFunction() {
    constexpr uint32_t features = SlotFeatures(kSlot);
    // This has to be if constexpr: the untaken side is not instantiated, so TriSpanMember is never
    // given kDrawNothing as a feature set.
    if constexpr (features == kDrawNothing) {
        return &DrawNothingSpan;
    } else {
        return &TriSpanMember<SlotMemberFormat(kSlot), features>;
    }
}

// Expands the slot numbers in order, so element i of the array is the function for slot i. The
// sequence is as long as the table, which leaves no null entry.
template <std::size_t... kSlots>
constexpr std::array<SpanFunction, kSpanTableSize> BuildSpanTable(std::index_sequence<kSlots...>) {
    return {{SlotFunction<static_cast<uint32_t>(kSlots)>()...}};
}

}  // namespace span_table_detail

// What InitSpanFunctionTable stores, slot by slot, fixed at compile time.
inline constexpr std::array<SpanFunction, kSpanTableSize> kSpanTableContents =
    span_table_detail::BuildSpanTable(std::make_index_sequence<kSpanTableSize>{});

// The table that DispatchSpanFunction reads: all null until InitSpanFunctionTable.
const std::array<SpanFunction, kSpanTableSize>& SpanFunctionTable();

// Table index of a format code and feature switches; unknown formats use the 0x8888 block.
constexpr uint32_t SpanTableIndex(bool textured, bool vertexColors, bool tinted, bool blend, uint32_t format,
                                  bool bilinear) {
    // The parameters are not in bit order and five of them are bools, so swapped arguments compile
    // silently. Textured with bilinear gives 0x10 | 0x01 = 0x11; with format 565 the index becomes
    // 0x51, or 81.
    uint32_t index = (textured ? SPAN_TEXTURED : 0u) | (blend ? SPAN_BLEND : 0u) |
                     (vertexColors ? SPAN_VERTEX_COLORS : 0u) | (tinted ? SPAN_TINT : 0u) |
                     (bilinear ? SPAN_BILINEAR : 0u);
    // The format bits lie above the five feature bits, so the highest index is 0x1f | 0x60 = 127,
    // the last slot.
    if (format == kSpanFormat888) index |= 0x20;
    if (format == kSpanFormat565) index |= 0x40;
    if (format == kSpanFormat555) index |= 0x60;
    return index;
}

// Picks the slot and calls its span function; a null slot draws nothing.
void DispatchSpanFunction(bool textured, bool vertexColors, bool tinted, bool blend, const FixedVertex* vertices,
                          void* destBits, uint32_t destPitch, const SpanTextureInfo* texture, const SpanTint* tint,
                          uint32_t format, bool bilinear);

// The members under their names: format, then T textured, B blend, V vertex colours,
// C tint, L bilinear.
template <uint32_t kFormat, uint32_t kFeatures>
inline constexpr SpanFunction kSpanMember = &TriSpanMember<kFormat, kFeatures>;

namespace span_names {
// The nested namespace keeps these one-letter names out of the global scope of each file that
// includes the header. They are bits to be joined with |: T | B | V | L is 0x1d, row 29.
constexpr uint32_t T = SPAN_TEXTURED, B = SPAN_BLEND, V = SPAN_VERTEX_COLORS, C = SPAN_TINT, L = SPAN_BILINEAR;
constexpr uint32_t F8888 = kSpanFormat8888, F888 = kSpanFormat888, F565 = kSpanFormat565, F555 = kSpanFormat555;
}  // namespace span_names

// clang-format off
inline constexpr SpanFunction TriSpan8888_V     = kSpanMember<span_names::F8888, span_names::V>;
// Untextured names serve four slots each, since blend and bilinear are dropped: this one fills 6,
// 7, 14 and 15.
inline constexpr SpanFunction TriSpan8888_VC    = kSpanMember<span_names::F8888, span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan888_V      = kSpanMember<span_names::F888, span_names::V>;
inline constexpr SpanFunction TriSpan888_VC     = kSpanMember<span_names::F888, span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan565_V      = kSpanMember<span_names::F565, span_names::V>;
inline constexpr SpanFunction TriSpan565_VC     = kSpanMember<span_names::F565, span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan555_V      = kSpanMember<span_names::F555, span_names::V>;
inline constexpr SpanFunction TriSpan555_VC     = kSpanMember<span_names::F555, span_names::V | span_names::C>;
// The 8888 block has no T or TL name because SlotMemberFormat sends those two slots to the 888
// members. A textured name's slot is its block start plus its feature bits: TC is 0x10 | 0x02,
// slot 18.
inline constexpr SpanFunction TriSpan8888_TC = kSpanMember<span_names::F8888, span_names::T | span_names::C>;
inline constexpr SpanFunction TriSpan8888_TCL = kSpanMember<span_names::F8888, span_names::T | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan8888_TV = kSpanMember<span_names::F8888, span_names::T | span_names::V>;
inline constexpr SpanFunction TriSpan8888_TVL = kSpanMember<span_names::F8888, span_names::T | span_names::V | span_names::L>;
inline constexpr SpanFunction TriSpan8888_TVC = kSpanMember<span_names::F8888, span_names::T | span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan8888_TVCL = kSpanMember<span_names::F8888, span_names::T | span_names::V | span_names::C | span_names::L>;
// Blended 8888 members are separate from the 888 ones even without vertex colours or tint; this is
// slot 24.
inline constexpr SpanFunction TriSpan8888_TB = kSpanMember<span_names::F8888, span_names::T | span_names::B>;
inline constexpr SpanFunction TriSpan8888_TBL = kSpanMember<span_names::F8888, span_names::T | span_names::B | span_names::L>;
inline constexpr SpanFunction TriSpan8888_TBC = kSpanMember<span_names::F8888, span_names::T | span_names::B | span_names::C>;
inline constexpr SpanFunction TriSpan8888_TBCL = kSpanMember<span_names::F8888, span_names::T | span_names::B | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan8888_TBV = kSpanMember<span_names::F8888, span_names::T | span_names::B | span_names::V>;
inline constexpr SpanFunction TriSpan8888_TBVL = kSpanMember<span_names::F8888, span_names::T | span_names::B | span_names::V | span_names::L>;
inline constexpr SpanFunction TriSpan8888_TBVC = kSpanMember<span_names::F8888, span_names::T | span_names::B | span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan8888_TBVCL = kSpanMember<span_names::F8888, span_names::T | span_names::B | span_names::V | span_names::C | span_names::L>;
// Serves slot 48 and also slot 16, where 8888 has no member of its own; the bilinear one below
// serves 49 and 17.
inline constexpr SpanFunction TriSpan888_T = kSpanMember<span_names::F888, span_names::T>;
inline constexpr SpanFunction TriSpan888_TL = kSpanMember<span_names::F888, span_names::T | span_names::L>;
inline constexpr SpanFunction TriSpan888_TC = kSpanMember<span_names::F888, span_names::T | span_names::C>;
inline constexpr SpanFunction TriSpan888_TCL = kSpanMember<span_names::F888, span_names::T | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan888_TV = kSpanMember<span_names::F888, span_names::T | span_names::V>;
inline constexpr SpanFunction TriSpan888_TVL = kSpanMember<span_names::F888, span_names::T | span_names::V | span_names::L>;
inline constexpr SpanFunction TriSpan888_TVC = kSpanMember<span_names::F888, span_names::T | span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan888_TVCL = kSpanMember<span_names::F888, span_names::T | span_names::V | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan888_TB = kSpanMember<span_names::F888, span_names::T | span_names::B>;
inline constexpr SpanFunction TriSpan888_TBL = kSpanMember<span_names::F888, span_names::T | span_names::B | span_names::L>;
inline constexpr SpanFunction TriSpan888_TBC = kSpanMember<span_names::F888, span_names::T | span_names::B | span_names::C>;
inline constexpr SpanFunction TriSpan888_TBCL = kSpanMember<span_names::F888, span_names::T | span_names::B | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan888_TBV = kSpanMember<span_names::F888, span_names::T | span_names::B | span_names::V>;
inline constexpr SpanFunction TriSpan888_TBVL = kSpanMember<span_names::F888, span_names::T | span_names::B | span_names::V | span_names::L>;
inline constexpr SpanFunction TriSpan888_TBVC = kSpanMember<span_names::F888, span_names::T | span_names::B | span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan888_TBVCL = kSpanMember<span_names::F888, span_names::T | span_names::B | span_names::V | span_names::C | span_names::L>;
// The 565 block starts at slot 64, which puts this at 80.
inline constexpr SpanFunction TriSpan565_T = kSpanMember<span_names::F565, span_names::T>;
inline constexpr SpanFunction TriSpan565_TL = kSpanMember<span_names::F565, span_names::T | span_names::L>;
inline constexpr SpanFunction TriSpan565_TC = kSpanMember<span_names::F565, span_names::T | span_names::C>;
inline constexpr SpanFunction TriSpan565_TCL = kSpanMember<span_names::F565, span_names::T | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan565_TV = kSpanMember<span_names::F565, span_names::T | span_names::V>;
inline constexpr SpanFunction TriSpan565_TVL = kSpanMember<span_names::F565, span_names::T | span_names::V | span_names::L>;
inline constexpr SpanFunction TriSpan565_TVC = kSpanMember<span_names::F565, span_names::T | span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan565_TVCL = kSpanMember<span_names::F565, span_names::T | span_names::V | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan565_TB = kSpanMember<span_names::F565, span_names::T | span_names::B>;
inline constexpr SpanFunction TriSpan565_TBL = kSpanMember<span_names::F565, span_names::T | span_names::B | span_names::L>;
inline constexpr SpanFunction TriSpan565_TBC = kSpanMember<span_names::F565, span_names::T | span_names::B | span_names::C>;
inline constexpr SpanFunction TriSpan565_TBCL = kSpanMember<span_names::F565, span_names::T | span_names::B | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan565_TBV = kSpanMember<span_names::F565, span_names::T | span_names::B | span_names::V>;
inline constexpr SpanFunction TriSpan565_TBVL = kSpanMember<span_names::F565, span_names::T | span_names::B | span_names::V | span_names::L>;
inline constexpr SpanFunction TriSpan565_TBVC = kSpanMember<span_names::F565, span_names::T | span_names::B | span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan565_TBVCL = kSpanMember<span_names::F565, span_names::T | span_names::B | span_names::V | span_names::C | span_names::L>;
// The 555 block starts at slot 96, which puts this at 112.
inline constexpr SpanFunction TriSpan555_T = kSpanMember<span_names::F555, span_names::T>;
inline constexpr SpanFunction TriSpan555_TL = kSpanMember<span_names::F555, span_names::T | span_names::L>;
inline constexpr SpanFunction TriSpan555_TC = kSpanMember<span_names::F555, span_names::T | span_names::C>;
inline constexpr SpanFunction TriSpan555_TCL = kSpanMember<span_names::F555, span_names::T | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan555_TV = kSpanMember<span_names::F555, span_names::T | span_names::V>;
inline constexpr SpanFunction TriSpan555_TVL = kSpanMember<span_names::F555, span_names::T | span_names::V | span_names::L>;
inline constexpr SpanFunction TriSpan555_TVC = kSpanMember<span_names::F555, span_names::T | span_names::V | span_names::C>;
inline constexpr SpanFunction TriSpan555_TVCL = kSpanMember<span_names::F555, span_names::T | span_names::V | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan555_TB = kSpanMember<span_names::F555, span_names::T | span_names::B>;
inline constexpr SpanFunction TriSpan555_TBL = kSpanMember<span_names::F555, span_names::T | span_names::B | span_names::L>;
inline constexpr SpanFunction TriSpan555_TBC = kSpanMember<span_names::F555, span_names::T | span_names::B | span_names::C>;
inline constexpr SpanFunction TriSpan555_TBCL = kSpanMember<span_names::F555, span_names::T | span_names::B | span_names::C | span_names::L>;
inline constexpr SpanFunction TriSpan555_TBV = kSpanMember<span_names::F555, span_names::T | span_names::B | span_names::V>;
inline constexpr SpanFunction TriSpan555_TBVL = kSpanMember<span_names::F555, span_names::T | span_names::B | span_names::V | span_names::L>;
inline constexpr SpanFunction TriSpan555_TBVC = kSpanMember<span_names::F555, span_names::T | span_names::B | span_names::V | span_names::C>;
// Slot 127, with all feature bits set in the last block. A further feature bit would move the
// format bits, and so change SpanTableIndex, SlotFormat, the row mask and kSpanTableSize together.
inline constexpr SpanFunction TriSpan555_TBVCL = kSpanMember<span_names::F555, span_names::T | span_names::B | span_names::V | span_names::C | span_names::L>;
// clang-format on
