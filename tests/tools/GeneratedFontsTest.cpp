// The image fonts the build renders with font_strip and adds to the data: every printable
// character has a glyph inside its strip, and generated files never replace content files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/imagefiles/ImageLib.h"
#include "graphics/text/FontData.h"
#include "tests/support/TempDir.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/GeneratedFiles.h"

namespace content {
namespace {

// Tells FontData the size of the strip and nothing more. GetImage returns null, so a font can be
// loaded and measured with it but not drawn.
class StripSize : public FontLayerImage {
public:
    StripSize(int32_t w, int32_t h) : mWidth(w), mHeight(h) {}
    int32_t GetWidth() const override { return mWidth; }
    int32_t GetHeight() const override { return mHeight; }
    Image* GetImage() const override { return nullptr; }

private:
    int32_t mWidth, mHeight;
};

TEST(GeneratedFonts, TheBlueBoldFontHasAGlyphForEveryPrintableCharacter) {
    BuiltSet files;
    BuildCounts counts;
    SourceError error;
    ASSERT_TRUE(AddGeneratedFiles(VORN_GENERATED_CONTENT_DIR, &files, &counts, &error)) << error.Text();
    ASSERT_TRUE(files.count("data/fonts/blue_bold.txt"));
    ASSERT_TRUE(files.count("data/fonts/blue_bold.png"));
    const BuiltFile& png = files.at("data/fonts/blue_bold.png");
    const std::unique_ptr<ImageLib::Image> strip = ImageLib::DecodePNG(png.bytes.data(), png.bytes.size());
    ASSERT_NE(strip, nullptr);

    std::string loadedImage;
    FontDataHost host;
    // Passes on the size of the strip decoded above, whatever path is asked for, and keeps that
    // path so the test can check which picture the descriptor names.
    host.loadImage = [&](const std::string& path) {
        loadedImage = path;
        return std::make_shared<StripSize>(strip->GetWidth(), strip->GetHeight());
    };
    // Turns anything the loader reports into a test failure with its text.
    host.showError = [](const std::string& text) { ADD_FAILURE() << text; };
    FontData font;
    const BuiltFile& descriptor = files.at("data/fonts/blue_bold.txt");
    font.LoadFromBytes(&host, "data/fonts/blue_bold.txt", descriptor.bytes.data(), descriptor.bytes.size());
    ASSERT_TRUE(font.IsLoaded());
    EXPECT_NE(loadedImage.find("blue_bold.png"), std::string::npos) << loadedImage;
    ASSERT_EQ(font.GetLayers().size(), 1u);
    const FontLayerDef& layer = font.GetLayers().front();
    // From 0x21 to 0x7E, 94 characters. The blank, 0x20, is checked apart after the loop, because
    // it needs a width to advance by but no picture.
    for (char16_t c = u'!'; c <= u'~'; ++c) {
        const FontCharData& glyph = layer.GetCharData(c);
        EXPECT_GT(glyph.width, 0) << char(c);
        EXPECT_GT(glyph.imageRect.width, 0) << char(c);
        // The sum is the first column after the glyph, so it may equal the strip's width: at x 990
        // with width 10, a glyph just fits a strip of 1000.
        EXPECT_LE(glyph.imageRect.x + glyph.imageRect.width, strip->GetWidth()) << char(c);
        // Each glyph takes the full height of the strip, which is therefore a single row.
        EXPECT_EQ(glyph.imageRect.height, strip->GetHeight()) << char(c);
    }
    EXPECT_GT(layer.GetCharData(u' ').width, 0);
    // The glyphs are blue, their coverage in the alpha.
    bool anyInk = false;
    for (int32_t i = 0; i < strip->GetWidth() * strip->GetHeight(); ++i) {
        const uint32_t p = strip->GetBits()[i];
        // Fully transparent pixels are skipped, as their colour is never seen. The first pixel
        // with any alpha is compared without its top byte, and the search ends there.
        if (p >> 24 == 0) continue;
        anyInk = true;
        EXPECT_EQ(p & 0xFFFFFF, 0x3A7BEFu);
        break;
    }
    // Without this, a strip with no visible pixel would pass, since the colour check would never
    // run.
    EXPECT_TRUE(anyInk);
}

TEST(GeneratedFonts, AGeneratedFileNeverReplacesAContentFile) {
    testing_support::TempDir generated;
    generated.WriteFile("data/data.xml", "<ResourceManifest/>");
    BuiltSet files;
    // Only the source is filled in: the path being in the set is enough for a refusal, and the
    // message quotes the source.
    files["data/data.xml"].source = "data/data.xml";
    BuildCounts counts;
    SourceError error;
    EXPECT_FALSE(AddGeneratedFiles(generated.Str(), &files, &counts, &error));
    EXPECT_NE(error.message.find("already made from data/data.xml"), std::string::npos) << error.Text();

    testing_support::TempDir empty;
    // A folder without data in it is an error and not an empty set of fonts, so a build step that
    // made nothing is noticed.
    EXPECT_FALSE(AddGeneratedFiles(empty.Str(), &files, &counts, &error));
    EXPECT_NE(error.message.find("no data folder"), std::string::npos) << error.Text();
}

}  // namespace
}  // namespace content
