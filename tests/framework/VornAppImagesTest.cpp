// The application's images on its display: shared images and their clean-up, image files,
// copies of images, what another thread draws onto the screen, and pointer positions of a
// letterboxed full screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "devices/display/DirectDraw.h"
#include "framework/AppResourceHost.h"
#include "framework/resources/ResourceManager.h"
#include "graphics/context/Graphics.h"
#include "graphics/display/DDImage.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/SharedImage.h"
#include "graphics/text/FontData.h"
#include "graphics/text/FontLayerImages.h"
#include "graphics/text/ImageFont.h"
#include "graphics/text/SysFont.h"
#include "platform/DisplayPresenter.h"
#include "platform/MessageBox.h"
#include "tests/support/TgaTestEncoder.h"
#include "tests/support/VornAppTestApp.h"

using namespace platform;

namespace {

// The pixel of the test images at (x, y): green and blue tell where it came from.
uint32_t GradientPixel(int x, int y) { return 0xFF000000u | static_cast<uint32_t>((x * 16 + 8) << 8 | (y * 16 + 8)); }

// A drawn copy of an opaque pixel may lose one step per channel to the blend's rounding.
bool SamePlace(uint32_t drawn, int x, int y) {
    const uint32_t want = GradientPixel(x, y);
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>(drawn >> shift & 0xFF), w = static_cast<int>(want >> shift & 0xFF);
        // The drawn channel may equal the wanted one or be one less. For (3, 1) green is 3 * 16 +
        // 8 = 56, so 55 and 56 pass, and blue is 24, so 23 and 24 pass. Red must stay 0. Alpha is
        // not compared.
        if (d > w || d < w - 1) return false;
    }
    return true;
}

// Writes a w x h PNG of GradientPixel.
std::string WriteGradient(const testing_support::TempDir& dir, const std::string& name, int w, int h) {
    // GradientPixel has room for coordinates up to 15: x = 15 gives 248, while x = 16 would give
    // 264 and spill from green into red. Keep w and h at 16 or less. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    ImageLib::Image file;
    EXPECT_TRUE(file.Create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) file.GetBits()[y * w + x] = GradientPixel(x, y);
    const std::string path = (dir.Path() / name).string();
    EXPECT_TRUE(ImageLib::WritePNG(path, file));
    return path;
}

TEST(VornAppImages, ImageFilesBecomeSurfaceImagesOnTheDisplay) {
    TestApp app;
    testing_support::TempDir dir;
    const std::string path = WriteGradient(dir, "gradient.png", 8, 4);
    // The caller owns the returned image. It is declared after the application, so it is destroyed
    // first, while the display it belongs to still exists.
    std::unique_ptr<DDImage> image(app.GetImage(path, true));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mDDInterface, app.mDDInterface);
    EXPECT_EQ(image->mName, path);
    EXPECT_EQ(image->GetWidth(), 8);
    // Row 2, column 5 of an 8 pixel wide image. These bits come from the file without a blend, so
    // the match is exact: green 88 and blue 40, that is 0xFF005828.
    EXPECT_EQ(image->GetBits()[2 * 8 + 5], GradientPixel(5, 2));
    // Texture flag 8: never a 16-bit texture, however opaque the picture.
    EXPECT_EQ(image->mTextureFlags & 8, 8);
    EXPECT_EQ(app.mMemoryImageSet.count(image.get()), 1u);
    EXPECT_EQ(app.GetImage((dir.Path() / "missing.png").string(), false), nullptr);

    // A copy of a part holds that part, drawn through a context, and the source's attributes.
    image->mNumRows = 2;
    // The rectangle is left, top, width, height. Its first pixel is therefore source (3, 1), and
    // its last, at index 1 * 4 + 3 = 7, is source (6, 2). The row count was set to 2 beforehand so
    // that the copy has an attribute to carry over.
    std::unique_ptr<DDImage> part(CopyImageRect(&app, image.get(), IntRect(3, 1, 4, 2)));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetWidth(), 4);
    EXPECT_EQ(part->GetHeight(), 2);
    EXPECT_TRUE(SamePlace(part->GetBits()[0], 3, 1)) << std::hex << part->GetBits()[0];
    EXPECT_TRUE(SamePlace(part->GetBits()[1 * 4 + 3], 6, 2)) << std::hex << part->GetBits()[7];
    EXPECT_EQ(part->mNumRows, 2);
    std::unique_ptr<DDImage> whole(CopyImage(&app, image.get()));
    EXPECT_EQ(whole->GetWidth(), 8);
    // Index 3 * 8 + 7 = 31 is the bottom right pixel, so a copy cut short would show here.
    EXPECT_TRUE(SamePlace(whole->GetBits()[3 * 8 + 7], 7, 3)) << std::hex << whole->GetBits()[31];
}

// A picture file of each format the data uses becomes an image holding exactly the decoded
// pixels, whether it stays 32-bit (its decoded store taken over) or turns to palette form
// (which it does for at most 256 colours).
TEST(VornAppImages, PictureFilesOfEachFormatKeepTheirPixelsAndPaletteDecision) {
    TestApp app;
    testing_support::TempDir dir;
    constexpr int kSide = 80;  // 6400 colours in the gradients
    std::vector<uint32_t> gradient(kSide * kSide), twoColours(kSide * kSide), translucent(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) {
        // The product is unsigned and wraps at 32 bits, which scatters neighbouring indices over
        // the colour range. For i = 1 it is 0x9E3779B1, and dropping the low byte gives the pixel
        // 0xFF9E3779.
        gradient[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8 & 0xFFFFFF);
        // Runs of seven pixels: indices 0 to 6 are white, 7 to 13 blue. Since 80 is not a multiple
        // of 7, the runs shift from row to row.
        twoColours[i] = (i / 7) % 2 ? 0xFF2040A0u : 0xFFFFFFFFu;
        // One colour with alpha from 0 to 250 gives 251 different pixels, which still fits a
        // palette while covering full and partial transparency.
        translucent[i] = static_cast<uint32_t>(i % 251) << 24 | 0x00336699u;
    }
    auto png = [&](const std::string& name, const std::vector<uint32_t>& pixels) {
        ImageLib::Image file;
        EXPECT_TRUE(file.Create(kSide, kSide));
        std::copy(pixels.begin(), pixels.end(), file.GetBits());
        EXPECT_TRUE(ImageLib::WritePNG((dir.Path() / name).string(), file));
    };
    png("gradient.png", gradient);
    png("two.png", twoColours);
    png("translucent.png", translucent);
    {
        ImageLib::Image file;
        ASSERT_TRUE(file.Create(kSide, kSide));
        std::copy(gradient.begin(), gradient.end(), file.GetBits());
        ASSERT_TRUE(ImageLib::WriteJPEG((dir.Path() / "photo.jpg").string(), file));
    }
    dir.WriteFile("opaque.tga", testing_support::EncodeTga({kSide, kSide, 24, false, "", {}, gradient}));
    dir.WriteFile("alpha.tga", testing_support::EncodeTga({kSide, kSide, 32, true, "", {}, translucent}));
    std::vector<uint32_t> indices(kSide * kSide);
    // The indices cycle through 0, 1 and 2, matching the three entries of the colour map below. A
    // fourth index would have no colour.
    for (int i = 0; i < kSide * kSide; ++i) indices[i] = static_cast<uint32_t>(i % 3);
    dir.WriteFile("mapped.tga", testing_support::EncodeTga({kSide, kSide, 8, false, "", {0x102030, 0x405060, 0xA0B0C0}, indices}));

    const struct {
        const char* name;
        bool palette;  // at most 256 colours
    } files[] = {{"gradient.png", false}, {"two.png", true},     {"translucent.png", true}, {"photo.jpg", false},
                 {"opaque.tga", false},   {"alpha.tga", true},   {"mapped.tga", true}};
    const size_t count = kSide * kSide;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = (dir.Path() / f.name).string();
        // The file is decoded separately to get the reference pixels. Comparing with the source
        // arrays instead would fail for the JPEG, whose compression changes colours.
        std::unique_ptr<ImageLib::Image> decoded = LoadImageAnyFormat(path, true);
        ASSERT_NE(decoded, nullptr);
        const std::vector<uint32_t> expected(decoded->GetBits(), decoded->GetBits() + count);

        std::unique_ptr<DDImage> full(app.GetImage(path, true));
        ASSERT_NE(full, nullptr);
        ASSERT_EQ(full->GetWidth(), kSide);
        ASSERT_EQ(full->GetHeight(), kSide);
        // The pixel store has one word more than the picture, at index 6400 here, which must hold
        // the guard value. A decoded store that is taken over has to bring that extra word along.
        EXPECT_EQ(full->mBits[count], kPixelGuardWord);
        EXPECT_EQ(std::vector<uint32_t>(full->GetBits(), full->GetBits() + count), expected);

        std::unique_ptr<DDImage> palette(app.GetImageAsPalette(path));
        ASSERT_NE(palette, nullptr);
        // The decision depends on the number of colours, not on the file format: the 24-bit TGA of
        // the gradient stays 32-bit, while the 32-bit TGA with 251 colours is converted.
        EXPECT_EQ(palette->IsPalettized(), f.palette);
        EXPECT_EQ(palette->GetHasTransparency(), full->GetHasTransparency());
        EXPECT_EQ(palette->GetHasPartialAlpha(), full->GetHasPartialAlpha());
        // GetBits yields 32-bit pixels for a palettized image too, so equality here shows that the
        // conversion lost nothing, alpha included.
        EXPECT_EQ(std::vector<uint32_t>(palette->GetBits(), palette->GetBits() + count), expected);
    }
}

TEST(VornAppImages, SharedImagesAreOnePerNameAndVariantAndLiveWhileCounted) {
    TestApp app;
    testing_support::TempDir dir;
    const std::string path = WriteGradient(dir, "Shared.png", 4, 4);

    bool isNew = false;
    SharedImageHandle first = app.GetSharedImage(path, "", &isNew);
    EXPECT_TRUE(isNew);
    ASSERT_NE(first.GetImage(), nullptr);
    EXPECT_NE(dynamic_cast<DDImage*>(first.GetImage()), nullptr);
    // Names and variants are matched without letter case; another variant is another entry.
    SharedImageHandle again = app.GetSharedImage(path.substr(0, path.size() - 10) + "SHARED.PNG", "", &isNew);
    // The name just asked for differs from the first in the case of its last ten characters alone,
    // so the existing entry is found.
    EXPECT_FALSE(isNew);
    EXPECT_EQ(again.mSharedImage, first.mSharedImage);
    SharedImageHandle variant = app.GetSharedImage(path, "half", &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_NE(variant.mSharedImage, first.mSharedImage);
    // The variant is matched without case as well. Null is accepted for the last argument when the
    // caller does not care whether the entry is new. The temporary handle gives its reference back
    // at the end of the statement.
    EXPECT_EQ(app.GetSharedImage(path, "HALF", nullptr).mSharedImage, variant.mSharedImage);

    // A '!' name is an empty image for the caller to fill; a file that does not load gives
    // an entry without an image.
    SharedImageHandle blank = app.GetSharedImage("!scratch", "", &isNew);
    EXPECT_TRUE(isNew);
    ASSERT_NE(blank.GetImage(), nullptr);
    EXPECT_EQ(blank.GetImage()->GetWidth(), 0);
    // The failed load still leaves an entry in the map. Its temporary handle is gone after this
    // line, which makes it the one entry the clean-up below may remove.
    EXPECT_EQ(app.GetSharedImage((dir.Path() / "none.png").string(), "", nullptr).GetImage(), nullptr);

    // Font layers share the application's images.
    SharedImageHandle layer = GetSharedLayerImage(&app, path, &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(layer.mSharedImage, first.mSharedImage);
    // Let go here so that the entry depends on just two handles, first and again, in the steps
    // below.
    layer.Release();

    // Nothing is deleted until a handle lets go of its last reference and an update runs.
    const size_t entries = app.mSharedImages.size();
    app.DeleteUnusedSharedImages();
    EXPECT_EQ(app.mSharedImages.size(), entries - 1) << "the unloaded entry had no handle left";
    // Cleared by hand so that the check after the two releases proves that they set it. The
    // picture's count reaches zero with the second one.
    app.mPurgeSharedImages = false;
    first.Release();
    again.Release();
    EXPECT_TRUE(app.mPurgeSharedImages);
    // Taken again before the clean-up: still loaded.
    SharedImageHandle back = app.GetSharedImage(path, "", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_NE(back.GetImage(), nullptr);
    back.Release();
    variant.Release();
    // The frame update runs the clean-up because the flag is set. Both the plain picture and its
    // variant are now unreferenced, so three entries become one.
    app.UpdateFrame();
    EXPECT_FALSE(app.mPurgeSharedImages);
    EXPECT_EQ(app.mSharedImages.size(), 1u) << "only the '!' image is still held";
    // The picture was dropped, so it is loaded anew. The call stands left of && and so has written
    // isNew before it is read.
    EXPECT_TRUE(app.GetSharedImage(path, "", &isNew).GetImage() != nullptr && isNew);
}

TEST(VornAppImages, TheResourceHostHandsOutSharedImagesAndMakesRealFonts) {
    TestApp app;
    testing_support::TempDir dir;
    const std::string path = WriteGradient(dir, "res.png", 4, 4);
    AppResourceHost host(&app);

    bool isNew = false;
    SharedImageHandle image = host.GetSharedImage(path, "", &isNew);
    ASSERT_NE(image.GetSharedImage(), nullptr);
    EXPECT_TRUE(isNew);
    // The application is fresh and has loaded one picture, so the first map entry must be the one
    // the host just handed out.
    SharedImage* record = app.mSharedImages.begin()->second;
    EXPECT_EQ(image.mSharedImage, record);
    EXPECT_EQ(record->mRefCount, 1);
    image.Release();
    EXPECT_TRUE(app.mPurgeSharedImages);
    EXPECT_EQ(host.GetSharedImage((dir.Path() / "none.png").string(), "", &isNew).GetImage(), nullptr);

    SysFontRequest request;
    request.face = "Sans";
    request.size = 12;
    request.shadow = true;
    std::unique_ptr<Font> sys = host.CreateSysFont(request);
    auto* sysFont = dynamic_cast<SysFont*>(sys.get());
    ASSERT_NE(sysFont, nullptr);
    EXPECT_TRUE(sysFont->mDrawShadow);
    EXPECT_FALSE(sysFont->mSimulateBold);
    EXPECT_EQ(host.GetImageFontState(sys.get()), ResourceManagerHost::ImageFontState::kNotImageFont);

    // A missing descriptor does not give null but an ImageFont without data. Callers have to ask
    // for the font state to notice the failure.
    std::unique_ptr<Font> missing = host.LoadImageFont((dir.Path() / "none.txt").string());
    ASSERT_NE(dynamic_cast<ImageFont*>(missing.get()), nullptr);
    EXPECT_EQ(host.GetImageFontState(missing.get()), ResourceManagerHost::ImageFontState::kNoDescriptor);

    // Widgets get system fonts from the application too.
    std::unique_ptr<Font> widgetFont(app.CreateSysFont("Sans", 10, 0));
    EXPECT_NE(dynamic_cast<SysFont*>(widgetFont.get()), nullptr);
}

TEST(VornAppImages, TheResourceManagerLoadsIntoTheApplicationsSharedImagesAndFonts) {
    TestApp app;
    testing_support::TempDir dir;
    const std::string picture = WriteGradient(dir, "pic.png", 4, 2);
    const std::string manifest = (dir.Path() / "resources.xml").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the manager parses it.
    std::ofstream(manifest) << "<ResourceManifest>\n  <Resources id=\"Main\">\n"
                            << "    <Image id=\"PIC\" path=\"" << picture << "\" nopal />\n"
                            << "    <Font id=\"SYS\" path=\"!sys:Sans\" size=\"12\" shadow />\n"
                            << "  </Resources>\n</ResourceManifest>\n";
    ASSERT_TRUE(app.mResourceManager->ParseResourcesFile(manifest)) << app.mResourceManager->GetErrorText();
    ASSERT_TRUE(app.mResourceManager->LoadResources("Main")) << app.mResourceManager->GetErrorText();

    SharedImageHandle pic = app.mResourceManager->GetImage("PIC");
    ASSERT_NE(pic.GetSharedImage(), nullptr);
    EXPECT_EQ(pic.GetSharedImage()->mDDInterface, app.mDDInterface);
    // The handle from this lookup is gone by the next line and does not add to the count checked
    // there.
    EXPECT_EQ(app.GetSharedImage(picture, "", nullptr).mSharedImage, pic.mSharedImage);
    EXPECT_EQ(pic.mSharedImage->mRefCount, 2) << "the resource record and this handle";
    auto* font = dynamic_cast<SysFont*>(app.mResourceManager->GetFont("SYS"));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->mDrawShadow);
}

TEST(VornAppImages, APaintShowsWhatAnotherThreadDrewOntoTheScreen) {
    TestApp app;
    auto* presenter = dynamic_cast<HeadlessPresenter*>(app.GetPresenter());
    ASSERT_NE(presenter, nullptr);
    DDInterface& display = *app.mDDInterface;
    {
        Graphics g(display.GetScreenImage());
        g.SetColor(RgbaColor(0, 0, 255, 255));
        g.FillRect(0, 0, 16, 16);
    }
    // Taken before the thread starts, so that the later comparisons count just the frames shown
    // from here on.
    const int shown = presenter->PresentCount();
    std::thread other([&] {
        // The display's lock is held during the blit, since the surfaces are shared between
        // threads. The null rectangles copy the whole draw surface.
        CritSectGuard guard(display.mCritSect);
        display.mPrimarySurface->Blt(nullptr, display.mDrawSurface.get(), nullptr, DDBLT_WAIT, nullptr);
    });
    other.join();
    EXPECT_EQ(presenter->PresentCount(), shown) << "only the presenting thread shows frames";
    // The blit left a request behind instead of a frame, and the paint message below serves it on
    // this thread.
    EXPECT_GE(presenter->PresentRequests(), 1);

    app.mInitialized = true;
    WindowMessage paint;
    paint.message = WM_PAINT;
    app.AppWindowProc(paint);
    EXPECT_EQ(presenter->PresentCount(), shown + 1);
    // Pixel (3, 3) lies in the blue 16 x 16 square. Its 255 arrives as 254 on the screen, and the
    // mask leaves the top byte out of the comparison.
    EXPECT_EQ(presenter->FramePixel(3, 3) & 0xFFFFFF, 0x0000FEu);
    app.AppWindowProc(paint);
    EXPECT_EQ(presenter->PresentCount(), shown + 1) << "nothing new to show";
}

TEST(VornAppImages, FullScreenPointerPositionsAreMappedBackIntoTheFrame) {
    TestApp app;
    // Must be set before the window is created, because the display takes its mode from it at that
    // point.
    app.mWindowed = false;
    app.CreateMainWindow();
    ASSERT_TRUE(app.mDDInterface->mInitialized);
    EXPECT_FALSE(app.mDDInterface->mIsWindowed);
    // The 640 x 480 frame fills the 1280 x 1024 desktop of the headless presenter at twice
    // its size, 32 rows down.
    WindowMessage down;
    down.message = WM_LBUTTONDOWN;
    // The doubled frame is 1280 x 960, leaving (1024 - 960) / 2 = 32 rows above it. The desktop
    // point (660, 72) thus maps to 660 / 2 = 330 and (72 - 32) / 2 = 20.
    down.lParam = MakeLParam(640 + 2 * 10, 32 + 2 * 20);
    app.AppWindowProc(down);
    // The click is queued by the window procedure and reaches the screen's widget when the queue
    // is worked off, so it is drained before the events are read.
    while (app.HandleQueuedMessages()) {
    }
    ASSERT_FALSE(app.screen.events.empty());
    EXPECT_EQ(app.screen.events.back(), "down 330,20 1");
}

}  // namespace

TEST(VornAppImages, FontDescriptorErrorsAreShownInAFatalErrorBox) {
    TestApp app;
    platform::ScriptedMessageBoxes boxes;
    // Declared after the boxes it refers to, so it is destroyed before them.
    platform::ScopedMessageBoxBackend scope(boxes);
    const FontDataHost host = MakeFontDataHost(&app);
    FontData font;
    const std::string text = "CreateLayer Main;\nLayerSetImage Main 'missing.png';\n";
    std::vector<uint8_t> bytes;
    // The descriptor is built as two-byte text, low byte first and without a byte order mark: 'C'
    // becomes 0x43, 0x00.
    for (char c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    font.LoadFromBytes(&host, "fonts/Bad.txt", bytes.data(), bytes.size());
    EXPECT_FALSE(font.IsLoaded());
    // Exactly one box: the failed layer image stops the load and is reported once.
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find("Failed to Load Image"), std::string::npos) << boxes.requests()[0].text;
}

// The application object enables the JPEG 2000 codec for the program's life: a file that
// loads while it exists is refused again once it is gone.
TEST(VornAppImages, JpegTwoThousandLoadsWhileTheApplicationExists) {
    if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
    testing_support::TempDir dir;
    // Raw RGB has no header, so the byte count must fit the size given to convert: 4 x 3 pixels of
    // 3 bytes are 36 bytes.
    const std::string in = dir.WriteFile("in.rgb", std::string(4 * 3 * 3, '\x40'));
    const std::string out = dir.Str() + "/pic.jp2";
    ASSERT_EQ(std::system(("convert -size 4x3 -depth 8 rgb:" + in + " -quality 100 " + out).c_str()), 0);
    {
        // The inner scope ends the application's life before the last check, which then tries the
        // same file again.
        VornAppBase app;
        auto image = ImageLib::LoadJPEG2000(out);
        // A failed load skips the test just when no codec can be loaded. If there is one, the
        // assertion below fails instead, so a real decoding error is not hidden.
        if (!image && !ImageLib::LoadJ2KLibrary()) GTEST_SKIP() << "built without a JPEG 2000 codec";
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), 4);
        EXPECT_EQ(image->GetHeight(), 3);
    }
    EXPECT_FALSE(ImageLib::LoadJPEG2000(out)) << "the codec is freed with the application";
}
