// The surface row kernels with 128-bit SSE2 vectors (always there on x86-64).
#include "graphics/display/SurfaceKernelTable.h"

#if defined(__SSE2__)
#include "graphics/memory/PixelVectors.h"

#define SURFACE_TARGET
#include "graphics/display/SurfaceKernelsVector.h"

namespace surface_rows {
namespace {

using V128 = pixel_vectors::V128;

template <>
const Kernels* Narrower<V128>() {
    return nullptr;
}

}  // namespace

const Kernels* const kSse2Kernels = &VectorKernels<V128>::kTable;

}  // namespace surface_rows

#else

const surface_rows::Kernels* const surface_rows::kSse2Kernels = nullptr;

#endif
