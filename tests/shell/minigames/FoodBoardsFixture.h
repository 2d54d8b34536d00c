#pragma once
// The tea, bento and blender boards' test data, written by code on top of the minigame
// fixture: small boards with pictures of known sizes, so that every position a test clicks
// can be worked out by hand.
//
// Tea: the arc round (600, 300) with radii 200; three 60 x 60 choices a group (the wanted ones
// 1, 0, 2, 1); the silhouettes 60 x 60; the fill picture 100 x 160 in four cells.
// Bento ("mini_bento0"): the box at (500, 100), the mat 400 x 100 at (400, 600) (its centre
// (600, 650)), pieces 10 apart; a tall carrot 20 x 60, a wide corn 60 x 20, a square egg
// 40 x 40 and no other food; three cells: tall at (0, 0), wide at (40, 0), square at (0, 80).
// Blender ("mini_blender0"): apple, kiwi and banana in the recipe, six items in all, three in
// the left column at x 500 and the rest at x 800, from y 200, 100 apart; every item 60 x 60;
// the blender at (650, 400) with small icons 20 apart.
#include <string>

#include "tests/shell/minigames/MinigameFixture.h"

namespace food_boards_test {

inline const std::string kTeaIni =
    "[main]\nx=600\ny=300\nradius_h=200\nradius_v=200\nwrong=DATA\\MINI\\TEA\\wrong.tga\nr=255\ng=200\nb=120\n"
    "[formula]\ntea=1\ndobavka=0\nsugar=2\nspoon=1\n"
    "[teapot]\nx=550\ny=200\nimage=DATA\\MINI\\TEA\\teapot.tga\n"
    "[fill]\nx=600\ny=120\nimage=DATA\\MINI\\TEA\\fill.tga\n";

inline std::string TeaGroup(const std::string& name, int count) {
    std::string text = "[" + name + "]\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "image" + n + "=DATA\\MINI\\TEA\\" + name + n + ".tga\nshadow" + n + "=DATA\\MINI\\TEA\\" + name +
                "_shadow" + n + ".tga\n";
    }
    return text;
}

inline std::string TeaIni(int teaChoices = 3) {
    return kTeaIni + TeaGroup("tea", teaChoices) + TeaGroup("dobavka", 3) + TeaGroup("sugar", 3) +
           TeaGroup("spoon", 3);
}

inline const std::string kBentoIni =
    "[main]\nstep=10\nwrong=DATA\\MINI\\BENTO\\wrong.tga\n"
    "[shape]\nvert=DATA\\MINI\\BENTO\\vert.tga\nhor=DATA\\MINI\\BENTO\\hor.tga\nbox=DATA\\MINI\\BENTO\\box.tga\n"
    "[box]\nx=500\ny=100\nimage=DATA\\MINI\\BENTO\\boxback.tga\n"
    "[matt]\nx=400\ny=600\nimage=DATA\\MINI\\BENTO\\matt.tga\n"
    "[carrot]\nimage=DATA\\MINI\\BENTO\\carrot.tga\nshape=vert\n"
    "[corn1]\nimage=DATA\\MINI\\BENTO\\corn1.tga\nshape=hor\n"
    "[egg]\nimage=DATA\\MINI\\BENTO\\egg.tga\nshape=box\n"
    "[field0]\nx=0\ny=0\nshape=vert\n[field1]\nx=40\ny=0\nshape=hor\n[field2]\nx=0\ny=80\nshape=box\n";

inline const std::string kBlenderIni =
    "[main]\nleft_x=500\nleft_y=200\nright_x=800\nright_y=200\nstep=100\ncolumn_num=3\nelements_num=6\n"
    "x=650\ny=400\nsmall_step=20\nwrong=DATA\\MINI\\BLENDER\\wrong.tga\n"
    "[formula]\n0=apple\n1=kiwi\n2=banana\n"
    "[final]\nx=650\ny=380\nimage=DATA\\MINI\\BLENDER\\final.tga\n"
    "[blender_back]\nx=600\ny=250\nimage=DATA\\MINI\\BLENDER\\back.tga\n"
    "[blender_front]\nx=600\ny=250\nimage=DATA\\MINI\\BLENDER\\front.tga\n";

inline std::string BlenderItems() {
    std::string text;
    for (const char* item : {"apple", "banana", "kiwi", "raspberry", "paer", "pinapple", "bone", "cheese", "fish"})
        text += std::string("[") + item + "]\nimage=DATA\\MINI\\BLENDER\\" + item + ".tga\nsmall=DATA\\MINI\\BLENDER\\" +
                item + "_small.tga\n";
    return text;
}

class FoodBoardsTest : public minigame_test::MinigameTest {
protected:
    FoodBoardsTest() {
        for (const char* group : {"tea", "dobavka", "sugar", "spoon"})
            for (int i = 0; i < 10; ++i) {
                const std::string base = std::string("DATA\\MINI\\TEA\\") + group;
                services.images[base + std::to_string(i)] = {60, 60};
                services.images[base + "_shadow" + std::to_string(i)] = {60, 60};
            }
        services.images["DATA\\MINI\\TEA\\wrong"] = {20, 20};
        services.images["DATA\\MINI\\TEA\\teapot"] = {100, 100};
        services.images["DATA\\MINI\\TEA\\fill"] = {100, 160};

        services.images["DATA\\MINI\\BENTO\\vert"] = {24, 64};
        services.images["DATA\\MINI\\BENTO\\hor"] = {64, 24};
        services.images["DATA\\MINI\\BENTO\\box"] = {44, 44};
        services.images["DATA\\MINI\\BENTO\\boxback"] = {200, 200};
        services.images["DATA\\MINI\\BENTO\\matt"] = {400, 100};
        services.images["DATA\\MINI\\BENTO\\wrong"] = {20, 20};
        services.images["DATA\\MINI\\BENTO\\carrot"] = {20, 60};
        services.images["DATA\\MINI\\BENTO\\corn1"] = {60, 20};
        services.images["DATA\\MINI\\BENTO\\egg"] = {40, 40};

        for (const char* item : {"apple", "banana", "kiwi", "raspberry", "paer", "pinapple", "bone", "cheese", "fish"}) {
            services.images[std::string("DATA\\MINI\\BLENDER\\") + item] = {60, 60};
            services.images[std::string("DATA\\MINI\\BLENDER\\") + item + "_small"] = {20, 20};
        }
        for (const char* picture : {"final", "back", "front"})
            services.images[std::string("DATA\\MINI\\BLENDER\\") + picture] = {100, 100};
        services.images["DATA\\MINI\\BLENDER\\wrong"] = {20, 20};

        WriteBoards(TeaIni(), kBentoIni, kBlenderIni + BlenderItems());
    }

    // Writes the three boards' files and loads the prototypes anew.
    void WriteBoards(const std::string& tea, const std::string& bento, const std::string& blender) {
        level.reset();
        database.reset();
        FreeIniCache();
        dir.WriteFile("data/maps/common.prt",
                      "[mini_menu]\ntype=mini_menu\npath=data\\mini\\menu.ini\n"
                      "[cat]\ntype=customer\npath=data\\customers\\cat\n"
                      "[dog]\ntype=customer\npath=data\\customers\\dog\n"
                      "[mini_tea]\ntype=mini_tea\npath=DATA\\MINI\\tea.ini\n"
                      "[mini_bento0]\ntype=mini_bento\npath=DATA\\MINI\\bento0.ini\n"
                      "[mini_blender0]\ntype=mini_blender\npath=DATA\\MINI\\blender0.ini\n");
        dir.WriteFile("data/mini/tea.ini", tea);
        dir.WriteFile("data/mini/bento0.ini", bento);
        dir.WriteFile("data/mini/blender0.ini", blender);
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);
        database->LoadEpisode(0, true, 0.0f, 1.0f);
        level = std::make_unique<cGame>("noSuchLayout");
        level->firstUpdatePending = false;
    }

    // Updates until the condition holds; false when it does not within the limit.
    template <class Condition>
    static bool UpdateUntil(CDialogMini& d, Condition done, int limit = 1000) {
        for (int i = 0; i < limit && !done(); ++i) d.Update();
        return done();
    }
};

}  // namespace food_boards_test
