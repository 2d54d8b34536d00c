#pragma once
// The working folder of a board fuzz target: made once under /dev/shm (or /tmp) and entered,
// with "data/maps/common.prt" listing the boards' prototypes whose data files the target
// writes there from each input.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline const std::string& BoardFuzzFolder(const char* name, const char* prototypeList) {
    static const std::string folder = [&] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string path = std::string(base) + "/vorn-fuzz-" + name + "-XXXXXX";
        if (!mkdtemp(path.data())) std::abort();
        if (chdir(path.c_str()) != 0) std::abort();
        std::filesystem::create_directories(path + "/data/maps");
        std::ofstream(path + "/data/maps/common.prt") << prototypeList;
        return path;
    }();
    return folder;
}
