/*
 * Decides whether the display hardware can run the 3D renderer, by drawing small textured quads to
 * an off-screen surface and comparing the pixels read back with expected colours. Run drives it:
 * Setup checks memory, looks for a stored pass and creates the device, RunTests draws, and
 * WriteResult stores the outcome before ReleaseAll drops the objects. The verdict is held in two
 * texts, where a non-empty mFailureReason is fatal and mWarning is not. Failed device calls throw
 * TestException, which Setup and the test methods turn into a failure text.
 */
#include "graphics/d3d/D3DTester.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/StringUtils.h"
#include "devices/display/DirectXErrorName.h"
#include "graphics/GraphicsHost.h"
#include "platform/FileSystem.h"
#include "platform/SettingsStore.h"

using namespace platform;

// Chosen by SetupSteps from the formats the device lists, and then followed by both the surface
// creation and the texel writing. A run that ends before that point, for instance on a stored
// pass, leaves it unchanged.
bool gD3DTestTextures32 = true;

namespace {

constexpr const char* kKey = "Test3D\\";

// The loop runs upwards, so the last hit wins: 0xF800 gives 15. An empty mask gives 0, the same as
// a mask of 1.
int32_t HighestSetBit(uint32_t mask) {
    int32_t bit = 0;
    for (int32_t i = 0; i < 32; ++i)
        if (mask & (1u << i)) bit = i;
    return bit;
}

// The channel of `pixel` under `mask`, moved so that the mask's top bit lands on `target`.
uint32_t ChannelTo(uint32_t pixel, uint32_t mask, int32_t target) {
    const uint32_t v = pixel & mask;
    const int32_t top = HighestSetBit(mask);
    // For 5-6-5 green the mask 0x07E0 has top bit 10; with target 15 the value moves left by 5 and
    // full green becomes 0xFC00. The low bits stay zero, so it reads as 0xFC and not 0xFF, a gap
    // the colour tolerance absorbs.
    return top < target ? v << (target - top) : v >> (top - target);
}

// `size` goes in as the buffer's capacity and comes back as the length read. Without a host
// nothing can be read.
bool ReadValue(const std::string& name, uint32_t& type, void* data, uint32_t& size) {
    return gGraphicsHost != nullptr && gGraphicsHost->ReadMachineSetting(kKey + name, type, data, size);
}

// `out` is left untouched when the value can't be read or isn't a string. Trailing zeros are
// removed because WriteString stores one.
bool ReadString(const std::string& name, std::string& out) {
    char buffer[4096];
    uint32_t type = 0, size = sizeof buffer;
    if (!ReadValue(name, type, buffer, size) || type != kSettingString) return false;
    out.assign(buffer, size);
    while (!out.empty() && out.back() == '\0') out.pop_back();
    return true;
}

bool ReadNumber(const std::string& name, uint32_t& value) {
    uint8_t bytes[4];
    uint32_t type = 0, size = 4;
    if (!ReadValue(name, type, bytes, size) || size != 4) return false;
    // Built byte by byte, lowest first, to match WriteNumber whatever the machine's byte order: 02
    // 00 00 00 reads as 2.
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

// Uses gGraphicsHost without a check, as does WriteString; WriteResult tests it before calling
// them.
void WriteNumber(const std::string& name, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    gGraphicsHost->WriteMachineSetting(kKey + name, kSettingNumber32, bytes, 4);
}

void WriteString(const std::string& name, const std::string& text) {
    // Written with the terminating zero.
    gGraphicsHost->WriteMachineSetting(kKey + name, kSettingString, text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

// True when one of the file's patterns occurs in the description, ignoring case; false also
// when the file is missing (`found` tells).
bool CardListMatches(const char* file, const std::string& description, bool& found) {
    FILE* f = OpenFile(file, "r");
    found = f != nullptr;
    if (f == nullptr) return false;
    char line[4000];
    bool match = false;
    // Reading stops at the first match. A line longer than the buffer arrives in pieces, and each
    // piece is then tried as its own pattern.
    while (!match && std::fgets(line, sizeof line, f) != nullptr) {
        const std::string pattern = Trim(line);
        // Blank lines are skipped so that an empty pattern can't count as a match.
        match = !pattern.empty() && FindNoCase(description, pattern) >= 0;
    }
    std::fclose(f);
    return match;
}

}  // namespace

// The old picture is freed first, so a width or height of zero or less leaves an empty image. New
// pixels start as 0.
void D3DTestImage::Create(int32_t width, int32_t height) {
    Free();
    if (width <= 0 || height <= 0) return;
    mBits.assign(static_cast<size_t>(width) * height, 0);
    mWidth = width;
    mHeight = height;
}

void D3DTestImage::Free() {
    mBits.clear();
    // clear() alone keeps the capacity; this asks for the memory to be given back.
    mBits.shrink_to_fit();
    mWidth = mHeight = 0;
}

// Filling starts at row 0, and the first argument is a number of rows. The area is cut to the
// image: start column -5 with width 10 fills columns 0 to 4.
void D3DTestImage::FillRect(int32_t rows, int32_t startColumn, int32_t width, uint32_t color) {
    for (int32_t y = 0; y < std::min(rows, mHeight); ++y)
        for (int32_t x = std::max(startColumn, 0); x < std::min(startColumn + width, mWidth); ++x)
            mBits[static_cast<size_t>(y) * mWidth + x] = color;
}

// Stripes one pixel wide make a shift of a single column turn black into white, which
// CountStripeMismatches then sees at every pixel.
void D3DTestImage::FillStripes() {
    for (int32_t y = 0; y < mHeight; ++y)
        for (int32_t x = 0; x < mWidth; ++x)
            mBits[static_cast<size_t>(y) * mWidth + x] = (x & 1) ? 0xFFFFFFFF : 0xFF000000;
}

// Covers the three low bytes and ignores alpha. 0x80007F against 0x7F007F gives 1; the largest
// result, 3 * 255 * 255 = 195075, fits easily.
int32_t ColorDistanceSquared(uint32_t a, uint32_t b) {
    int32_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t d = static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// Looks at the top left 10 by 10 pixels and answers two questions: `count` is how many are too far
// from the expected colour, and the result says whether they are all identical. An empty image
// gives 0 and true.
bool D3DTestImage::CountOffSamples(uint32_t expected, int32_t& count) const {
    count = 0;
    bool uniform = true;
    const int32_t w = std::min(10, mWidth), h = std::min(10, mHeight);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = mBits[static_cast<size_t>(y) * mWidth + x];
            // 768 is 3 * 16 * 16, so a pixel with all three channels off by 16 still passes, while
            // 17 each gives 867 and is counted.
            if (ColorDistanceSquared(p, expected) > 768) ++count;
            // This comparison is exact, so a picture can be within tolerance everywhere and still
            // not be uniform.
            if (p != mBits[0]) uniform = false;
        }
    return uniform;
}

int32_t D3DTestImage::CountStripeMismatches() const {
    int32_t count = 0;
    // TestClipping draws a 64 pixel picture at -2, which leaves columns and rows 0 to 61 covered,
    // hence 62. The shift is even, so odd columns are still the white ones.
    const int32_t w = std::min(62, mWidth), h = std::min(62, mHeight);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (ColorDistanceSquared(mBits[static_cast<size_t>(y) * mWidth + x], (x & 1) ? 0xFFFFFF : 0) > 768)
                ++count;
    return count;
}

D3DTester::~D3DTester() { ReleaseAll(); }

// Call before Run. Both values are also part of the stored result's key, so changing either makes
// the tests run again.
void D3DTester::SetVideoMemoryRequirements(uint32_t minMegabytes, uint32_t recommendedMegabytes) {
    mMinVidMemory = minMegabytes;
    mRecVidMemory = recommendedMegabytes;
}

// Gives up the device objects but keeps the failure, warning and freshness fields, which Run still
// passes on afterwards. WriteResult has to come earlier because mKeyOpen is cleared here.
void D3DTester::ReleaseAll() {
    mDD.reset();
    mD3D.reset();
    mD3DDevice.reset();
    mPrimarySurface.reset();
    mTextureSurface.reset();
    mTextureSurface2.reset();
    mKeyOpen = false;
}

// Returns false, as Warn returns true, so that a test can end with `return Fail(...)` or `return
// Warn(...)`. Each text has one slot, and a later message replaces the earlier one.
bool D3DTester::Fail(const std::string& text) {
    mFailureReason = text;
    return false;
}

bool D3DTester::Warn(const std::string& text) {
    mWarning = text;
    return true;
}

// Callers need a TestException handler above them; Setup, BlendTest and TestClipping have one.
void D3DTester::ThrowOnDXError(const char* call, HResult result) {
    if (Failed(result)) throw TestException(std::string("DXError - ") + call + ": " + GetDirectXErrorName(result));
}

// While a demo plays the hardware isn't tested. The three result fields go through the host's sync
// calls in either case, so recording and playback make the same calls in the same order.
void D3DTester::Run(DirectDraw* directDraw, DisplayPresenter* window) {
    const bool playing = gGraphicsHost != nullptr && gGraphicsHost->IsPlayingDemo();
    if (!playing) {
        mShouldWriteToRegistry = false;
        if (Setup(directDraw, window)) {
            RunTests();
        } else if (!mShouldWriteToRegistry) {
            std::string stored;
            mResultFresh = !(mKeyOpen && ReadString("FailureReason", stored));
            mShouldWriteToRegistry = true;
        }
        if (mShouldWriteToRegistry) WriteResult();
        ReleaseAll();
    }
    if (gGraphicsHost != nullptr) {
        gGraphicsHost->SyncDemoString(mFailureReason);
        gGraphicsHost->SyncDemoString(mWarning);
        gGraphicsHost->DemoSyncBool(mResultFresh);
    }
}

// A false result isn't always a failure: SetupSteps also returns false when a stored pass makes
// testing unnecessary. Run tells the cases apart by mShouldWriteToRegistry.
bool D3DTester::Setup(DirectDraw* directDraw, DisplayPresenter* window) {
    try {
        return SetupSteps(directDraw, window);
    } catch (const TestException& e) {
        mFailureReason = e.what();
        return false;
    }
}

// On false the fields are left for SetupSteps to fill from DirectDraw.
bool D3DTester::GetAdapterIdentity() {
    D3DAdapterIdentifier id;
    if (Failed(GetAdapterIdentifier(0, 2, &id))) return false;
    std::memcpy(mDisplayGUID, id.deviceGuid, 16);
    mDriver = id.driver;
    mDescription = id.description;
    // The driver's date stands for the driver file's last write.
    mDriverYear = id.driverYear;
    return true;
}

bool D3DTester::SetupSteps(DirectDraw* directDraw, DisplayPresenter* window) {
    ReleaseAll();
    mDriverYear = 0;
    mKeyOpen = gGraphicsHost != nullptr && gGraphicsHost->HasSettings();
    if (directDraw != nullptr) {
        // The object must already be owned by a shared_ptr, or shared_from_this throws an
        // exception that Setup doesn't catch.
        mDD = directDraw->shared_from_this();
    } else {
        const DirectDrawEntryPoints entry = LoadDirectDrawEntryPoints();
        if (entry.createEx == nullptr) return Fail("No DirectDrawCreateEx");
        ThrowOnDXError("DirectDrawCreateEx", entry.createEx(&mDD));
    }
    // The DirectDraw identifier is the fallback. It sets no driver year, so mDriverYear stays 0
    // and IsSupportedCard can't accept the card by age.
    if (!GetAdapterIdentity()) {
        DDDeviceIdentifier id;
        ThrowOnDXError("GetDeviceIdentifier", mDD->GetDeviceIdentifier(&id));
        std::memcpy(mDisplayGUID, id.deviceGuid, 16);
        mDriver = id.driver;
        mDescription = id.description;
    }

    int desktopWidth = 0, desktopHeight = 0;
    // Without a window both sizes stay 0 and the desktop adds nothing to the memory sum.
    if (window != nullptr) window->GetDesktopSize(desktopWidth, desktopHeight);
    const uint32_t bitsPerPixel = PixelFormatOf(GetDisplaySettings().desktopFormat).rgbBitCount;
    uint32_t total = 0, free = 0;
    const HResult memory = mDD->GetAvailableVidMem(DDSCAPS_VIDEOMEMORY, &total, &free);
    if (Succeeded(memory)) {
        // The reported total leaves out the desktop's own surface, so its bytes are added back. At
        // 1024 by 768 and 32 bits that is 4 * 768 * 1024 bytes, or 3 MB, which turns a reported 13
        // MB into 16. The sum is 64-bit to avoid overflow, and the shift rounds down to whole
        // megabytes.
        const uint64_t bytes = uint64_t{bitsPerPixel / 8} * static_cast<uint32_t>(desktopHeight) *
                                   static_cast<uint32_t>(desktopWidth) + total;
        const uint32_t megabytes = static_cast<uint32_t>(bytes >> 20);
        if (megabytes < mMinVidMemory) return Fail("Not enough video memory.");
        if (megabytes < mRecVidMemory) Warn("Low video memory.");
    } else {
        Warn("GetAvailableVidMem failed: " + GetDirectXErrorName(memory));
    }
    if (ReadCachedResult()) return false;
    // From here on the outcome comes from this run, so a later failure or exception is stored as
    // well.
    mShouldWriteToRegistry = true;
    // ReadCachedResult may have loaded an old failure into this field. It must go, or a run that
    // passes would still report it.
    mFailureReason.clear();
    mWarning.clear();

    // An unlisted card gives just a warning; the drawing tests still decide.
    if (!IsSupportedCard(mDescription)) {
        char text[700];
        std::snprintf(text, sizeof text, "Unsupported video card: %s", mDescription.c_str());
        Warn(text);
    }
    ThrowOnDXError("QueryInterface IID_IDirect3D7", Direct3D::Create(mDD, &mD3D));
    // DirectDraw refuses to create surfaces until a cooperative level has been set.
    ThrowOnDXError("SetCooperativeLevel", mDD->SetCooperativeLevel(window, DDSCL_NORMAL));

    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.width = desc.height = 100;
    // The render target is an off-screen surface, so nothing the tests draw appears on the
    // desktop. mTestImage gets the same size to receive the copy.
    desc.caps = DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN;
    ThrowOnDXError("CreateSurface (Primary)", mDD->CreateSurface(desc, &mPrimarySurface));
    mTestImage.Create(100, 100);
    ThrowOnDXError("CreateDevice", mD3D->CreateDevice(mPrimarySurface, &mD3DDevice));

    uint32_t types = 0;
    ThrowOnDXError("EnumTextureFormats", mD3DDevice->EnumTextureFormats([&](const DDPixelFormat& f) {
        const DDPixelFormat argb{DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        const DDPixelFormat argb4444{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000};
        // Bit 1 stands for 32-bit texels and bit 2 for 16-bit ones; other formats add 0.
        types |= f == argb ? 1u : (f == argb4444 ? 2u : 0u);
        return true;
    }));
    if (!(types & 1)) {
        Warn("A8R8G8B8 texture format not supported.");
        // One of the two formats is enough. The 16-bit one is used when the 32-bit one is absent.
        if (!(types & 2)) return Fail("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
    }
    gD3DTestTextures32 = (types & 1) != 0;

    DDSurfaceDesc tex;
    tex.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // 64 is also the block size in DrawTestImage, FillTestTexture and the quad's corners; they
    // have to change together.
    tex.width = tex.height = 64;
    tex.caps = DDSCAPS_TEXTURE;
    tex.caps2 = DDSCAPS2_TEXTUREMANAGE;
    tex.pixelFormat = gD3DTestTextures32
                          ? DDPixelFormat{DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}
                          : DDPixelFormat{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    ThrowOnDXError("CreateSurface (TextureSurface1)", mDD->CreateSurface(tex, &mTextureSurface));
    ThrowOnDXError("CreateSurface (TextureSurfacd2)", mDD->CreateSurface(tex, &mTextureSurface2));
    return true;
}

// True when a stored pass may stand in for the tests. The version, both memory requirements and
// the display identifier must match, so new hardware or new limits cause a fresh test. A stored
// failure is loaded but returns false, so the tests run again.
bool D3DTester::ReadCachedResult() {
    mResultFresh = true;
    if (!mKeyOpen) return false;
    uint32_t version = 0, minMemory = 0, recMemory = 0;
    if (!ReadNumber("Version", version) || version != 2) return false;
    if (!ReadNumber("MinVidMemory", minMemory) || minMemory != mMinVidMemory) return false;
    if (!ReadNumber("RecVidMemory", recMemory) || recMemory != mRecVidMemory) return false;
    uint8_t guid[16];
    uint32_t type = 0, size = sizeof guid;
    if (!ReadValue("DisplayGUID", type, guid, size) || size != 16 || std::memcmp(guid, mDisplayGUID, 16) != 0)
        return false;
    if (!ReadString("FailureReason", mFailureReason)) return false;
    if (!ReadString("Warning", mWarning)) return false;
    mResultFresh = false;
    return mFailureReason.empty();
}

void D3DTester::WriteResult() {
    if (!mKeyOpen || gGraphicsHost == nullptr) return;
    // Must equal the number ReadCachedResult accepts. Raising both makes stored results invalid.
    WriteNumber("Version", 2);
    WriteNumber("MinVidMemory", mMinVidMemory);
    WriteNumber("RecVidMemory", mRecVidMemory);
    gGraphicsHost->WriteMachineSetting(std::string(kKey) + "DisplayGUID", kSettingBinary, mDisplayGUID, 16);
    WriteString("FailureReason", mFailureReason);
    WriteString("Warning", mWarning);
}

// The list in vhwb.dat is tried first and rejects on a match. If vhw.dat exists it decides alone;
// the driver year and the name words count just when it is missing. The space after "ati" keeps
// words such as "compatible" from matching.
bool D3DTester::IsSupportedCard(const std::string& description) {
    bool found = false;
    if (CardListMatches("vhwb.dat", description, found)) return false;
    const bool allowed = CardListMatches("vhw.dat", description, found);
    if (found) return allowed;
    return mDriverYear >= 2002 || FindNoCase(description, "nvidia") >= 0 || FindNoCase(description, "radeon") >= 0 ||
           FindNoCase(description, "ati ") >= 0;
}

// Stops at the first failure, so its text isn't replaced by a later one. A test that merely warns
// returns true and the next one runs.
void D3DTester::RunTests() {
    if (!TestAlphaBlend()) return;
    if (!TestAdditiveBlend()) return;
    if (!TestAlphaAddBlend()) return;
    if (!TestAlphaModulatedBlend()) return;
    TestClipping();
}

// Opens the scene and clears the target to opaque black, so the first quad blends over a known
// colour. Culling is off, so the winding of the strip doesn't matter.
void D3DTester::BeginTest(uint32_t srcBlend, const char* srcText, uint32_t destBlend, const char* destText,
                          bool modulateAlpha) {
    ThrowOnDXError("", mD3DDevice->BeginScene());
    ThrowOnDXError("Clear", mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    ThrowOnDXError("D3DRENDERSTATE_ALPHABLENDENABLE, TRUE",
                   mD3DDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1));
    ThrowOnDXError(srcText, mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, srcBlend));
    ThrowOnDXError(destText, mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, destBlend));
    ThrowOnDXError("D3DRENDERSTATE_CULLMODE, D3DCULL_NONE", mD3DDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE));
    // Not undone afterwards, so TestClipping inherits it. Its vertex alpha of 0xFF leaves the
    // texture's alpha as it is.
    if (modulateAlpha)
        ThrowOnDXError("D3DTSS_ALPHAOP, D3DTOP_MODULATE",
                       mD3DDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
}

// Draws two quads on the same spot: the first lays down a background and the second blends over it
// with the factors under test. Pixels too far from `expected` are a failure; pixels that are close
// but differ among themselves are a warning.
bool D3DTester::BlendTest(uint32_t srcBlend, const char* srcText, uint32_t destBlend, const char* destText,
                          bool modulateAlpha, uint32_t first, uint32_t firstVertex, uint32_t second,
                          uint32_t secondVertex, uint32_t expected, const char* failure, const char* warning) {
    try {
        BeginTest(srcBlend, srcText, destBlend, destText, modulateAlpha);
        D3DTestImage image(64, 64);
        image.FillRect(64, 0, 64, first);
        DrawTestImage(mTextureSurface, image, 0, 0, firstVertex);
        image.FillRect(64, 0, 64, second);
        DrawTestImage(mTextureSurface, image, 0, 0, secondVertex);
        // The scene has to be finished before CopyRenderSurface locks the target.
        ThrowOnDXError("EndScene", mD3DDevice->EndScene());
        CopyRenderSurface();
    } catch (const TestException& e) {
        // Closes a scene that may still be open, so the device isn't left inside it. The result is
        // ignored because the exception may have come after the scene had ended.
        mD3DDevice->EndScene();
        mFailureReason = e.what();
        return false;
    }
    int32_t off = 0;
    const bool uniform = mTestImage.CountOffSamples(expected, off);
    if (off > 0) return Fail(failure);
    if (!uniform) return Warn(warning);
    return true;
}

// Red with alpha 0x80 over opaque blue: red is 255 * 128/255 = 128 and blue 255 * 127/255 = 127.
// That is 0x80007F, at distance 1 from the expected colour.
bool D3DTester::TestAlphaBlend() {
    return BlendTest(D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_INVSRCALPHA,
                     "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", false, 0xFF0000FF, 0xFFFFFFFF, 0x80FF0000,
                     0xFFFFFFFF, 0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform.");
}

// Both factors are one, so black plus 0x40 plus 0x40 gives 0x80 in each channel.
bool D3DTester::TestAdditiveBlend() {
    return BlendTest(D3DBLEND_ONE, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE", D3DBLEND_ONE,
                     "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", false, 0xFF404040, 0xFFFFFFFF, 0xFF404040, 0xFFFFFFFF,
                     0x808080, "Additive blend not supported.", "Additive blend test not uniform.");
}

// The second quad is scaled by its alpha before adding: 0x80 * 128/255 is about 0x40, which on top
// of 0x40 gives 0x80.
bool D3DTester::TestAlphaAddBlend() {
    return BlendTest(D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_ONE,
                     "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", false, 0xFF404040, 0xFFFFFFFF, 0x80808080, 0xFFFFFFFF,
                     0x808080, "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform.");
}

// Here the texture is opaque and the half alpha comes from the vertex colour. If the device
// ignored it, the result would be pure red, at distance 128 * 128 + 127 * 127 = 32513, far over
// the tolerance.
bool D3DTester::TestAlphaModulatedBlend() {
    return BlendTest(D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_INVSRCALPHA,
                     "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", true, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000,
                     0x80FFFFFF, 0x7F007F, "AlphaModulated blend not supported.",
                     "AlphaModulated blend test not uniform.");
}

bool D3DTester::TestClipping() {
    try {
        BeginTest(D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_INVSRCALPHA,
                  "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", false);
        D3DTestImage image(64, 64);
        image.FillStripes();
        // Two rows and two columns fall outside the target, so the device has to clip the quad
        // without shifting or blurring the stripes. A mismatch gives a warning, not a failure.
        DrawTestImage(mTextureSurface, image, -2, -2, 0xFFFFFFFF);
        ThrowOnDXError("EndScene", mD3DDevice->EndScene());
        CopyRenderSurface();
    } catch (const TestException& e) {
        mD3DDevice->EndScene();
        mFailureReason = e.what();
        return false;
    }
    if (mTestImage.CountStripeMismatches() == 0) return true;
    return Warn("Clip problem detected.");
}

// Cuts the image into 64 by 64 blocks and draws each as its own quad, refilling the one texture
// each time. A 64 pixel image is one block, a 100 pixel one would need two each way, and an empty
// one draws nothing.
void D3DTester::DrawTestImage(const DisplaySurfacePtr& texture, const D3DTestImage& image, int32_t x, int32_t y,
                              uint32_t vertexColor) {
    for (int32_t row = 0; row * 64 < image.mHeight; ++row)
        for (int32_t column = 0; column * 64 < image.mWidth; ++column)
            DrawTestTexture(row, column, texture, image, x + 64 * column, y + 64 * row, vertexColor);
}

namespace {

void FillTestTexture(const D3DTestImage& image, DisplaySurface& texture, int32_t startColumn, int32_t startRow,
                     bool thirtyTwo) {
    DDSurfaceDesc desc;
    D3DTester::ThrowOnDXError("Lock Texture", texture.Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY));
    const int32_t w = std::min(64, image.mWidth - startColumn), h = std::min(64, image.mHeight - startRow);
    auto* base = static_cast<uint8_t*>(desc.surface);
    // A block at the image's edge doesn't fill the texture; clearing keeps the previous block's
    // texels from showing in the rest.
    if (w < 64 || h < 64) std::memset(base, 0, static_cast<size_t>(desc.height) * desc.pitch);
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* in = image.mBits.data() + static_cast<size_t>(startRow + y) * image.mWidth + startColumn;
        // Rows are stepped by the surface's pitch in bytes, which can be larger than the texels of
        // a row.
        uint8_t* out = base + static_cast<size_t>(y) * desc.pitch;
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = in[x];
            if (thirtyTwo) {
                std::memcpy(out + 4 * x, &p, 4);
            } else {
                // Keeps the top four bits of each channel: 0x80FF0000 becomes 0x8F00. Alpha 8/15
                // is slightly more than one half, which the tolerance in CountOffSamples allows
                // for.
                const uint16_t v = static_cast<uint16_t>(((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) |
                                                         ((p >> 8) & 0x00F0) | ((p >> 4) & 0x000F));
                std::memcpy(out + 2 * x, &v, 2);
            }
        }
    }
    D3DTester::ThrowOnDXError("Texture Unlock", texture.Unlock(nullptr));
}

}  // namespace

void D3DTester::DrawTestTexture(int32_t blockRow, int32_t blockColumn, const DisplaySurfacePtr& texture,
                                const D3DTestImage& image, int32_t x, int32_t y, uint32_t vertexColor) {
    FillTestTexture(image, *texture, blockColumn * 64, blockRow * 64, gD3DTestTextures32);
    // The format code passed to DrawPrimitive describes this layout, so the fields can't be
    // reordered or resized on their own. Positions are already in screen pixels.
    struct Vertex {
        float x, y, z, rhw;
        uint32_t diffuse, specular;
        float u, v;
    };
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The half pixel offset puts pixel centres on texel centres. Pixel 0 lies 0.5 inside the left
    // edge at -0.5, so it samples u = 0.5/64, the middle of texel 0. The corners run top left,
    // bottom left, top right, bottom right, as a two-triangle strip needs.
    const Vertex quad[4] = {{fx - 0.5f, fy - 0.5f, 0, 1, vertexColor, 0, 0, 0},
                            {fx - 0.5f, fy + 63.5f, 0, 1, vertexColor, 0, 0, 1},
                            {fx + 63.5f, fy - 0.5f, 0, 1, vertexColor, 0, 1, 0},
                            {fx + 63.5f, fy + 63.5f, 0, 1, vertexColor, 0, 1, 1}};
    ThrowOnDXError("SetTexture theTexture", mD3DDevice->SetTexture(0, texture));
    ThrowOnDXError("DrawPrimitive", mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, quad, 4, D3DDP_WAIT));
    ThrowOnDXError("SetTexture NULL", mD3DDevice->SetTexture(0, nullptr));
}

// Converts the render target to 32-bit pixels in mTestImage, so the comparisons don't depend on
// the display's depth. Both sizes are respected when they differ.
void D3DTester::CopyRenderSurface() {
    DDSurfaceDesc desc;
    ThrowOnDXError("CopyPrimary Lock", mPrimarySurface->Lock(nullptr, &desc, DDLOCK_WAIT));
    const DDPixelFormat& f = desc.pixelFormat;
    const uint32_t bits = f.rgbBitCount;
    if (bits != 16 && bits != 32) {
        // Unlocked before the throw, as no later code would release the surface.
        mPrimarySurface->Unlock(nullptr);
        throw TestException(bits == 24 ? "Can't test 24-bit mode." : "Invalid Color Depth");
    }
    const int32_t w = std::min(mTestImage.mWidth, static_cast<int32_t>(desc.width));
    const int32_t h = std::min(mTestImage.mHeight, static_cast<int32_t>(desc.height));
    for (int32_t y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(desc.surface) + static_cast<size_t>(y) * desc.pitch;
        for (int32_t x = 0; x < w; ++x) {
            uint32_t p = 0;
            // Copies two or four bytes into a zeroed value, so the upper half is 0 for 16-bit
            // pixels.
            std::memcpy(&p, row + x * (bits / 8), bits / 8);
            // Red, green and blue are moved to top bits 23, 15 and 7, and the masks cut off bits
            // that spill into the next channel. Alpha is set to 0xFF so that it can't upset the
            // exact comparison in CountOffSamples.
            mTestImage.mBits[static_cast<size_t>(y) * mTestImage.mWidth + x] =
                0xFF000000u | (ChannelTo(p, f.redMask, 23) & 0xFF0000) | (ChannelTo(p, f.greenMask, 15) & 0xFF00) |
                (ChannelTo(p, f.blueMask, 7) & 0xFF);
        }
    }
    mPrimarySurface->Unlock(nullptr);
}
