/*
 * Runs the 3D self-test on the software device and checks its verdict, the copy of it in the
 * settings store and the choice between reusing that copy and testing again. The first test gets
 * its verdict through Open; the failure test runs testers directly on fresh DirectDraw objects.
 * Runs within a test share one store, so what an earlier run saved affects a later one. The last
 * two tests call the card-name check and the colour comparison on their own.
 */
#include "tests/graphics/D3DFixture.h"

#include <cstdio>

#include "platform/FileSystem.h"

using namespace platform;

namespace {

using D3DSelfTest = D3DFixture;

// size goes in as the buffer's capacity and comes back as the stored length with its terminator,
// 24 for a text of 23 characters. The marker for a failed read keeps it apart from a stored empty
// text.
std::string ReadText(VornAppBase& app, const std::string& name) {
    char buffer[256] = {};
    uint32_t type = 0, size = sizeof buffer;
    if (!app.RegistryRead(name, type, buffer, size)) return "<missing>";
    return std::string(buffer, size > 0 ? size - 1 : 0);
}

// Joins the bytes lowest first, so 06 00 00 00 gives 6. The top byte is widened to unsigned before
// its shift to stay clear of the sign bit of int.
uint32_t ReadNumber(VornAppBase& app, const std::string& name) {
    uint8_t b[4] = {};
    uint32_t type = 0, size = 4;
    if (!app.RegistryRead(name, type, b, size)) return 0xFFFFFFFF;
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

TEST_F(D3DSelfTest, PassesOnTheSoftwareDeviceAndRemembersTheVerdict) {
    ASSERT_TRUE(Open());
    const D3DTester& tester = *display->mD3DTester;
    EXPECT_EQ(tester.mFailureReason, "");
    EXPECT_EQ(tester.mWarning, "");  // no "Unsupported video card": the driver is this build
    EXPECT_TRUE(tester.mResultFresh);
    // The last drawing test (stripes) left its read-back image.
    EXPECT_EQ(tester.mTestImage.CountStripeMismatches(), 0);
    EXPECT_EQ(ReadNumber(*app, "Test3D\\Version"), 2u);
    EXPECT_EQ(ReadNumber(*app, "Test3D\\MinVidMemory"), 6u);
    EXPECT_EQ(ReadNumber(*app, "Test3D\\RecVidMemory"), 14u);
    EXPECT_EQ(ReadText(*app, "Test3D\\FailureReason"), "");
    EXPECT_EQ(ReadText(*app, "Test3D\\Warning"), "");
    uint8_t guid[16];
    uint32_t type = 0, size = 16;
    ASSERT_TRUE(app->RegistryRead("Test3D\\DisplayGUID", type, guid, size));
    EXPECT_EQ(std::memcmp(guid, tester.mDisplayGUID, 16), 0);

    // The second start takes the cached verdict: no device, not fresh.
    D3DTester again;
    // The same 6 and 14 that the first run stored, so its verdict still applies.
    again.SetVideoMemoryRequirements(6, 14);
    again.Run(display->mDD7.get(), &window);
    EXPECT_EQ(again.mFailureReason, "");
    EXPECT_FALSE(again.mResultFresh);
    EXPECT_EQ(again.mTestImage.mWidth, 0);  // nothing was drawn
    // Another requirement invalidates the cache.
    D3DTester changed;
    changed.SetVideoMemoryRequirements(6, 15);
    changed.Run(display->mDD7.get(), &window);
    EXPECT_TRUE(changed.mResultFresh);
    EXPECT_EQ(changed.mTestImage.mWidth, 100);
}

TEST_F(D3DSelfTest, FailuresGiveTheirReasons) {
    // arrange sets up one fault and reason is the exact text it must yield. For the failing draw,
    // 2083 is 0x823, so the call returns 0x88760823, which the tester has to turn into a name.
    struct Case {
        std::function<void()> arrange;
        std::string reason;
    } cases[] = {
        {[] {
             DisplaySettings s;
             s.desktopFormat = ScreenFormat::R8G8B8;
             SetDisplaySettings(s);
         },
         "Can't test 24-bit mode."},
        {[] { FailDirect3DCall(Direct3DCall::DrawPrimitive, static_cast<HResult>(0x88760000u | 2083)); },
         "DXError - DrawPrimitive: D3DERR_TOOMANYPRIMITIVES"},
        {[] { FailDirect3DCall(Direct3DCall::CreateDevice, DDERR_OUTOFVIDEOMEMORY); },
         "DXError - CreateDevice: DDERR_OUTOFVIDEOMEMORY"},
        {[] {
             Direct3DProfile p;
             p.textureFormats = kTextureFormatR5G6B5;
             SetDirect3DProfile(p);
         },
         "A4R4G4B4 and A8R8G8B8 texture formats not supported."},
        {[] {
             DisplaySettings s;
             s.videoMemoryBytes = 0;  // the desktop alone is 5 MB
             SetDisplaySettings(s);
         },
         "Not enough video memory."},
    };
    for (Case& c : cases) {
        ResetDisplaySettings();
        ResetDirect3DProfile();
        c.arrange();
        // Built after arrange, so it comes up under this case's settings. From the second case on,
        // the store already holds the previous failure, so the loop also relies on failures being
        // tested again.
        auto dd = std::make_shared<DirectDraw>();
        D3DTester tester;
        tester.SetVideoMemoryRequirements(6, 14);
        tester.Run(dd.get(), &window);
        EXPECT_EQ(tester.mFailureReason, c.reason);
        EXPECT_EQ(ReadText(*app, "Test3D\\FailureReason"), c.reason);
    }
    // A cached failure is tested again, from empty texts, and the result is not fresh.
    ResetDisplaySettings();
    ResetDirect3DProfile();
    auto dd = std::make_shared<DirectDraw>();
    D3DTester retest;
    retest.SetVideoMemoryRequirements(6, 14);
    retest.Run(dd.get(), &window);
    EXPECT_EQ(retest.mFailureReason, "");
    EXPECT_FALSE(retest.mResultFresh);
}

TEST_F(D3DSelfTest, CardListsAndDriverAge) {
    D3DTester tester;
    // With 2001 the name decides: "ati" counts in either letter case, but not inside Matisse. With
    // 2002 that name passes too.
    tester.mDriverYear = 2001;
    EXPECT_TRUE(tester.IsSupportedCard("ATI RADEON 9000"));
    EXPECT_TRUE(tester.IsSupportedCard("Some ati card"));
    EXPECT_FALSE(tester.IsSupportedCard("Matisse"));
    tester.mDriverYear = 2002;
    EXPECT_TRUE(tester.IsSupportedCard("Matisse"));
    // The lists live in the working folder; the block list wins.
    const std::string cwd = std::filesystem::current_path().string();
    // The working folder is process-wide, so it is put back at the end; EXPECT goes on after a
    // failure and still reaches that line.
    std::filesystem::current_path(temp.Path());
    // Blank lines must not act as entries, since an empty text is contained in any name. A part of
    // the name is enough for a match, and case is ignored.
    temp.WriteFile("vhw.dat", "  \nmatisse\nGood Card\n");
    temp.WriteFile("vhwb.dat", "\ngood card\n");
    EXPECT_TRUE(tester.IsSupportedCard("MATISSE 2"));
    EXPECT_FALSE(tester.IsSupportedCard("good card"));
    EXPECT_FALSE(tester.IsSupportedCard("radeon"));  // the allow list decides alone
    std::filesystem::current_path(cwd);
}

TEST_F(D3DSelfTest, JudgesColoursWithinTolerance) {
    D3DTestImage image(10, 10);
    // The distance sums the squared channel differences: 3 * 16 * 16 = 768 still passes, while 17
    // in one channel gives 289 + 256 + 256 = 801 and is off. Alpha does not count.
    image.FillRect(10, 0, 10, 0xFF101010);
    int32_t off = 0;
    EXPECT_TRUE(image.CountOffSamples(0x000000, off));
    EXPECT_EQ(off, 0);  // 16 on every channel is 768
    image.FillRect(1, 0, 1, 0xFF111010);
    EXPECT_FALSE(image.CountOffSamples(0x000000, off));
    EXPECT_EQ(off, 1);
}

}  // namespace
