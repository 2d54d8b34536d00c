// Developer keys: the key table, overlays, screenshots, the image dump and its index page,
// and the dump folder's handling of symbolic links.
#include "framework/DeveloperKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/SystemUtils.h"
#include "graphics/d3d/TexturePieceSet.h"
#include "graphics/display/DDImage.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"
#include "tests/support/VornAppTestApp.h"

namespace fs = std::filesystem;

namespace {

// Bytes are read in binary mode, so nothing is translated before a comparison. A file that cannot
// be opened gives an empty string, so a check against expected contents also fails when the file
// has gone.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The application-data folder points into a temporary folder for as long as it lives.
class DataFolder {
public:
    // The old folder is saved in the initializer, before the body replaces it. The slash is added
    // because file names are appended straight to the folder string.
    DataFolder() : mPrevious(GetAppDataFolder()) { SetAppDataFolder(dir.Str() + "/"); }
    // The body runs before the members are destroyed, so the old setting is back before dir goes.
    // Tests declare DataFolder ahead of TestApp, which makes the app end while the redirection
    // still holds.
    ~DataFolder() { SetAppDataFolder(mPrevious); }
    testing_support::TempDir dir;

private:
    std::string mPrevious;
};

// The next number is one above the largest N among the files named imageN.png, and 1 when there
// are none.
TEST(DeveloperKeys, ScreenshotNamesCountUpFromTheLargest) {
    testing_support::TempDir dir;
    const std::string folder = dir.Str() + "/";
    EXPECT_EQ(NextScreenshotFileName(folder), folder + "image1.png");
    // Neither file counts: one has no number and the other is not a PNG, so the answer stays
    // image1.png and not image8.png.
    dir.WriteFile("shot.png", "");
    dir.WriteFile("image7.jpg", "");
    EXPECT_EQ(NextScreenshotFileName(folder), folder + "image1.png");
    // Gaps are not filled, and numbers compare as numbers: 3 and 12 give 13, although "image3"
    // sorts after "image12" as text.
    dir.WriteFile("image3.png", "");
    dir.WriteFile("image12.png", "");
    EXPECT_EQ(NextScreenshotFileName(folder), folder + "image13.png");
    // A minus sign is not taken as part of a usable number: neither -40 nor 40 moves the answer
    // away from 13.
    dir.WriteFile("image-40.png", "");
    EXPECT_EQ(NextScreenshotFileName(folder), folder + "image13.png");
}

TEST(DeveloperKeys, F11WritesNumberedScreenshotsOfTheScreen) {
    DataFolder data;
    TestApp app;
    MemoryImage* screen = app.mDDInterface->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    // The pixel goes straight into the buffer, so the image has to be told of the change in the
    // next line.
    screen->GetBits()[0] = 0xFF123456;
    screen->MarkPixelsChanged();
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F11));
    // The second press must see the image1.png left by the first and take the next number instead
    // of overwriting it.
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F11));
    const fs::path folder = data.dir.Path() / "_screenshots";
    auto shot = ImageLib::LoadPNG((folder / "image1.png").string());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetWidth(), 640);
    EXPECT_EQ(shot->GetHeight(), 480);
    // PNG is lossless, so the pixel can be compared exactly, its alpha byte included.
    EXPECT_EQ(shot->GetBits()[0], 0xFF123456u);
    EXPECT_TRUE(fs::exists(folder / "image2.png"));
}

// A link planted where the screenshot or its temporary goes is never written through: the
// screenshot folder as a link is refused, like the dump folder's; a link under the
// temporary names the writers once used is passed by.
TEST(DeveloperKeys, ScreenshotsNeverWriteThroughALink) {
    DataFolder data;
    testing_support::TempDir outside;
    const std::string precious = outside.WriteFile("keep/image1.png", "precious");
    const fs::path folder = data.dir.Path() / "_screenshots";
    TestApp app;

    fs::create_directory_symlink(outside.Path() / "keep", folder);
    EXPECT_FALSE(PrepareScreenshotFolder(folder.string()));
    // The key still counts as handled when the folder is refused; only the files show that nothing
    // was written.
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F11));
    EXPECT_EQ(ReadWholeFile(precious), "precious");
    // Counting the entries catches a screenshot written beside the old file under a new number,
    // which the contents check alone would miss.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.Path() / "keep"), fs::directory_iterator()), 1);

    // This removes the link itself and leaves its target, so a real folder can be made under the
    // same name.
    fs::remove(folder);
    EXPECT_TRUE(PrepareScreenshotFolder(folder.string()));
    const std::string target = outside.WriteFile("target.txt", "precious");
    for (const char* name : {"image1.png.tmp", "image1.png.tmp0", "image1.png.tmp1", "image1.png.tmp2"})
        fs::create_symlink(target, folder / name);
    // The planted names do not end in .png, so the numbering still starts at image1.png.
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F11));
    EXPECT_EQ(ReadWholeFile(target), "precious");
    EXPECT_NE(ImageLib::LoadPNG((folder / "image1.png").string()), nullptr);
}

// The sizes follow from the image's dimensions and from whether it has a palette, so the buffers
// made by hand here must match what each kind of image would hold.
TEST(DeveloperKeys, ImageSizes) {
    MemoryImage plain(nullptr);
    plain.Create(10, 4);
    plain.GetBits();  // pixels are made on first use
    plain.NativeAlpha = std::make_unique<uint32_t[]>(40);
    ImageMemoryRow row = DescribeImageMemory(plain);
    // 10 x 4 pixels of 4 bytes each.
    EXPECT_EQ(row.bits, 160);
    EXPECT_EQ(row.palettized, 0);
    EXPECT_EQ(row.nativeAlpha, 160);  // 4 x width x height without a palette

    MemoryImage palettized(nullptr);
    palettized.Create(10, 4);
    palettized.GetBits();
    ASSERT_TRUE(palettized.ConvertToPalette());
    palettized.NativeAlpha = std::make_unique<uint32_t[]>(256);
    palettized.RLAlpha = std::make_unique<uint8_t[]>(40);
    row = DescribeImageMemory(palettized);
    // One index byte for each of the 40 pixels, plus 256 palette entries of 4 bytes.
    EXPECT_EQ(row.palettized, 40 + 1024);
    EXPECT_EQ(row.nativeAlpha, 1024);  // the palette's words only
    EXPECT_EQ(row.rlAlpha, 40);
    // row.bits stays a term of the sum, so the test does not fix whether the pixels are kept after
    // the conversion; the other parts add up to 2,128.
    EXPECT_EQ(row.Total(), row.bits + 40 + 1024 + 1024 + 40);
}

TEST(DeveloperKeys, ImageSizesOfSurfacesAndTextures) {
    TestApp app;
    DDImage* screen = app.mDDInterface->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    ImageMemoryRow row = DescribeImageMemory(*screen);
    // A lower bound, because the pitch may be wider than the 2,560 bytes that 640 pixels need.
    EXPECT_GE(row.surface, int64_t(640) * 480 * 4);  // the screen's surface, pitch x height

    // A picture that has no surface is described as it is: no surface is made for it.
    DDImage opaque(app.mDDInterface);
    opaque.Create(16, 8);
    opaque.GetBits();
    row = DescribeImageMemory(opaque);
    EXPECT_EQ(row.surface, 0);
    // Checks the image as well as the row: a description that made a surface on the way would
    // change the memory it is meant to measure.
    EXPECT_EQ(opaque.mSurface, nullptr);

    MemoryImage textured(nullptr);
    textured.Create(8, 8);
    TexturePieceSet pieces;
    pieces.mTextureType = 4;
    pieces.mTexMemSize = 128;
    // The image only borrows this local record. pieces is declared later and so destroyed first,
    // which is why the pointer has to be cleared before the test ends.
    textured.mTextureRecord = &pieces;
    row = DescribeImageMemory(textured);
    textured.mTextureRecord = nullptr;  // the record is not the image's to free
    EXPECT_EQ(row.textureType, 4);
    EXPECT_EQ(row.texture, 128);
    EXPECT_EQ(row.surface, 0);
}

TEST(DeveloperKeys, ImageListLayout) {
    ImageMemoryRow big;
    big.name = "images\\big.png";
    big.width = 1000;
    big.height = 2;
    big.bits = 8000;
    big.nativeAlpha = 8000;
    big.hasAlpha = true;
    ImageMemoryRow small;
    small.width = 1;
    small.height = 1;
    // One index byte for the single pixel plus a 1,024-byte palette; with the 2,048 texture bytes
    // the row totals 3,073.
    small.palettized = 1025;
    small.textureType = 4;
    small.texture = 2048;
    small.isVolatile = small.forced = small.hasTrans = true;
    // The smaller row comes first on purpose, so that the sort has something to do.
    std::vector<ImageMemoryRow> rows = {small, big};
    std::vector<size_t> order;
    SortImageRowsLargestFirst(rows, &order);
    // The rows stay where they are; the sort gives their indices. Row 1 has 8,000 + 8,000 = 16,000
    // bytes and goes ahead of row 0 with 3,073.
    EXPECT_EQ(order, (std::vector<size_t>{1, 0}));

    // File numbers follow the sorted position, not the index in rows: big.png is row 1 but gets
    // img0000. A zero size or an unset flag becomes a blank cell in its row, while the totals row
    // prints 0. The grand total is 16,000 + 3,073 = 19,073.
    const std::string expected =
        "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>Thu Jan  1 00:00:00 1970\n</B></FONT><BR>\n"
        "Total Image Allocation: 19,073 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4><TR>\n"
        "<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>1000 x 2<BR>16,000 bytes</TD>\n"
        "<TD>mBits<BR>8,000</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>HasAlpha</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>NativeAlpha<BR>8,000</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>images\\big.png</TD>\n</TR>\n"
        "<TR>\n"
        "<TD><A HREF=img0001.png><IMG SRC=thumb0001.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>1 x 1<BR>3,073 bytes</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>Palletized<BR>1,025</TD>\n<TD>&nbsp;</TD>\n<TD>Texture<BR>R5G6B5<BR>2,048</TD>\n"
        "<TD>Volatile</TD>\n<TD>Forced</TD>\n<TD>&nbsp;</TD>\n<TD>HasTrans</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>&nbsp;</TD>\n</TR>\n"
        "<TR>\n<TD>Totals</TD>\n<TD>19,073</TD>\n<TD>8,000</TD>\n<TD>1,025</TD>\n<TD>0</TD>\n<TD>2,048</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>8,000</TD>\n<TD>0</TD>\n<TD>0</TD>\n<TD>&nbsp;</TD>\n</TR>\n"
        "</TABLE></CENTER></BODY></HTML>\n";
    // The rows are passed unsorted, so the page has to do its own ordering. The time text brings
    // its own line break, which lands inside the heading.
    EXPECT_EQ(BuildImageListHtml(rows, "Thu Jan  1 00:00:00 1970\n"), expected);
}

TEST(DeveloperKeys, ShiftF11DumpsEveryImageLargestFirst) {
    DataFolder data;
    TestApp app;
    // Built on the app, unlike the images made with nullptr above, so that the dump can find it.
    MemoryImage small(&app);
    small.Create(2, 2);
    // Index 3 is the last pixel of the 2 x 2 image, so a dump that loses a row or a column would
    // show.
    small.GetBits()[3] = 0xFF00FF00;
    small.mName = "small";
    // Pixels are made on first use; asking for them now makes the screen's row count both its
    // pixels and its surface, 2 x 1,228,800 = 2,457,600 bytes.
    app.mDDInterface->GetScreenImage()->GetBits();
    // Held keys are read from this table, so setting the entry stands for holding Shift and turns
    // F11 from a screenshot into a dump.
    app.mWidgetManager->mKeyDown[platform::VK_SHIFT] = true;
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F11));

    const fs::path dump = data.dir.Path() / "_dump";
    const std::string html = ReadWholeFile(dump / "imagelist.html");
    // The screen (640 x 480, its pixels and its surface) comes before the small image.
    const size_t screenRow = html.find("640 x 480<BR>2,457,600 bytes");
    const size_t smallRow = html.find("2 x 2<BR>16 bytes");
    ASSERT_NE(screenRow, std::string::npos) << html;
    ASSERT_NE(smallRow, std::string::npos) << html;
    EXPECT_LT(screenRow, smallRow);
    // The small image's files are the ones its row links to.
    const size_t nameCell = html.find("<TD>small</TD>");
    ASSERT_NE(nameCell, std::string::npos);
    // The link is the first cell of a row and the name the last, so the nearest link before the
    // name belongs to the same row. The number is looked up because other images may share the
    // dump.
    const size_t link = html.rfind("<A HREF=img", nameCell);
    ASSERT_NE(link, std::string::npos);
    // Skips the 11 characters of the searched text and takes the four zero-padded digits that the
    // image and its thumbnail share.
    const std::string number = html.substr(link + 11, 4);
    auto full = ImageLib::LoadPNG((dump / ("img" + number + ".png")).string());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetWidth(), 2);
    EXPECT_EQ(full->GetBits()[3], 0xFF00FF00u);
    auto thumb = ImageLib::LoadJPEG((dump / ("thumb" + number + ".jpg")).string());
    ASSERT_NE(thumb, nullptr);
    // The thumbnail is 64 wide even for a source 2 pixels wide. JPEG is lossy, so no pixel is
    // compared.
    EXPECT_EQ(thumb->GetWidth(), 64);
    EXPECT_TRUE(fs::exists(dump / "thumb0000.jpg"));

    // Thumbnail pixel centres sample the source evenly.
    EXPECT_EQ(ThumbnailSourceColumn(0, 2), 0);
    EXPECT_EQ(ThumbnailSourceColumn(63, 2), 1);
    // The centre of the last thumbnail pixel lies at 63.5 x 640 / 64 = 635; scaling its left edge
    // instead would give 630.
    EXPECT_EQ(ThumbnailSourceRow(63, 640), 635);
}

TEST(DeveloperKeys, TheDumpNeverDeletesThroughALink) {
    DataFolder data;
    testing_support::TempDir outside;
    const std::string keep = outside.WriteFile("keep/precious.txt", "data");
    const fs::path dump = data.dir.Path() / "_dump";

    // The dump folder itself is a link to another folder.
    fs::create_directory_symlink(outside.Path() / "keep", dump);
    TestApp app;
    app.DumpImages();
    EXPECT_EQ(ReadWholeFile(keep), "data");
    // symlink_status looks at the path itself. A plain status call would follow a link and report
    // the folder behind it.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dump)));
    EXPECT_TRUE(fs::is_directory(dump));
    EXPECT_TRUE(fs::exists(dump / "imagelist.html"));
    EXPECT_FALSE(fs::exists(outside.Path() / "keep" / "imagelist.html"));

    // A link inside the old dump goes as a link.
    fs::create_directory_symlink(outside.Path() / "keep", dump / "inner");
    // The second dump has to clear the real folder made by the first, this time with a link among
    // its contents.
    app.DumpImages();
    EXPECT_EQ(ReadWholeFile(keep), "data");
    // exists follows links and the target is still there, so a false answer means that the link
    // itself has gone.
    EXPECT_FALSE(fs::exists(dump / "inner"));
}

TEST(DeveloperKeys, KeyTable) {
    TestApp app;
    platform::ScriptedMessageBoxes boxes;
    // Boxes go to the scripted backend while this lives, so none waits for a user and each request
    // can be checked.
    platform::ScopedMessageBoxBackend scope(boxes);
    // Modifier keys stay held until their entry is cleared, so the order of the steps below
    // matters.
    auto& keys = app.mWidgetManager->mKeyDown;

    // F3 toggles the overlay and is not used up; Shift+F3 switches it on and changes mode.
    EXPECT_FALSE(app.DebugKeyDown(platform::VK_F3));
    EXPECT_TRUE(app.mShowOverlay);
    EXPECT_EQ(app.mOverlayMode, 0);
    EXPECT_FALSE(app.DebugKeyDown(platform::VK_F3));
    EXPECT_FALSE(app.mShowOverlay);
    keys[platform::VK_SHIFT] = true;
    EXPECT_FALSE(app.DebugKeyDown(platform::VK_F3));
    EXPECT_TRUE(app.mShowOverlay);
    EXPECT_EQ(app.mOverlayMode, 1);
    // There are two modes here: a second Shift+F3 goes from 1 back to 0 and leaves the overlay on.
    EXPECT_FALSE(app.DebugKeyDown(platform::VK_F3));
    EXPECT_EQ(app.mOverlayMode, 0);

    // Shift+F10 runs again; F10 steps; Ctrl+F10 switches slow motion.
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F10));
    EXPECT_EQ(app.mSingleStepMode, 0);
    keys[platform::VK_SHIFT] = false;
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F10));
    EXPECT_EQ(app.mSingleStepMode, 1);
    keys[platform::VK_CONTROL] = true;
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F10));
    EXPECT_EQ(app.mSpeedFactor, 0.25);
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F10));
    EXPECT_EQ(app.mSpeedFactor, 1.0);
    keys[platform::VK_CONTROL] = false;

    // F8 shows the memory report.
    EXPECT_TRUE(app.DebugKeyDown(platform::VK_F8));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].caption, "Video Stats");
    // Only the start of the text is compared, because the number of images follows it.
    EXPECT_EQ(boxes.requests()[0].text.find("3D-Mode is Off (3D is Unsupported on this system)\r\n\r\nNum Images: "), 0u);

    // F2 starts the profiler, a second F2 shows its report.
    EXPECT_FALSE(app.DebugKeyDown(platform::VK_F2));
    EXPECT_FALSE(app.DebugKeyDown(platform::VK_F2));
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[1].caption, "Perf Results");

    // A key without an entry in the table is reported as not handled.
    EXPECT_FALSE(app.DebugKeyDown('X'));
}

TEST(DeveloperKeys, SingleStepAdvancesOneUpdatePerPress) {
    TestApp app;
    app.RunUntil(1100);
    app.DebugKeyDown(platform::VK_F10);
    // Taken after the key press, since the update it asks for is made by the loop and not by the
    // key handler.
    const int32_t before = app.mUpdateCount;
    app.RunUntil(1300);
    // At normal speed these 200 ms would bring about 20 updates. The single step allows one and
    // then holds until the next press.
    EXPECT_EQ(app.mUpdateCount, before + 1);
    app.DebugKeyDown(platform::VK_F10);
    app.RunUntil(1500);
    EXPECT_EQ(app.mUpdateCount, before + 2);
    app.mWidgetManager->mKeyDown[platform::VK_SHIFT] = true;
    app.DebugKeyDown(platform::VK_F10);
    app.RunUntil(1600);
    // A loose bound: 100 ms at normal speed give about ten updates, and the test only needs to see
    // that they flow again.
    EXPECT_GT(app.mUpdateCount, before + 5);
}

TEST(DeveloperKeys, OverlayTexts) {
    // The first argument is a count and the second the milliseconds for each: 6,000 x 10 ms is one
    // minute.
    EXPECT_EQ(FormatDemoTimeLeft(9000 - 3000, 10), "00:01:00");
    // 366,100 x 10 ms = 3,661 s, which is one hour, one minute and one second.
    EXPECT_EQ(FormatDemoTimeLeft(366100, 10), "01:01:01");
    EXPECT_EQ(CommaText(0), "0");
    EXPECT_EQ(CommaText(999), "999");
    EXPECT_EQ(CommaText(1000), "1,000");
    // Too large for 32 bits, so the value must stay 64-bit all the way through.
    EXPECT_EQ(CommaText(5000000000LL), "5,000,000,000");
    // A negative number gives an empty text, not a minus sign.
    EXPECT_EQ(CommaText(-5), "");

    // The frame-rate overlay shows 0 for its first second.
    TestApp app;
    app.DebugKeyDown(platform::VK_F3);
    // Preparing makes the overlay's image, so it comes before drawing.
    app.PrepareDeveloperOverlays();
    EXPECT_EQ(app.mOverlayFps, 0);
    ASSERT_NE(app.mOverlayImage, nullptr);
    EXPECT_EQ(app.mOverlayImage->GetWidth(), 50);
    // No result is checked; drawing with the prepared image only has to run through.
    app.DrawDeveloperOverlays();
}

}  // namespace
