/*
 * Instantiates the shared vector kernels for 128-bit vectors and publishes their table, or a null
 * pointer when the build does not target SSE2.
 */
#include "graphics/memory/BlendKernelTable.h"

#if defined(__SSE2__)
#include "graphics/memory/PixelVectors.h"

#define BLEND_TARGET
#include "graphics/memory/BlendKernelsVector.h"

namespace blend {
namespace {

using V128 = pixel_vectors::V128;

// Row ends shorter than a block go to the scalar kernels.
template <>
const KernelTable& VectorKernels<V128>::Narrower() {
    return kScalarKernels;
}

}  // namespace

const KernelTable* const kSse2Kernels = &VectorKernels<V128>::kTable;

}  // namespace blend

#else

const blend::KernelTable* const blend::kSse2Kernels = nullptr;

#endif
