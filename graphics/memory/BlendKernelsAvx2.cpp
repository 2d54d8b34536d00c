// The row kernels with 256-bit AVX2 vectors, compiled for that instruction set function by
// function and used only when the processor reports it. The last pixels of a row (fewer than
// eight) go to the SSE2 kernels.
#include "graphics/memory/BlendKernelTable.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "graphics/memory/PixelVectors.h"

#define BLEND_TARGET __attribute__((target("avx2")))
#include "graphics/memory/BlendKernelsVector.h"

namespace blend {
namespace {

using V256 = pixel_vectors::V256;

template <>
const KernelTable& VectorKernels<V256>::Narrower() {
    return *kSse2Kernels;
}

}  // namespace

const KernelTable* const kAvx2Kernels = &VectorKernels<V256>::kTable;

}  // namespace blend

#else

const blend::KernelTable* const blend::kAvx2Kernels = nullptr;

#endif
