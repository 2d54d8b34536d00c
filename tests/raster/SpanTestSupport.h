/*
 * Lets a test call one span function directly, without the table, and look at a single resulting
 * pixel. A test sets the fields it cares about and calls Run, which builds its vertices and
 * destination afresh, so one object can be run with several functions in turn. The packing helpers
 * build 16-bit pixel values from separate channel fields.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "raster/SpanTypes.h"

// Draws one span function over a small destination whose pixels all hold `destPixel`, with
// a triangle that covers pixel (0, 0) and the same colour and texel position at all three
// vertices; returns pixel (0, 0).
struct OnePixelDraw {
    uint32_t format = 0x888;
    uint32_t destPixel = 0;
    // Must hold textureWidth * textureHeight entries: Run passes that product on without comparing
    // it with the vector's size.
    std::vector<uint32_t> texels = {0xffffffff};
    int32_t textureWidth = 1;
    int32_t textureHeight = 1;
    uint32_t u = 0x8000;  // texel position, 16.16
    uint32_t v = 0x8000;
    uint32_t vertexColor = 0xffffffff;  // 0xAARRGGBB
    SpanTint tint{255, 255, 255, 255};

    uint32_t Run(SpanFunction span) const {
        FixedVertex vertices[3];
        const int32_t corners[3][2] = {{0, 0}, {4 << 16, 0}, {0, 4 << 16}};
        for (int i = 0; i < 3; ++i) {
            vertices[i].x = corners[i][0];
            vertices[i].y = corners[i][1];
            // Channels go in as 16.16, so an alpha of 0x80 becomes 0x800000.
            vertices[i].alpha = static_cast<int32_t>((vertexColor >> 24) << 16);
            vertices[i].red = static_cast<int32_t>(((vertexColor >> 16) & 0xff) << 16);
            vertices[i].green = static_cast<int32_t>(((vertexColor >> 8) & 0xff) << 16);
            vertices[i].blue = static_cast<int32_t>((vertexColor & 0xff) << 16);
            vertices[i].u = static_cast<int32_t>(u);
            vertices[i].v = static_cast<int32_t>(v);
        }
        const SpanTextureInfo texture{texels.data(), textureWidth, textureWidth * textureHeight};
        if (format == 0x565 || format == 0x555) {
            // Both branches lay out 4 pixels per row, which is 8 bytes here and 16 bytes for the
            // 32-bit formats below.
            std::vector<uint16_t> dest(16, static_cast<uint16_t>(destPixel));
            span(vertices, dest.data(), 8, &texture, &tint);
            return dest[0];
        }
        std::vector<uint32_t> dest(16, destPixel);
        span(vertices, dest.data(), 16, &texture, &tint);
        return dest[0];
    }
};

// Nothing is masked: r and b must not exceed 31 nor g 63, or their bits spill into the next field.
// Fields565(31, 0, 0) is 0xf800.
inline uint32_t Fields565(uint32_t r, uint32_t g, uint32_t b) { return r << 11 | g << 5 | b; }
inline uint32_t Fields555(uint32_t r, uint32_t g, uint32_t b) { return r << 10 | g << 5 | b; }
