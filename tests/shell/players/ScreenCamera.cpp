/*
 * Draws the game's current frame, writes it as a numbered PNG and keeps a small copy, from which a
 * contact sheet and a text index are made. Names, file names and thumbnails lie in three parallel
 * lists that grow together, and only after a picture has been written, so one index serves all
 * three. A name can be used once; a second picture under it is refused.
 */
#include "tests/shell/players/ScreenCamera.h"

#include <algorithm>
#include <cstdio>

#include "graphics/context/Graphics.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "platform/DisplayPresenter.h"

namespace screen_tour {

namespace {

// Frame pixels per thumbnail pixel in each direction: 800 x 600 becomes 200 x 150.
constexpr int kThumbScale = 4;
constexpr int kSheetColumns = 6;
constexpr int kLabelHeight = 22;
constexpr int kGap = 6;

bool WriteFrame(const std::string& path, const Frame& frame) {
    ImageLib::Image image;
    if (!image.Create(frame.width, frame.height)) return false;
    uint32_t* out = image.GetBits();
    // The top byte is forced to full alpha, whatever the frame holds there, so the picture comes
    // out opaque.
    for (size_t i = 0; i < frame.pixels.size(); ++i) out[i] = 0xFF000000u | (frame.pixels[i] & 0xFFFFFFu);
    return ImageLib::WritePNG(path, image);
}

// A box-filtered copy at 1 / kThumbScale of the size.
Frame Thumbnail(const Frame& frame) {
    Frame thumb;
    // The division drops a remainder, which keeps the reads below inside the frame: a width of
    // 1023 gives 255 columns, and the last 3 pixels of each row are left out.
    thumb.width = frame.width / kThumbScale;
    thumb.height = frame.height / kThumbScale;
    thumb.pixels.resize(size_t(thumb.width) * size_t(thumb.height));
    for (int y = 0; y < thumb.height; ++y)
        for (int x = 0; x < thumb.width; ++x) {
            uint32_t r = 0, g = 0, b = 0;
            for (int dy = 0; dy < kThumbScale; ++dy)
                for (int dx = 0; dx < kThumbScale; ++dx) {
                    const uint32_t p =
                        frame.pixels[size_t(y * kThumbScale + dy) * size_t(frame.width) + size_t(x * kThumbScale + dx)];
                    r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
                }
            // Each sum covers 16 pixels, at most 4080 per channel, so dividing brings it back to
            // 0..255 before the channels are packed.
            const uint32_t n = kThumbScale * kThumbScale;
            thumb.pixels[size_t(y) * size_t(thumb.width) + size_t(x)] = (r / n) << 16 | (g / n) << 8 | (b / n);
        }
    return thumb;
}

}  // namespace

// Returns an empty frame when the presenter is not the headless one or has no picture; Write turns
// such a frame down.
Frame ScreenCamera::Grab(testing_support::GameHarness& game) {
    Frame frame;
    game.DrawFrame();
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter());
    if (presenter == nullptr || presenter->FrameWidth() <= 0) return frame;
    frame.width = presenter->FrameWidth();
    frame.height = presenter->FrameHeight();
    frame.pixels = presenter->Frame();
    return frame;
}

bool ScreenCamera::Has(const std::string& name) const {
    return std::find(mNames.begin(), mNames.end(), name) != mNames.end();
}

bool ScreenCamera::Take(testing_support::GameHarness& game, const std::string& name) {
    // Checked before Grab so that no frame is drawn for a name already used.
    if (Has(name)) return false;
    return Write(name, Grab(game));
}

bool ScreenCamera::Write(const std::string& name, const Frame& frame) {
    if (Has(name) || frame.width <= 0 || frame.height <= 0) return false;
    char number[16];
    // The number comes from the pictures kept so far: 01- for the first, 100- for the hundredth. A
    // failed write adds nothing to the lists, so the next picture takes the same number.
    std::snprintf(number, sizeof number, "%02zu-", mNames.size() + 1);
    const std::string file = number + name + ".png";
    if (!WriteFrame(mFolder + "/" + file, frame)) return false;
    mNames.push_back(name);
    mFiles.push_back(file);
    mThumbnails.push_back(Thumbnail(frame));
    return true;
}

bool ScreenCamera::WriteContactSheet() {
    if (mThumbnails.empty()) return false;
    int cellWidth = 0, cellHeight = 0;
    // The cell takes the largest width and height, so frames of different sizes fit the same grid.
    for (const Frame& t : mThumbnails) cellWidth = std::max(cellWidth, t.width), cellHeight = std::max(cellHeight, t.height);
    const int columns = std::min<int>(kSheetColumns, int(mThumbnails.size()));
    // Rounds up: 14 thumbnails in 6 columns give (14 + 5) / 6 = 3 rows.
    const int rows = (int(mThumbnails.size()) + columns - 1) / columns;
    const int sheetWidth = kGap + columns * (cellWidth + kGap);
    const int sheetHeight = kGap + rows * (cellHeight + kLabelHeight + kGap);

    MemoryImage sheet;
    sheet.Create(sheetWidth, sheetHeight);
    uint32_t* bits = sheet.GetBits();
    std::fill(bits, bits + size_t(sheetWidth) * size_t(sheetHeight), 0xFF303030u);
    for (size_t i = 0; i < mThumbnails.size(); ++i) {
        const Frame& t = mThumbnails[i];
        // With 6 columns and cells 200 wide, index 8 falls in column 2 of row 1, so left is 6 + 2
        // * 206 = 418. The labels below repeat this sum and must stay in step with it.
        const int left = kGap + int(i) % columns * (cellWidth + kGap);
        const int top = kGap + int(i) / columns * (cellHeight + kLabelHeight + kGap);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x)
                bits[size_t(top + y) * size_t(sheetWidth) + size_t(left + x)] =
                    0xFF000000u | t.pixels[size_t(y) * size_t(t.width) + size_t(x)];
    }
    // The pixels were written straight into the buffer, so the image has to be told before it is
    // drawn on.
    sheet.MarkPixelsChanged();
    {
        Graphics g(&sheet);
        Font* font = HasGuiServices() ? Services().GetFont("FONT_TEXT") : nullptr;
        g.SetFont(font);
        g.SetColor(RgbaColor(240, 240, 240, 255));
        // Without a font the sheet is still written, only unlabelled.
        for (size_t i = 0; font != nullptr && i < mNames.size(); ++i) {
            const int left = kGap + int(i) % columns * (cellWidth + kGap);
            const int top = kGap + int(i) / columns * (cellHeight + kLabelHeight + kGap);
            // Drops the four characters of ".png".
            const std::string label = mFiles[i].substr(0, mFiles[i].size() - 4);
            g.DrawString(std::u16string(label.begin(), label.end()), left + 2, top + cellHeight + kLabelHeight - 5);
        }
    }
    ImageLib::Image out;
    if (!out.Create(sheetWidth, sheetHeight)) return false;
    const uint32_t* drawn = sheet.GetBits();
    std::copy(drawn, drawn + size_t(sheetWidth) * size_t(sheetHeight), out.GetBits());
    if (!ImageLib::WritePNG(mFolder + "/contact.png", out)) return false;

    std::FILE* index = std::fopen((mFolder + "/index.txt").c_str(), "w");
    if (index == nullptr) return false;
    for (size_t i = 0; i < mNames.size(); ++i) std::fprintf(index, "%s %s\n", mFiles[i].c_str(), mNames[i].c_str());
    // Output is buffered, so a failed write may show only when closing flushes it; the result
    // therefore depends on fclose.
    return std::fclose(index) == 0;
}

}  // namespace screen_tour
