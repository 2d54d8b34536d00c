// Path resolution over long paths: the time per component of a path of many components that
// do not exist (the whole folder walk runs, from the first one on), against the time per
// component of a path a tenth as long in the same run (the anchor). A walk that stays linear
// keeps the ratio near 1; one that copies the growing path for each component makes it grow
// with the length (about 10 here). The program fails when the ratio passes kMaxRatio.
//   bench_pathwalk [seconds per side]
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kShortComponents = 6000;
constexpr int kLongComponents = 60000;
constexpr double kMaxRatio = 2.0;

std::string PathOf(int components) {
    std::string path = "/vorn-bench-no-such-folder";
    for (int i = 0; i < components; ++i) path += "/c" + std::to_string(i % 10);
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 1.0;
    // Paths this long make blocks the allocator would map and unmap afresh for every call;
    // kept in the heap, both sides time the walk rather than the system's page faults.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const std::string shortPath = PathOf(kShortComponents);
    const std::string longPath = PathOf(kLongComponents);
    size_t resolved = 0;
    auto resolveShort = [&] {
        for (int i = 0; i < kLongComponents / kShortComponents; ++i) resolved += platform::ResolvePath(shortPath).size();
    };
    auto resolveLong = [&] { resolved += platform::ResolvePath(longPath).size(); };
    // Each side resolves the same number of components per run.
    const auto timed = bench::Interleave({resolveShort, resolveLong}, 5, seconds / 5);
    const double shortSeconds = bench::Median(timed[0]);
    const double longSeconds = bench::Median(timed[1]);
    const double ratio = bench::MedianRatio(timed[0], timed[1]);
    std::printf("path walk by %s: %d components %.2f ms, %d components x%d %.2f ms; ratio %.2f (at most %.1f)\n",
                bench::ThreadClock::Name(), kLongComponents, longSeconds * 1000, kShortComponents,
                kLongComponents / kShortComponents, shortSeconds * 1000, ratio, kMaxRatio);
    if (resolved == 0) return 2;
    return ratio <= kMaxRatio ? 0 : 1;
}
