#pragma once
// Helpers the benchmark programs share: test pixels, timing, medians and the premultiplied
// form pixman wants. Each bench_*.cpp is its own program, so these are inline.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#if __has_include(<pixman.h>)
#include <pixman.h>
#define HAVE_PIXMAN 1
#else
#define HAVE_PIXMAN 0
#endif

#include <time.h>

namespace bench {

// The calling thread's processor time. On a shared, loaded machine wall-clock time also counts
// the slices the scheduler gives other processes, in bursts that land on one side of a
// comparison or the other; the thread's own time counts only the work measured (the drawing
// here never sleeps or waits). VORN_BENCH_CLOCK=wall times by the wall clock instead.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadClock>;
    static constexpr bool is_steady = true;
    static bool Wall() {
        static const bool wall = [] {
            const char* v = std::getenv("VORN_BENCH_CLOCK");
            return v != nullptr && std::string(v) == "wall";
        }();
        return wall;
    }
    static const char* Name() { return Wall() ? "wall-clock time" : "the thread's processor time"; }
    static time_point now() {
        timespec t{};
        clock_gettime(Wall() ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<rep>(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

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

// A sprite whose every pixel is translucent (alpha 24..231), so that blending itself is
// measured: no pixel can be copied or skipped.
inline std::vector<uint32_t> MakeTranslucent(int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = 24 + static_cast<uint32_t>((x * 7 + y * 13) % 208);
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

// Calls `op` until at least `minSeconds` of the thread's time have passed; returns millions of
// pixels (or of calls, for one pixel per call) per second.
inline double Measure(double pixelsPerCall, const std::function<void()>& op, double minSeconds) {
    using Clock = ThreadClock;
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

// Seconds of the thread's time per call of `op`, over about `seconds`. Calls go in batches that
// grow while they are short, so that reading the clock costs little beside short calls.
inline double SecondsPerCall(const std::function<void()>& op, double seconds) {
    using Clock = ThreadClock;
    op();
    long calls = 0, batch = 1;
    const auto start = Clock::now();
    double spent = 0;
    do {
        for (long i = 0; i < batch; ++i) op();
        calls += batch;
        spent = std::chrono::duration<double>(Clock::now() - start).count();
        if (spent < seconds / 16) batch *= 2;
    } while (spent < seconds);
    return spent / calls;
}

// The sides of a comparison timed in turns, `reps` times over: seconds[side][rep]. Every side
// sees the same load of a shared machine; ratios are taken within one repetition.
inline std::vector<std::vector<double>> Interleave(const std::vector<std::function<void()>>& sides, int reps,
                                                   double turnSeconds) {
    std::vector<std::vector<double>> seconds(sides.size());
    for (int r = 0; r < reps; ++r)
        for (size_t k = 0; k < sides.size(); ++k)
            if (sides[k]) seconds[k].push_back(SecondsPerCall(sides[k], turnSeconds));
    return seconds;
}

inline double Median(std::vector<double> v);

// Median over the repetitions of (time of side b) / (time of side a): above 1, a is faster.
inline double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(b[i] / a[i]);
    return Median(r);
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

// The instruction set pixman's side runs: it picks its own code at run time from what it was
// built with (Debian's 0.42 has SSE2 and SSSE3 paths, none wider).
inline const char* PixmanIsa() { return HAVE_PIXMAN ? "SSE2/SSSE3" : "none"; }

// What each side runs: pixman picks its own code at run time from what it was built with
// (Debian's 0.42 has SSE2 and SSSE3 paths, none wider).
inline void PrintPixmanIsa() {
#if HAVE_PIXMAN
    std::printf("pixman %s: Debian build, SSE2/SSSE3 fast paths (no AVX2 code in this release)\n",
                pixman_version_string());
#else
    std::printf("pixman not linked\n");
#endif
}

}  // namespace bench
