#include "raster/TriangleStrip.h"

// Placeholder until the rasterizer lands: draws nothing.
void RasterizeTriangleStrip(const IntRect&, const RgbaColor&, const TriVertex*, int32_t,
                            RasterTexture*, void*, int32_t, uint32_t, bool, bool) {}

void InitSpanFunctionTable() {}
