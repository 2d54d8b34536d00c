// The window's own frame copy and nearest scaling against SDL's software blits, pixel for pixel,
// and the window's present with its bars drawn once (on the dummy video driver).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/FrameScaler.h"
#include "platform/WindowMessages.h"
#include "tests/platform/WindowTestSupport.h"

using namespace platform;

namespace {

// A frame of scattered pixels (every top byte too) of `height` rows of pitchPixels.
std::vector<uint32_t> Frame(int height, int pitchPixels, uint32_t seed) {
    std::vector<uint32_t> p(static_cast<size_t>(pitchPixels) * height);
    uint32_t v = seed;
    for (uint32_t& x : p) x = v = v * 1664525u + 1013904223u;
    return p;
}

struct Size {
    int srcW, srcH, dstW, dstH;
};

// SDL's blit of the frame into a surface of `format`, at (3, 2) of a surface two pixels larger
// each way than the area, against ours into a copy of the same surface.
void Compare(const Size& s, Uint32 format, bool vectors) {
    const int pitchPixels = s.srcW + 5;
    std::vector<uint32_t> frame = Frame(s.srcH, pitchPixels, static_cast<uint32_t>(s.srcW * 7 + s.dstH));
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), s.srcW, s.srcH, 32, pitchPixels * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(source, nullptr);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, s.dstW + 5, s.dstH + 4, 32, format);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, s.dstW + 5, s.dstH + 4, 32, format);
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(ours, nullptr);
    for (SDL_Surface* t : {theirs, ours})
        for (int y = 0; y < t->h; ++y)
            for (int x = 0; x < t->w; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(t->pixels) + y * t->pitch)[x] = 0xA5A5A5A5u;
    SDL_Rect area{3, 2, s.dstW, s.dstH};
    if (s.srcW == s.dstW && s.srcH == s.dstH)
        ASSERT_EQ(SDL_BlitSurface(source, nullptr, theirs, &area), 0);
    else
        ASSERT_EQ(SDL_BlitScaled(source, nullptr, theirs, &area), 0);
    FrameScaler scaler;
    scaler.UseVectors(vectors);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(ours->pixels) + 2 * ours->pitch) + 3;
    scaler.Draw(frame.data(), s.srcW, s.srcH, static_cast<size_t>(pitchPixels) * 4, out, s.dstW, s.dstH,
                static_cast<size_t>(ours->pitch), format == SDL_PIXELFORMAT_RGB888);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < ours->h; ++y)
        for (int x = 0; x < ours->w; ++x) {
            const uint32_t a = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch)[x];
            const uint32_t b = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(theirs->pixels) + y * theirs->pitch)[x];
            if (a != b && wrong++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(wrong, 0) << s.srcW << "x" << s.srcH << " -> " << s.dstW << "x" << s.dstH << " "
                        << SDL_GetPixelFormatName(format) << (vectors ? " vectors" : " plain") << ", first at "
                        << firstX << "," << firstY;
    SDL_FreeSurface(source);
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(ours);
}

}  // namespace

TEST(FrameScaler, GivesTheWindowSystemsPixelsAtEverySize) {
    const Size sizes[] = {
        {1024, 768, 1024, 768},   // one to one
        {1024, 768, 1280, 960},   // letterboxed on 1280 x 1024
        {1024, 768, 1440, 1080},  // on 1920 x 1080
        {1024, 768, 1365, 1023},  // steps that do not divide evenly
        {1024, 768, 2560, 1920},  // more than twice
        {1024, 768, 800, 600},    // smaller than the frame
        {800, 500, 1024, 640},
        {7, 5, 13, 11},           // rows shorter than a vector
        {1, 1, 3, 3},
        {9, 1, 1000, 1},
        {17, 3, 16, 2},
    };
    for (const Size& s : sizes)
        for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
            for (bool vectors : {true, false}) Compare(s, format, vectors);
}

TEST(FrameScaler, SamplesFromTheMiddleOfEachStep) {
    EXPECT_EQ(NearestSamples(4, 5), (std::vector<int32_t>{0, 1, 1, 2, 3}));  // the step truncated: the third centre falls just short of 2
    EXPECT_EQ(NearestSamples(5, 4), (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(NearestSamples(3, 3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(NearestSamples(0, 4).size() == 4 && NearestSamples(4, 0).empty());
}

namespace {

class LetterboxedWindowDummy : public window_test::DummyVideoTest {
protected:
    WindowOptions Options() const override {
        WindowOptions options = DummyVideoTest::Options();
        options.fullScreen = true;
        options.width = 800;
        options.height = 500;  // on the 1024 x 768 desktop: 1024 x 640 from y = 64, bars above and below
        return options;
    }

    // The window's pixels are black bars and the frame as SDL scales it.
    void ExpectShows(const std::vector<uint32_t>& frame) {
        SDL_Window* sdlWindow = SDL_GetWindowFromID(window->Id());
        ASSERT_NE(sdlWindow, nullptr);
        SDL_Surface* shown = SDL_GetWindowSurface(sdlWindow);
        ASSERT_NE(shown, nullptr);
        SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, shown->format->format);
        SDL_FillRect(expected, nullptr, SDL_MapRGB(expected->format, 0, 0, 0));
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.data()), 800, 500, 32, 800 * 4,
                                                                 SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect area{0, 64, 1024, 640};
        ASSERT_EQ(SDL_BlitScaled(source, nullptr, expected, &area), 0);
        int wrong = 0;
        for (int y = 0; y < shown->h; ++y)
            wrong += std::memcmp(static_cast<uint8_t*>(shown->pixels) + y * shown->pitch,
                                 static_cast<uint8_t*>(expected->pixels) + y * expected->pitch, 4 * shown->w) != 0;
        EXPECT_EQ(wrong, 0) << "rows that differ";
        SDL_FreeSurface(source);
        SDL_FreeSurface(expected);
    }

    void SpoilTheBars() {
        SDL_Surface* shown = SDL_GetWindowSurface(SDL_GetWindowFromID(window->Id()));
        SDL_Rect top{0, 0, shown->w, 64};
        SDL_FillRect(shown, &top, 0x123456);
    }
};

}  // namespace

TEST_F(LetterboxedWindowDummy, BarsAreDrawnOnceAndAgainAfterAnExposure) {
    const std::vector<uint32_t> first = Frame(500, 800, 1), second = Frame(500, 800, 2);
    ASSERT_TRUE(window->Present(first.data(), 800, 500, 800 * 4));
    ExpectShows(first);
    ASSERT_TRUE(window->Present(second.data(), 800, 500, 800 * 4));
    ExpectShows(second);
    // Lost pixels (what the window system asks to be shown again) come back with the next frame.
    SpoilTheBars();
    SDL_Event exposed;
    SDL_zero(exposed);
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = window->Id();
    Push(exposed);
    bool painted = false;
    for (const WindowMessage& m : Drain()) painted = painted || m.message == WM_PAINT;
    EXPECT_TRUE(painted);
    ASSERT_TRUE(window->Present(first.data(), 800, 500, 800 * 4));
    ExpectShows(first);
}
