#pragma once
// Helpers the benchmark programs share: test pixels, timing, medians and the premultiplied
// form pixman wants. Each bench_*.cpp is its own program, so these are inline.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#if __has_include(<pixman.h>)
#include <pixman.h>
#define HAVE_PIXMAN 1
#else
#define HAVE_PIXMAN 0
#endif

namespace bench {

// A sprite: an opaque disc with a soft edge and a translucent ring, transparent corners.
inline std::vector<uint32_t> MakeSprite(int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            uint32_t a = d >= r ? 0 : d > r - 3 ? static_cast<uint32_t>((r - d) / 3 * 255) : 255;
            if (d > r * 0.45 && d < r * 0.55) a = 140;
            const uint32_t red = x * 255 / w, green = y * 255 / h, blue = (x ^ y) & 0xFF;
            p[static_cast<size_t>(y) * w + x] = a << 24 | red << 16 | green << 8 | blue;
        }
    return p;
}

// Opaque pixels of scattered colours.
inline std::vector<uint32_t> MakeOpaque(int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < p.size(); ++i) p[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u) >> 8;
    return p;
}

// Calls `op` until at least `minSeconds` have passed; returns millions of pixels (or of calls,
// for one pixel per call) per second.
inline double Measure(double pixelsPerCall, const std::function<void()>& op, double minSeconds) {
    using Clock = std::chrono::steady_clock;
    op();
    long calls = 0;
    const auto start = Clock::now();
    double seconds = 0;
    do {
        for (int i = 0; i < 8; ++i) op();
        calls += 8;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < minSeconds);
    return pixelsPerCall * calls / seconds / 1e6;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Straight alpha to premultiplied, rounded, as pixman's a8r8g8b8 expects.
inline std::vector<uint32_t> Premultiply(const std::vector<uint32_t>& in) {
    std::vector<uint32_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const uint32_t a = in[i] >> 24;
        auto c = [&](int s) { return (((in[i] >> s) & 0xFF) * a + 127) / 255; };
        out[i] = a << 24 | c(16) << 16 | c(8) << 8 | c(0);
    }
    return out;
}

}  // namespace bench
