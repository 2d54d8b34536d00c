// The software cursor on a memory primary: moves without traces, clipping, animation, and the
// cursor thread against the presents of the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "graphics/context/Graphics.h"
#include "tests/support/SurfaceTestSupport.h"

using namespace platform;
using namespace surface_test;

namespace {

constexpr uint32_t kFrame = 0x0000FEu;   // the frame: blue (a fill stores 255 as 254)
constexpr uint32_t kCursor = 0xFF0000u;  // a 16 x 16 red cursor

struct CursorDisplay : Display {
    MemoryImage cursor{nullptr};
    CursorDisplay() : Display(ScreenFormat::X8R8G8B8) {
        const std::vector<uint32_t> px(16 * 16, 0xFF000000u | kCursor);
        cursor.SetBits(px.data(), 16, 16, true);
        Graphics g(display.GetScreenImage());
        g.SetColor(RgbaColor(0, 0, 255));
        g.FillRect(0, 0, 320, 240);
        EXPECT_TRUE(display.SetCursorImage(&cursor));
        EXPECT_FALSE(display.SetCursorImage(&cursor));
    }

    // Pixels of the surface that differ from the frame with the cursor at (cx, cy).
    int Mismatches(DisplaySurface& surface, int cx, int cy, bool withCursor) {
        DDSurfaceDesc desc;
        EXPECT_EQ(surface.Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
        int wrong = 0;
        for (uint32_t y = 0; y < desc.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(desc.surface) + y * desc.pitch);
            for (uint32_t x = 0; x < desc.width; ++x) {
                const bool under = withCursor && static_cast<int>(x) >= cx - 8 && static_cast<int>(x) < cx + 8 &&
                                   static_cast<int>(y) >= cy - 8 && static_cast<int>(y) < cy + 8;
                wrong += (row[x] & 0xFFFFFF) != (under ? kCursor : kFrame);
            }
        }
        surface.Unlock(nullptr);
        return wrong;
    }
};

}  // namespace

TEST(SoftwareCursor, MovesLeaveNoTraceAndFramesKeepNoCursor) {
    CursorDisplay d;
    ASSERT_EQ(d.result, 0);
    d.display.SetCursorPos(100, 100);
    ASSERT_TRUE(d.display.Redraw(nullptr));
    EXPECT_EQ(d.Mismatches(*d.display.mPrimarySurface, 100, 100, true), 0);
    EXPECT_EQ(d.Mismatches(*d.display.mDrawSurface, 0, 0, false), 0) << "the frame keeps no cursor";
    const IntPoint moves[] = {{110, 105}, {104, 98}, {180, 150}, {5, 5}, {315, 235}, {-20, 100}, {100, 100}};
    for (const IntPoint& p : moves) {
        d.display.SetCursorPos(p.x, p.y);
        EXPECT_EQ(d.Mismatches(*d.display.mPrimarySurface, p.x, p.y, true), 0) << p.x << "," << p.y;
    }
    ASSERT_TRUE(d.display.Redraw(nullptr));
    EXPECT_EQ(d.Mismatches(*d.display.mPrimarySurface, 100, 100, true), 0);
    EXPECT_EQ(d.presenter.FramePixel(100, 100), kCursor);
    EXPECT_EQ(d.presenter.FramePixel(120, 100), kFrame);
}

TEST(SoftwareCursor, AnimatedCursorStepsThroughItsRows) {
    CursorDisplay d;
    MemoryImage strip(nullptr);
    const std::vector<uint32_t> px(8 * 32, 0xFFFFFFFFu);
    strip.SetBits(px.data(), 8, 32, true);
    strip.mNumRows = 4;
    d.display.SetCursorImage(&strip);
    d.display.mCursorOldX = 50;
    d.display.mCursorOldY = 50;
    std::vector<int> rows;
    for (int i = 0; i < 16; ++i) {
        d.display.RestoreCursorArea(d.display.mPrimarySurface);
        d.display.DrawCursor(d.display.mPrimarySurface, true);
        rows.push_back(static_cast<int>(d.display.mCursorFrame));
    }
    int run = 1, wraps = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i] == rows[i - 1]) {
            ++run;
            continue;
        }
        if (rows[i] == 0) {
            EXPECT_EQ(rows[i - 1], 3);
            ++wraps;
        } else {
            EXPECT_EQ(rows[i], rows[i - 1] + 1);
        }
        if (rows[i - 1] != 0) {
            EXPECT_TRUE(run == 3 || run == 4) << "row " << rows[i - 1] << " held " << run;
        }
        run = 1;
    }
    EXPECT_EQ(wraps, 1);
    // A one-row image never changes its cel.
    d.display.SetCursorImage(&d.cursor);
    d.display.mCursorFrame = 0;
    for (int i = 0; i < 5; ++i) d.display.DrawCursor(d.display.mPrimarySurface, true);
    EXPECT_EQ(d.display.mCursorFrame, 0);
}

TEST(SoftwareCursor, CursorThreadAgainstPresents) {
    CursorDisplay d;
    ASSERT_EQ(d.result, 0);
    std::atomic<bool> stop{false};
    std::thread cursorThread([&] {
        int i = 0;
        while (!stop) {
            d.display.SetCursorPos(40 + (i * 7) % 240, 30 + (i * 5) % 180);
            ++i;
            std::this_thread::yield();
        }
    });
    for (int frame = 0; frame < 60; ++frame) {
        d.display.mDD->PresentIfDirty();
        EXPECT_TRUE(d.display.Redraw(nullptr));
    }
    // Between presents the cursor thread draws straight onto the screen and asks for a present.
    // Back-to-back presents can leave it no such moment, and a busy machine may not schedule it
    // at once: give it time outside a present before stopping it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (d.presenter.PresentRequests() == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    cursorThread.join();
    d.display.mDD->PresentIfDirty();
    EXPECT_GT(d.presenter.PresentRequests(), 0) << "cursor moves wake the presenting thread";
    EXPECT_EQ(d.Mismatches(*d.display.mPrimarySurface, d.display.mCursorOldX, d.display.mCursorOldY, true), 0);
    EXPECT_EQ(d.Mismatches(*d.display.mDrawSurface, 0, 0, false), 0);
}
