// The surface row kernels with 256-bit AVX2 vectors, compiled for that instruction set function
// by function and used only when the processor reports it.
#include "graphics/display/SurfaceKernelTable.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "graphics/memory/PixelVectors.h"

#define SURFACE_TARGET __attribute__((target("avx2")))
#include "graphics/display/SurfaceKernelsVector.h"

namespace surface_rows {
namespace {

using V256 = pixel_vectors::V256;

template <>
const Kernels* Narrower<V256>() {
    return kSse2Kernels;
}

}  // namespace

const Kernels* const kAvx2Kernels = &VectorKernels<V256>::kTable;

}  // namespace surface_rows

#else

const surface_rows::Kernels* const surface_rows::kAvx2Kernels = nullptr;

#endif
