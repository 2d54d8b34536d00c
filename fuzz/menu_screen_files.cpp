// The start-up screens' own files from the fuzzer: the input is split at the line "@splash"
// into the main menu hero's file (hero_menu.ini) and the splash's timings and colour
// (param.ini). The hero goes through its cycle of idling and acting for a while and draws;
// the splash shows its pictures to the end with every picture's alpha inside 0..255.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/BoardFuzzFolder.h"
#include "game/util/cImageCache.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"
#include "gui/math/GameRandom.h"
#include "shell/screens/cIntroSplash.h"
#include "shell/screens/cMenuHero.h"
#include "tests/support/QuietGuiServices.h"

namespace {

class FuzzServices : public QuietGuiServices {
public:
    FuzzServices() : QuietGuiServices(1024, 768, 8, 24) {}
};

constexpr const char* kHeroFile = "data/images/menu/hero/hero_menu.ini";
constexpr const char* kSplashFile = "data/splash/param.ini";
// Enough updates for several cycles of a hero or splash with short times; long times are
// cut off, which is fine: every step of the cycle is reached with short ones.
constexpr int kUpdates = 1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzServices services;
    SetGuiServices(&services);
    const std::string& folder = BoardFuzzFolder("screens", "");
    static const bool made = [&] {
        std::filesystem::create_directories(folder + "/data/images/menu/hero");
        std::filesystem::create_directories(folder + "/data/splash");
        // Two pictures to show: the services make each image, the file only has to exist.
        std::ofstream(folder + "/data/splash/distr.jpg") << "jpeg";
        std::ofstream(folder + "/data/splash/splash00.jpg") << "jpeg";
        return true;
    }();
    (void)made;

    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find("\n@splash\n");
    std::ofstream(folder + "/" + kHeroFile, std::ios::trunc) << input.substr(0, cut);
    std::ofstream(folder + "/" + kSplashFile, std::ios::trunc)
        << (cut == std::string::npos ? std::string() : input.substr(cut + 9));
    FreeIniCache();
    cImageCache::Reset();
    gRand.Seed(uint32_t(size));

    MemoryImage target;
    target.Create(64, 64);
    Graphics g(&target);
    {
        cMenuHero hero;
        hero.Load("DATA\\IMAGES\\MENU\\HERO\\hero_menu.ini");
        for (int i = 0; i < kUpdates; ++i) {
            hero.Update();
            if (hero.GetPhase() < cMenuHero::kIdle || hero.GetPhase() > cMenuHero::kSteppingOut) __builtin_trap();
            if (i % 100 == 0) hero.Draw(&g);
        }
    }
    {
        cIntroSplash splash("mnSplash");
        for (int i = 0; i < kUpdates && splash.GetCurrent() != nullptr; ++i) {
            const int32_t alpha = splash.PictureAlpha();
            if (alpha < 0 || alpha > 255) __builtin_trap();
            if (i % 100 == 0) splash.Draw(&g);
            splash.Update();
        }
    }
    cImageCache::ReleaseAll();
    return 0;
}
