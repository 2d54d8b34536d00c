// A real program built on the application object reads its files from the main.pak that lies
// beside it: the smoke program, copied with an archive into a folder of its own, reports a
// file that exists only inside the archive. No window system is needed (SDL's dummy video).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/PakWriter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SmokeProgramArchive : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path built = fs::path(testing_support::TestDataDir()).parent_path() / "tools" / "vorn_smoke" / "vorn_smoke";
        ASSERT_TRUE(fs::exists(built)) << built;
        for (const char* name : {"program", "config", "runtime", "data"}) fs::create_directories(folder_.Path() / name);
        fs::permissions(folder_.Path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        program_ = folder_.Path() / "program" / "vorn_smoke";
        fs::copy_file(built, program_);
    }

    // Runs the program to its end with the arguments; its output, or the error output on failure.
    std::string Run(const std::string& arguments) {
        const fs::path out = folder_.Path() / "out", err = folder_.Path() / "err";
        // The program's exit code is checked, not its leaks (see SmokeProgramX11Test).
        const std::string command = "cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= "
                                    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 XDG_CONFIG_HOME='" +
                                    (folder_.Path() / "config").string() + "' XDG_RUNTIME_DIR='" +
                                    (folder_.Path() / "runtime").string() + "' XDG_DATA_HOME='" +
                                    (folder_.Path() / "data").string() + "' timeout 120 '" + program_.string() +
                                    "' " + arguments + " > '" + out.string() + "' 2> '" + err.string() + "'";
        const int rc = std::system(command.c_str());
        EXPECT_EQ(rc, 0) << ReadAll(err);
        return ReadAll(out);
    }

    testing_support::TempDir folder_;
    fs::path program_;
};

TEST_F(SmokeProgramArchive, ReadsItsFilesFromTheArchiveBesideIt) {
    // Without an archive the file is missing (it is on no disk).
    const std::string before = Run("'-show-file=data\\greeting.txt'");
    EXPECT_NE(before.find("file data\\greeting.txt: (missing)"), std::string::npos) << before;

    std::string error;
    ASSERT_TRUE(WritePakArchive((folder_.Path() / "program" / "main.pak").string(),
                                {{"data\\greeting.txt", "hello from the archive", {}}}, &error))
        << error;
    // Started from another folder, with a name in the other slash and letter case.
    const std::string output = Run("-show-file=Data/Greeting.TXT");
    EXPECT_NE(output.find("file Data/Greeting.TXT: hello from the archive"), std::string::npos) << output;
}

}  // namespace
