#pragma once

#include "graphics/display/SurfaceKernelRows.h"

// The surface row kernels of each instruction set; SurfaceKernelRows.cpp picks one at run time.
namespace surface_rows {

// Null where the build has no such path.
extern const Kernels* const kSse2Kernels;
extern const Kernels* const kAvx2Kernels;

}  // namespace surface_rows
