#pragma once

#include "graphics/memory/BlendKernels.h"

// The row kernels of one instruction set; BlendKernels.cpp picks a table at run time.
namespace blend {

struct KernelTable {
    void (*blit)(const Rows& rows);
    void (*blitTinted)(const Rows& rows, const Tint& tint);
    void (*blitOntoOpaque)(const Rows& rows);
    void (*add)(const Rows& rows, bool sourceHasAlpha);
    void (*addTinted)(const Rows& rows, const Tint& tint, bool sourceHasAlpha);
    void (*copy)(const Rows& rows);
};

extern const KernelTable kScalarKernels;
// Null where the build has no such path.
extern const KernelTable* const kSse2Kernels;
extern const KernelTable* const kAvx2Kernels;

}  // namespace blend
