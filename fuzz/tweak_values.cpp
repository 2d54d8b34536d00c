// Re-reads arbitrary bytes as the source file of a few tweak sites: the scanner's strings,
// comments and line continuations, and the literals of M( .. M9( forms.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/TweakValues.h"

namespace {

const std::string& SourcePath() {
    static const std::string path = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("vorn-fuzz-tweak-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        return (folder / "source.cpp").string();
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = SourcePath();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    ModValTable table([](const std::string&, const std::string&) {}, [] { return int64_t{0}; });
    table.SetNamedConstant("kLimit", 40);
    // Sites on lines the input may or may not reach, in the order of their numbers.
    std::vector<std::string> texts;
    for (int site = 0; site < 4; ++site)
        texts.push_back("VORNMODVAL" + path + std::to_string(site) + "," + std::to_string(1 + site * site * 3));
    std::vector<ModValSite> sites(texts.size());
    for (size_t i = 0; i < sites.size(); ++i) {
        sites[i].text = texts[i].c_str();
        table.RegisterSite(sites[i]);
    }
    table.Reparse();
    return 0;
}
