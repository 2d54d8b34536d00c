#pragma once
// The data of the step-by-step making board, the pancake board and the skewer board, written
// by code on top of the minigame fixture: the dialog layouts (the making board with its back
// at 500, 60), the boards' INI files with every key, their pictures' sizes, and the
// prototype lists naming them. The prototype database is loaded again with them.
#include <string>

#include "tests/shell/minigames/MinigameFixture.h"

namespace minigame_test {

class StepBoardsTest : public MinigameTest {
protected:
    StepBoardsTest() {
        testing_support::LayoutFileContents layouts;
        for (const char* name : {"dlgMenu", "dlgTea", "dlgPan", "dlgShashlik"})
            layouts.layouts.push_back({name, MinigameLayout(name)});
        layouts.layouts.push_back({"dlgOrigami", MinigameLayout("dlgOrigami").Child(Sprite("sprBack", 500, 60, 400, 400))});
        FreeLayoutData();
        const std::vector<uint8_t> bytes = testing_support::WriteLayoutFile(layouts);
        OpenDataContainer(dir.WriteFile("data.dtm", std::string(bytes.begin(), bytes.end())));

        dir.WriteFile("data/maps/common.prt",
                      "[mini_menu]\ntype=mini_menu\npath=data\\mini\\menu.ini\n"
                      "[cat]\ntype=customer\npath=data\\customers\\cat\n"
                      "[dog]\ntype=customer\npath=data\\customers\\dog\n"
                      "[mini_origami0]\ntype=mini_origami\npath=data\\mini\\origami0.ini\n"
                      "[mini_origami1]\ntype=mini_origami\npath=DATA\\MINI\\Origami1.ini\n"
                      "[mini_origami2]\ntype=mini_origami\npath=data\\mini\\origami2.ini\n"
                      "[mini_pan]\ntype=mini_pan\npath=data\\mini\\pan.ini\n"
                      "[mini_shashlik]\ntype=mini_shashlik\npath=data\\mini\\shashlik.ini\n");
        // Four steps: two spots, two spots, one spot, the finished work. Spots 20 x 20.
        dir.WriteFile("data/mini/origami0.ini",
                      "[point]\npoint=DATA\\MINI\\ORIGAMI\\point.tga\nselect=DATA\\MINI\\ORIGAMI\\select.tga\n"
                      "wrong=DATA\\MINI\\ORIGAMI\\wrong.tga\n[offset]\nx=10\ny=5\n"
                      "[0]\nimage=DATA\\MINI\\ORIGAMI\\s0.tga\nimage_x=30\nimage_y=40\nx0=20\ny0=20\nx1=100\ny1=20\n"
                      "[1]\nimage=DATA\\MINI\\ORIGAMI\\s1.tga\nimage_x=30\nimage_y=40\nx0=50\ny0=150\nx1=150\ny1=150\n"
                      "[2]\nimage=DATA\\MINI\\ORIGAMI\\s2.tga\nimage_x=30\nimage_y=40\nx0=100\ny0=100\n"
                      "[3]\nimage=DATA\\MINI\\ORIGAMI\\s3.tga\nimage_x=30\nimage_y=40\n"
                      "[money]\nx=700\ny=700\n");
        // A spot list cut by a 0/0 pair, and spots on the finished work.
        dir.WriteFile("data/mini/origami1.ini",
                      "[point]\npoint=DATA\\MINI\\ORIGAMI\\point.tga\n"
                      "[0]\nimage=DATA\\MINI\\ORIGAMI\\s0.tga\nx0=20\ny0=20\nx1=0\ny1=0\nx2=50\ny2=50\n"
                      "[1]\nimage=DATA\\MINI\\ORIGAMI\\s1.tga\nx0=0\ny0=7\n"
                      "[2]\nimage=DATA\\MINI\\ORIGAMI\\s3.tga\nx0=5\ny0=5\n");
        // One step only.
        dir.WriteFile("data/mini/origami2.ini", "[0]\nimage=DATA\\MINI\\ORIGAMI\\s0.tga\nx0=20\ny0=20\n");
        services.images["DATA\\MINI\\ORIGAMI\\point"] = {20, 20};
        services.images["DATA\\MINI\\ORIGAMI\\select"] = {20, 20};
        services.images["DATA\\MINI\\ORIGAMI\\wrong"] = {30, 30};
        for (int i = 0; i < 4; ++i) services.images["DATA\\MINI\\ORIGAMI\\s" + std::to_string(i)] = {200, 200};

        // Toppings 60 x 40 (small 20 x 20); the ring round (700, 250), radius 80; the row
        // centred on 700 at y 600 with gaps of 10: centres 595, 665, 735, 805.
        std::string pan;
        for (const char* name : kToppingNames) {
            pan += std::string("[") + name + "]\nimage=DATA\\MINI\\PAN\\" + name + ".tga\nsmall=DATA\\MINI\\PAN\\" + name +
                   "_s.tga\n";
            services.images[std::string("DATA\\MINI\\PAN\\") + name] = {60, 40};
            services.images[std::string("DATA\\MINI\\PAN\\") + name + "_s"] = {20, 20};
        }
        pan += "[pancake]\nx=600\ny=150\nimage=DATA\\MINI\\PAN\\pancake.tga\n"
               "[main]\nx=700\ny=250\nradius=80\nstore_x=700\nstore_y=600\nstep=10\nwrong=DATA\\MINI\\PAN\\wrong.tga\n"
               "[final]\nx=580\ny=130\nimage=DATA\\MINI\\PAN\\final.tga\n";
        dir.WriteFile("data/mini/pan.ini", pan);
        services.images["DATA\\MINI\\PAN\\pancake"] = {200, 200};
        services.images["DATA\\MINI\\PAN\\final"] = {240, 240};
        services.images["DATA\\MINI\\PAN\\wrong"] = {30, 30};

        // Sources 80 x 60 with their top-left at (500 + 100 i, 450): centres (540 + 100 i, 480).
        // Pieces 40 x 50; the skewer row ends at x 950, gaps of 10; three pieces wanted.
        std::string skewer;
        const char* ingredients[] = {"tomato", "onion", "peper", "meat"};
        for (int i = 0; i < 4; ++i) {
            const std::string name = ingredients[i];
            skewer += "[" + name + "]\nx=" + std::to_string(500 + 100 * i) + "\ny=450\nsrc=DATA\\MINI\\SHASHLIK\\" + name +
                      "_src.tga\ndst=DATA\\MINI\\SHASHLIK\\" + name + "_dst.tga\n";
            services.images["DATA\\MINI\\SHASHLIK\\" + name + "_src"] = {80, 60};
            services.images["DATA\\MINI\\SHASHLIK\\" + name + "_dst"] = {40, 50};
        }
        skewer += "[main]\nwrong=DATA\\MINI\\SHASHLIK\\wrong.tga\nx=950\ny=350\nstep=10\n"
                  "[back]\nx=480\ny=420\nimage=DATA\\MINI\\SHASHLIK\\back.tga\n"
                  "[stick]\nx=500\ny=345\nimage=DATA\\MINI\\SHASHLIK\\stick.tga\n"
                  "[wish]\nx=560\ny=60\nimage=DATA\\MINI\\SHASHLIK\\wish.tga\n"
                  "[task]\nnum=3\nx=750\ny=150\nscale=0.5\n";
        dir.WriteFile("data/mini/shashlik.ini", skewer);
        for (const char* name : {"wrong", "back", "stick", "wish"})
            services.images[std::string("DATA\\MINI\\SHASHLIK\\") + name] = {100, 40};

        ReloadPrototypes();
    }

    void ReloadPrototypes() {
        database.reset();
        FreeIniCache();
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);
        database->LoadEpisode(0, true, 0.0f, 1.0f);
    }

    static constexpr const char* kToppingNames[10] = {"apple", "banana", "butter", "cheese", "chocolate",
                                                      "ikra",  "jam",    "mushrooms", "slivki", "tomato"};
};

// Updates the dialog n times.
inline void Tick(CDialogMini& d, int n) {
    for (int i = 0; i < n; ++i) d.Update();
}

}  // namespace minigame_test
