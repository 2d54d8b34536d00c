#pragma once
// Where a process's resident memory lies, from the kernel's own account of its mappings
// (/proc/self/smaps): the program image, shared libraries and other files, the malloc heap,
// the picture buffer pool's mappings (split into what its buffers use and what lies free in
// them), and the other anonymous mappings (large single buffers such as display surfaces,
// threads' malloc arenas and stacks), with the part of each held in huge pages.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/LargeBufferPool.h"

namespace bench {

struct MemoryPart {
    const char* name;
    long residentKiB = 0;
    long hugeKiB = 0;
    int mappings = 0;
};

struct MemoryBreakdown {
    MemoryPart image{"program image"}, files{"shared libraries and other files"}, heap{"malloc heap (brk)"},
        pool{"picture buffer pool"}, anonymous{"other anonymous mappings"}, stack{"main thread's stack"};
    long poolMappedKiB = 0, poolFreeKiB = 0;
    long TotalKiB() const {
        return image.residentKiB + files.residentKiB + heap.residentKiB + pool.residentKiB + anonymous.residentKiB +
               stack.residentKiB;
    }
};

inline MemoryBreakdown ReadMemoryBreakdown() {
    MemoryBreakdown b;
    std::string self;
    std::ifstream exe("/proc/self/maps");  // the first mapping is the program's own file
    {
        std::string first;
        if (std::getline(exe, first)) {
            const size_t slash = first.find('/');
            if (slash != std::string::npos) self = first.substr(slash);
        }
    }
    const auto poolMappings = platform::ProcessLargeBufferPool().Mappings();
    for (const auto& [start, length] : poolMappings) b.poolMappedKiB += static_cast<long>(length / 1024);
    b.poolFreeKiB = static_cast<long>(platform::ProcessLargeBufferPool().FreeBytes() / 1024);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    MemoryPart* current = nullptr;
    while (std::getline(smaps, line)) {
        const size_t dash = line.find('-');
        const size_t space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            // A mapping's header: start-end perms offset device inode [path].
            const uintptr_t start = std::strtoull(line.c_str(), nullptr, 16);
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields, path);
            const size_t from = path.find_first_not_of(' ');
            path = from == std::string::npos ? "" : path.substr(from);
            bool inPool = false;
            for (const auto& [poolStart, length] : poolMappings)
                inPool = inPool || (start >= poolStart && start < poolStart + length);
            if (inPool)
                current = &b.pool;
            else if (path == "[heap]")
                current = &b.heap;
            else if (path == "[stack]")
                current = &b.stack;
            else if (!path.empty() && path == self)
                current = &b.image;
            else if (!path.empty() && path[0] == '/')
                current = &b.files;
            else
                current = &b.anonymous;
            ++current->mappings;
            continue;
        }
        if (current == nullptr) continue;
        if (line.rfind("Rss:", 0) == 0) current->residentKiB += std::strtol(line.c_str() + 4, nullptr, 10);
        if (line.rfind("AnonHugePages:", 0) == 0) current->hugeKiB += std::strtol(line.c_str() + 14, nullptr, 10);
    }
    return b;
}

inline void PrintMemoryBreakdown(const MemoryBreakdown& b, const char* indent) {
    std::printf("%sresident memory %.1f MiB:\n", indent, b.TotalKiB() / 1024.0);
    for (const MemoryPart* p : {&b.image, &b.files, &b.heap, &b.pool, &b.anonymous, &b.stack})
        std::printf("%s  %-34s %8.1f MiB  (%.1f MiB in huge pages, %d mappings)\n", indent, p->name,
                    p->residentKiB / 1024.0, p->hugeKiB / 1024.0, p->mappings);
    std::printf("%s  the pool: %.1f MiB mapped, %.1f MiB of it in buffers, %.1f MiB free\n", indent,
                b.poolMappedKiB / 1024.0, (b.poolMappedKiB - b.poolFreeKiB) / 1024.0, b.poolFreeKiB / 1024.0);
}

}  // namespace bench
