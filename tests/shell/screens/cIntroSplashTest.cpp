// The splash sequence: which pictures it shows, how long each takes, its fades and its end.
#include <gtest/gtest.h>

#include "graphics/memory/MemoryImage.h"
#include "shell/screens/cIntroSplash.h"
#include "tests/shell/dialogs/MenuFixture.h"
#include "tests/support/ScopedWorkingFolder.h"

using namespace menu_test;

namespace {

struct SplashTest : ::testing::Test {
    OwningServices services;
    RecordingHost host;
    MenuData data;
    testing_support::ScopedWorkingFolder folder{data.dir.Str()};

    SplashTest() {
        testing_support::LayoutFileContents c = MenuLayouts();
        c.layouts.push_back({"mnSplash", Root("mnSplash")});
        const std::vector<uint8_t> bytes = testing_support::WriteLayoutFile(c);
        OpenDataContainer(data.dir.WriteFile("data.dtm", std::string(bytes.begin(), bytes.end())));
    }
    // A picture file on disk (its contents are not read: the services make the image).
    void Picture(const std::string& name, int32_t width) {
        data.dir.WriteFile("data/splash/" + name + ".jpg", "jpeg");
        services.images["DATA\\SPLASH\\" + name] = {width, 100};
    }
    void Params(const std::string& text) { data.dir.WriteFile("data/splash/param.ini", text); }
    // Updates until the picture on screen changes; the number of updates taken.
    int UpdatesUntilChange(cIntroSplash& splash) {
        const MemoryImage* shown = splash.GetCurrent();
        for (int n = 1; n < 10000; ++n) {
            splash.Update();
            if (splash.GetCurrent() != shown) return n;
        }
        return -1;
    }
};

}  // namespace

TEST_F(SplashTest, ShowsThePicturesThatExistEachForFadeShowFadeThenRequestsLoadingOnce) {
    Picture("distr", 300);
    Picture("splash00", 500);
    Picture("splash02", 700);  // after the missing number 01: never reached
    Params("[main]\nshow_time=2000\nfade_time=500\n[back_color]\nred=10\ngreen=20\nblue=30\n");
    cIntroSplash splash("mnSplash");
    EXPECT_EQ(splash.GetShowTime(), 2000);
    EXPECT_EQ(splash.GetFadeTime(), 500);
    EXPECT_EQ(splash.GetBackColor().blue, 30);
    ASSERT_NE(splash.GetCurrent(), nullptr);
    EXPECT_EQ(splash.GetCurrent()->GetWidth(), 300);
    EXPECT_EQ(splash.PictureAlpha(), 0);

    for (int i = 0; i < 26; ++i) splash.Update();
    EXPECT_EQ(splash.GetPhase(), 0);
    EXPECT_EQ(splash.PictureAlpha(), 260 * 255 / 500);
    EXPECT_EQ(splash.GetNext(), nullptr);
    for (int i = 0; i < 26; ++i) splash.Update();
    // The next picture is loaded at the end of the fade-in.
    EXPECT_EQ(splash.GetPhase(), 1);
    ASSERT_NE(splash.GetNext(), nullptr);
    EXPECT_EQ(splash.GetNext()->GetWidth(), 500);
    EXPECT_EQ(splash.PictureAlpha(), 255);

    // About three seconds for the first picture (52 + 201 + 51 updates).
    int rest = UpdatesUntilChange(splash);
    EXPECT_EQ(52 + rest, 304);
    ASSERT_NE(splash.GetCurrent(), nullptr);
    EXPECT_EQ(splash.GetCurrent()->GetWidth(), 500);
    EXPECT_EQ(UpdatesUntilChange(splash), 303);
    EXPECT_EQ(splash.GetCurrent(), nullptr);
    EXPECT_TRUE(host.requests.empty());
    splash.Update();
    splash.Update();
    EXPECT_EQ(host.requests, (std::vector<ScreenRequest>{{SCREEN_LOADING, SCREEN_SPLASH}}));
    // "pub" and "dev" were looked for but do not exist; nothing asked for a number past 01.
    for (const std::string& path : services.loadedPaths) EXPECT_EQ(path.find("splash02"), std::string::npos);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(SplashTest, WithoutParametersEachPictureTakesThreeUpdates) {
    Picture("pub", 200);
    Picture("dev", 200);
    cIntroSplash splash("mnSplash");
    EXPECT_EQ(splash.GetFadeTime(), 0);
    EXPECT_EQ(splash.GetBackColor().red, 0);
    EXPECT_EQ(splash.GetBackColor().alpha, 255);
    splash.Update();  // the first update of the first picture only counts its timer
    splash.Update();  // the second: full alpha
    EXPECT_EQ(splash.PictureAlpha(), 255);
    splash.Update();  // the third: fully transparent
    EXPECT_EQ(splash.GetPhase(), 2);
    EXPECT_EQ(splash.PictureAlpha(), 0);
    EXPECT_EQ(UpdatesUntilChange(splash), 1);
    EXPECT_NE(splash.GetCurrent(), nullptr);
    EXPECT_EQ(UpdatesUntilChange(splash), 3);
    EXPECT_EQ(splash.GetCurrent(), nullptr);
}

TEST_F(SplashTest, WithoutPicturesTheLoadingScreenIsRequestedAtOnceAndOnlyOnce) {
    cIntroSplash splash("mnSplash");
    EXPECT_EQ(splash.GetCurrent(), nullptr);
    for (int i = 0; i < 10; ++i) splash.Update();
    EXPECT_EQ(host.requests, (std::vector<ScreenRequest>{{SCREEN_LOADING, SCREEN_SPLASH}}));
    EXPECT_TRUE(splash.IsDone());
}

TEST_F(SplashTest, APictureThatDoesNotLoadEndsTheSequenceWithAWarning) {
    data.dir.WriteFile("data/splash/distr.jpg", "not a picture");
    cIntroSplash splash("mnSplash");
    EXPECT_EQ(splash.GetCurrent(), nullptr);
    EXPECT_EQ(services.messages.size(), 1u);
    splash.Update();
    EXPECT_EQ(host.requests.size(), 1u);
}

TEST_F(SplashTest, EachPictureBringsItsCaptionFromTheTextTable) {
    Picture("distr", 300);
    Picture("dev", 300);  // no caption in the table: none is written
    Picture("splash00", 500);
    Params("[main]\nshow_time=100\nfade_time=100\n");
    LoadTextTable(data.dir.WriteFile("data.txt", Utf16Le(u"txtSplashDistr\tBrought by us\ntxtSplash00\tThe game\n")));
    cIntroSplash splash("mnSplash");
    EXPECT_EQ(splash.GetCaption(), u"Brought by us");
    // The next picture's caption waits with it until it is shown.
    ASSERT_GT(UpdatesUntilChange(splash), 0);
    EXPECT_EQ(splash.GetCurrent()->GetWidth(), 300);
    EXPECT_EQ(splash.GetCaption(), u"");
    ASSERT_GT(UpdatesUntilChange(splash), 0);
    EXPECT_EQ(splash.GetCurrent()->GetWidth(), 500);
    EXPECT_EQ(splash.GetCaption(), u"The game");
}
