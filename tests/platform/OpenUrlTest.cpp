/*
 * Checks which addresses count as web pages and how one is handed to the system's opener. The
 * first test works through a table with IsWebUrl, UrlOpenCommand and OpenUrl, which must agree on
 * each refusal. The second puts its own xdg-open script first on PATH and reads back the arguments
 * it was started with.
 */
#include "platform/OpenUrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TempDir.h"

using namespace platform;

TEST(OpenUrl, OnlyWebPagesAreOpened) {
    const struct {
        const char* url;
        bool web;
    } cases[] = {
        {"http://example.com/", true},
        {"https://example.com/a?b=c&d", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"http://", false},
        {"https://", false},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"-http://example.com", false},
        {" http://example.com", false},
        {"httpx://example.com", false},
        {"mailto:a@b.c", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWebUrl(c.url), c.web) << c.url;
        EXPECT_EQ(UrlOpenCommand(c.url).empty(), !c.web) << c.url;
        // OpenUrl is called just for the refused entries, so the table starts no browser.
        if (!c.web) {
            EXPECT_FALSE(OpenUrl(c.url)) << c.url;
        }
    }
    EXPECT_EQ(UrlOpenCommand("https://example.com/x"), (std::vector<std::string>{"xdg-open", "https://example.com/x"}));
}

// The opener gets the URL as one argument, untouched by any shell.
TEST(OpenUrl, TheUrlReachesTheOpenerAsOneArgument) {
    testing_support::TempDir dir;
    const std::string out = (dir.Path() / "args.txt").string();
    // The script writes to a temporary name and then renames it, so the loop below cannot find a
    // half-written file.
    const std::string script = dir.WriteFile("bin/xdg-open",
                                             "#!/bin/sh\n"
                                             "printf '%s|' \"$#\" \"$@\" > \"" + out + ".tmp\"\n"
                                             "mv \"" + out + ".tmp\" \"" + out + "\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", ((dir.Path() / "bin").string() + ":" + savedPath).c_str(), 1);

    const std::string url = "https://example.com/a b;$(touch injected)`id`&x='1'";
    const bool started = OpenUrl(url);
    // PATH is restored before the assertion, which would leave the test at once on failure.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);

    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    // The argument count comes first: 1 means the space and the semicolon split nothing.
    EXPECT_EQ(got.str(), "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "injected"));
    EXPECT_FALSE(std::filesystem::exists("injected"));
}
