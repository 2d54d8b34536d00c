/*
 * Keeps the process-wide table of span functions and calls one of them per triangle.
 * InitSpanFunctionTable copies kSpanTableContents into it; dispatching reads it without a lock, so
 * the fill must finish first.
 */
#include "raster/SpanTable.h"

#include <mutex>

namespace {
std::array<SpanFunction, kSpanTableSize> gSpanFunctionTable{};
std::once_flag gSpanTableFilled;
}  // namespace

void DrawNothingSpan(const FixedVertex*, void*, uint32_t, const SpanTextureInfo*, const SpanTint*) {}

const std::array<SpanFunction, kSpanTableSize>& SpanFunctionTable() { return gSpanFunctionTable; }

void InitSpanFunctionTable() {
    // Filled once: later calls would store the same values, and must not race with drawing.
    std::call_once(gSpanTableFilled, [] { gSpanFunctionTable = kSpanTableContents; });
}

void DispatchSpanFunction(bool textured, bool vertexColors, bool tinted, bool blend, const FixedVertex* vertices,
                          void* destBits, uint32_t destPitch, const SpanTextureInfo* texture, const SpanTint* tint,
                          uint32_t format, bool bilinear) {
    // SpanTableIndex stays within 0 to 127, so the lookup needs no range check.
    const SpanFunction span =
        gSpanFunctionTable[SpanTableIndex(textured, vertexColors, tinted, blend, format, bilinear)];
    if (span) span(vertices, destBits, destPitch, texture, tint);
}
