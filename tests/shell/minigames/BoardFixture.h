#pragma once
// The minigame fixture with the cookies, fish tank and flowers boards' data: their prototype
// entries, INI files written by code (overridable per test), picture sizes, and a fish tank
// layout with its water and bag. Helpers click through the dialog's own input handlers.
#include <map>
#include <string>

#include "platform/DebugOutput.h"
#include "tests/shell/minigames/MinigameFixture.h"

namespace minigame_test {

inline constexpr int32_t kCookiesId = 124;
inline constexpr int32_t kFishtankId = 109;
inline constexpr int32_t kFlowersId = 120;

// Cutters 100 x 100 at x 400, 520, 640 (first row, y 300) and 400, 520 (second row, y 420);
// cookie bodies 60 wide and 40, 50, 60, 70, 80 high by shape; the column at x 900 from y 100,
// 5 apart; three shapes wanted.
inline std::string CookiesIni(const std::string& taskNum = "3") {
    const char* names[] = {"anchor", "fish", "octopus", "shell", "star"};
    const int xs[] = {400, 520, 640, 400, 520}, ys[] = {300, 300, 300, 420, 420};
    std::string ini = "[menu]\nx=900\ny=100\nstep=5\n";
    for (int i = 0; i < 5; ++i)
        ini += std::string("[") + names[i] + "]\nform=DATA\\MINI\\COOKIES\\form" + std::to_string(i) +
               ".tga\nbody=DATA\\MINI\\COOKIES\\body" + std::to_string(i) + ".tga\nhole=DATA\\MINI\\COOKIES\\hole.tga\nx=" +
               std::to_string(xs[i]) + "\ny=" + std::to_string(ys[i]) + "\n";
    return ini + "[main]\nwrong=DATA\\MINI\\COOKIES\\wrong.tga\n[base]\nx=380\ny=280\nimage=DATA\\MINI\\COOKIES\\dough.tga\n"
                 "[wish]\nx=400\ny=50\nimage=DATA\\MINI\\COOKIES\\wish.tga\n[task]\nx=600\ny=150\nnum=" + taskNum +
           "\nscale=0.5\n";
}

// Fish 80 x 40 of each kind, the slot 75, 100 from the bag's corner (the bag at 600, 500).
inline constexpr const char* kFishParams =
    "ampl_min=2\nampl_max=6\nperiod_min=500\nperiod_max=1000\nspeed_min=0.5\nspeed_max=1\n";
inline std::string FishtankIni(const std::string& params = kFishParams) {
    std::string ini = "[fish]\n";
    for (int i = 0; i < 4; ++i) ini += "image" + std::to_string(i) + "=DATA\\MINI\\FISH\\fish" + std::to_string(i) + ".tga\n";
    ini += "[shadow]\n";
    for (int i = 0; i < 4; ++i) ini += "image" + std::to_string(i) + "=DATA\\MINI\\FISH\\shadow.tga\n";
    return ini + "[spot0]\nx=75\ny=100\n[param]\n" + params;
}

// The stand at 400, 50; three flowers 60 x 80 whose places are 500, 650 and 800 (centres) at
// top 100.
inline std::string FlowersIni(int count = 3) {
    std::string ini = "[main]\nx=400\ny=50\nimage=DATA\\MINI\\FLOWERS\\stand.tga\n";
    for (int i = 0; i < count; ++i)
        ini += "[" + std::to_string(i) + "]\nimage=DATA\\MINI\\FLOWERS\\flower" + std::to_string(i) +
               ".tga\nclose=DATA\\MINI\\FLOWERS\\close.tga\nimage_x=" + std::to_string(100 + 150 * i) + "\nimage_y=50\n";
    return ini;
}

class BoardTest : public MinigameTest {
protected:
    BoardTest() {
        for (int i = 0; i < 5; ++i) {
            services.images["DATA\\MINI\\COOKIES\\form" + std::to_string(i)] = {100, 100};
            services.images["DATA\\MINI\\COOKIES\\body" + std::to_string(i)] = {60, 40 + 10 * i};
        }
        for (const char* name : {"hole", "wrong"}) services.images[std::string("DATA\\MINI\\COOKIES\\") + name] = {40, 40};
        services.images["DATA\\MINI\\COOKIES\\dough"] = {300, 300};
        services.images["DATA\\MINI\\COOKIES\\wish"] = {200, 100};
        for (int i = 0; i < 4; ++i) services.images["DATA\\MINI\\FISH\\fish" + std::to_string(i)] = {80, 40};
        services.images["DATA\\MINI\\FISH\\shadow"] = {80, 40};
        for (int i = 0; i < 40; ++i) services.images["DATA\\MINI\\FLOWERS\\flower" + std::to_string(i)] = {60, 80};
        services.images["DATA\\MINI\\FLOWERS\\close"] = {100, 100};
        services.images["DATA\\MINI\\FLOWERS\\stand"] = {500, 500};
        files["data/mini/cookies.ini"] = CookiesIni();
        files["data/mini/fishtank.ini"] = FishtankIni();
        files["data/mini/flowers.ini"] = FlowersIni();
        messageHook = platform::SetDebugOutputHook([this](const std::string& text) { messages += text; });
        Reload();
    }
    ~BoardTest() override { platform::SetDebugOutputHook(messageHook); }

    // Writes the layouts (the fish tank's with its water 400..1000 x 50..450 and its bag at
    // 600, 500), the prototype lists and the boards' files, and loads the database again.
    void Reload() {
        level.reset();
        database.reset();
        FreeLayoutData();
        FreeIniCache();
        testing_support::LayoutFileContents layouts;
        for (const char* name : {"dlgMenu", "dlgCookies", "dlgFlowers"})
            layouts.layouts.push_back({name, MinigameLayout(name)});
        LayoutNode tank = MinigameLayout("dlgFishtank");
        if (tankHasWater) tank.Child(Sprite("sprWater", 400, 50, 600, 400));
        tank.Child(Sprite("sprPack", 600, 500, 150, 200));
        layouts.layouts.push_back({"dlgFishtank", tank});
        const std::vector<uint8_t> bytes = testing_support::WriteLayoutFile(layouts);
        OpenDataContainer(dir.WriteFile("data.dtm", std::string(bytes.begin(), bytes.end())));
        dir.WriteFile("data/maps/common.prt",
                      "[mini_menu]\ntype=mini_menu\npath=data\\mini\\menu.ini\n"
                      "[mini_cookies]\ntype=mini_cookies\npath=DATA\\MINI\\cookies.ini\n"
                      "[mini_fishtank]\ntype=mini_fishtank\npath=DATA\\MINI\\fishtank.ini\n"
                      "[mini_flowers]\ntype=mini_flowers\npath=DATA\\MINI\\flowers.ini\n"
                      "[cat]\ntype=customer\npath=data\\customers\\cat\n");
        for (const auto& [path, text] : files) dir.WriteFile(path, text);
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);
        database->LoadEpisode(0, true, 0.0f, 1.0f);
        level = std::make_unique<cGame>("noSuchLayout");
        level->firstUpdatePending = false;
    }
    // One board file replaced, the database loaded again.
    void Rewrite(const std::string& path, const std::string& text) {
        files[path] = text;
        Reload();
    }
    // Updates of 10 ms.
    static void Run(CDialogMini& d, int updates) {
        for (int i = 0; i < updates; ++i) d.Update();
    }

    std::map<std::string, std::string> files;
    bool tankHasWater = true;
    std::string messages;
    platform::DebugOutputHook messageHook;
};

}  // namespace minigame_test
