// Parses arbitrary text as the program's command line: quoting, names and values, and the
// options' own numbers (-recnum, -playnum) and paths. The options that end the process on
// purpose (an unknown one, -crash) are only recorded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "base/SystemUtils.h"
#include "framework/VornAppBase.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

namespace {

class CommandLineApp : public VornAppBase {
public:
    CommandLineApp() : clock(1000) { SetClock(&clock); }
    ~CommandLineApp() override { SetClock(nullptr); }

    void ApplyCommandLineOption(const std::string& name, const std::string& value) override {
        static const std::set<std::string> handled = {"-play",     "-record",     "-recnum",   "-playnum",
                                                      "-demofile", "-screensaver", "-changedir"};
        if (handled.count(name) != 0) VornAppBase::ApplyCommandLineOption(name, value);
        else ++ignored;
    }

    platform::ManualClock clock;
    int ignored = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = [] {
        platform::SetDebugOutputHook([](const std::string&) {});
        // Numbered demos are looked for (and the oldest deleted) in the data folder.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("vorn-fuzz-cmdline-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        for (int n : {1, 2, 9})
            if (std::FILE* file = std::fopen((folder / ("vornapp" + std::to_string(n) + ".dmo")).c_str(), "wb"))
                std::fclose(file);
        SetAppDataFolder(folder.string() + "/");
        return true;
    }();
    (void)prepared;
    static CommandLineApp app;
    app.ParseCommandLineArgs(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
