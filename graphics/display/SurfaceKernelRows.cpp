/*
 * Turns the blend code's current instruction set into a row-kernel table, looked up afresh on each
 * call.
 */
#include "graphics/display/SurfaceKernelRows.h"

#include "graphics/display/SurfaceKernelTable.h"
#include "graphics/memory/BlendKernels.h"

namespace surface_rows {

const Kernels* Active() {
    // blend::UseIsa accepts only what the processor has.
    switch (blend::CurrentIsa()) {
        // A build without AVX2 kernels falls back to the SSE2 table, which may itself be null.
        case blend::Isa::kAvx2: return kAvx2Kernels != nullptr ? kAvx2Kernels : kSse2Kernels;
        case blend::Isa::kSse2: return kSse2Kernels;
        case blend::Isa::kScalar: return nullptr;
    }
    return nullptr;
}

}  // namespace surface_rows
