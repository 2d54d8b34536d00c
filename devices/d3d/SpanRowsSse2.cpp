// The span row kernels with 128-bit SSE2 vectors (the x86-64 baseline).
#include "devices/d3d/SpanRows.h"

#if defined(__x86_64__) && defined(__SSE2__)
#define SPAN_TARGET
#include "devices/d3d/SpanRowsVector.h"
#include "devices/d3d/SpanSlantedVector.h"

namespace platform::d3d {
namespace {
const SpanRowKernels kTable = {Over<V128>,             TintedOver<V128>,      Copy<V128>,
                               LerpRows<V128>,         SampleRowsNarrow<V128>, SampleRowNarrow<V128>,
                               SampleSlantedNarrow<V128>, Add<V128>,          Rect<V128>};
}  // namespace
const SpanRowKernels* const kSpanRowsSse2 = &kTable;
}  // namespace platform::d3d
#else
const platform::d3d::SpanRowKernels* const platform::d3d::kSpanRowsSse2 = nullptr;
#endif
