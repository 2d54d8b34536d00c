// Reads arbitrary bytes as the 3D self-test's card lists: the input is split at NUL bytes into
// the adapter's description, the list of cards never to use and the list of cards to use.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "graphics/d3d/D3DTester.h"

namespace {

// The lists are read from the working folder.
bool EnterScratchFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorn-fuzz-cards-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    return true;
}

void WriteList(const char* name, std::string_view text, bool present) {
    if (!present) {
        std::remove(name);
        return;
    }
    if (std::FILE* file = std::fopen(name, "wb")) {
        if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool entered = EnterScratchFolder();
    (void)entered;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    auto take = [&rest](bool& present) {
        const size_t end = rest.find('\0');
        present = end != std::string_view::npos;
        const std::string_view part = rest.substr(0, end);
        rest = present ? rest.substr(end + 1) : std::string_view();
        return part;
    };
    bool hasBlack = false, hasWhite = false, hasDescription = false;
    const std::string description(take(hasDescription));
    WriteList("vhwb.dat", take(hasBlack), hasBlack);
    WriteList("vhw.dat", rest, hasWhite || !rest.empty());
    D3DTester tester;
    tester.mDriverYear = size > 0 ? 1990 + data[0] % 20 : 0;
    tester.IsSupportedCard(description);
    return 0;
}
