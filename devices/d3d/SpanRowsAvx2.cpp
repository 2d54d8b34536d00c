// The span row kernels with 256-bit AVX2 vectors, compiled for that instruction set function by
// function and chosen only when the processor reports it.
#include "devices/d3d/SpanRows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SPAN_TARGET __attribute__((target("avx2")))
#define SPAN_WIDE 1
#include "devices/d3d/SpanRowsVector.h"
#include "devices/d3d/SpanSlantedVector.h"

namespace platform::d3d {
namespace {
const SpanRowKernels kTable = {Over<V256>,     TintedOver<V256>, Copy<V256>,        LerpRows<V256>,
                               SampleRowsWide, SampleRowWide,    SampleSlantedNarrow<V128>, Add<V256>,
                               Rect<V256>};
}  // namespace
const SpanRowKernels* const kSpanRowsAvx2 = &kTable;
}  // namespace platform::d3d
#else
const platform::d3d::SpanRowKernels* const platform::d3d::kSpanRowsAvx2 = nullptr;
#endif
