/*
 * Builds its whole data set in the constructor, before a test body runs. The base constructor has
 * by then loaded a database and a level from its own files, so both are dropped, the files and
 * picture sizes are put in place, and both are built again. Tests start with the reloaded pair and
 * inherit the base's helpers and teardown.
 */
#pragma once
// The data of the ice cream, karaoke and money boards on top of the minigame fixture: their
// INI files with small pictures, the two coin animations, and the database loaded again with
// them listed.
#include <string>

#include "tests/shell/minigames/MinigameFixture.h"

namespace minigame_test {

class IceKaraokeMoneyTest : public MinigameTest {
protected:
    IceKaraokeMoneyTest() {
        // The level goes before the database, the same order as in the base destructor.
        level.reset();
        database.reset();
        // This list takes the place of the base's common.prt and has no mini_menu section, so the
        // menu board's prototype is not listed for these tests.
        dir.WriteFile("data/maps/common.prt",
                      "[mini_icecreem]\ntype=mini_icecreem\npath=data\\mini\\icecreem.ini\n"
                      "[mini_karaoke]\ntype=mini_karaoke\npath=data\\mini\\karaoke.ini\n"
                      "[mini_money]\ntype=mini_money\npath=data\\mini\\money.ini\n"
                      "[cat]\ntype=customer\npath=data\\customers\\cat\n"
                      "[dog]\ntype=customer\npath=data\\customers\\dog\n");
        // Bands of 50 px on a bar 200 px wide; stations 100 apart from x 500.
        std::string ice;
        const char* colours[] = {"brown", "red", "yellow", "green"};
        // Each pos is the right edge of its colour's band: yellow, at i = 2, gets x=700 and
        // pos=150, so its band runs from 100 to 150. Green ends at 200, which must stay equal to
        // the bar picture's width below.
        for (int i = 0; i < 4; ++i) {
            const std::string c = colours[i];
            ice += "[" + c + "]\nicon=DATA\\ICE\\icon_" + c + ".tga\nball=DATA\\ICE\\ball_" + c +
                   ".tga\nx=" + std::to_string(500 + 100 * i) + "\ny=300\npos=" + std::to_string(50 * (i + 1)) +
                   "\n";
            // Picture sizes are keyed by the path without ".tga", while the INI text keeps the
            // extension.
            services.images["DATA\\ICE\\icon_" + c] = {40, 40};
            services.images["DATA\\ICE\\ball_" + c] = {60, 50};
        }
        ice += "[back]\nimage=DATA\\ICE\\back.tga\n[shell]\nimage=DATA\\ICE\\shell.tga\nx=20\ny=150\n"
               "[ball]\nx=10\ny=100\n[icon]\nx=50\ny=30\n[button]\nx=50\ny=280\nimage=DATA\\ICE\\button.tga\n"
               "[cloud]\nimage=DATA\\ICE\\cloud.tga\nx=380\ny=0\ncx=480\ncy=80\n"
               "[bar]\nimage=DATA\\ICE\\bar.tga\nx=560\ny=200\ncx=520\ncy=220\n"
               "[arrow]\nimage=DATA\\ICE\\arrow.tga\nperiod=1000\n";
        dir.WriteFile("data/mini/icecreem.ini", ice);
        services.images["DATA\\ICE\\back"] = {100, 400};
        services.images["DATA\\ICE\\shell"] = {50, 90};
        services.images["DATA\\ICE\\button"] = {80, 120};
        services.images["DATA\\ICE\\cloud"] = {200, 160};
        services.images["DATA\\ICE\\bar"] = {200, 40};
        services.images["DATA\\ICE\\arrow"] = {20, 30};

        std::string karaoke =
            "[param]\ndisk=DATA\\KAR\\disk.tga\nperiod=2000\ntime=4000\nx=700\ny=400\nradius=150\n";
        for (int i = 0; i < 4; ++i)
            for (const char* mark : {"right", "active", "wrong"}) {
                const std::string name = std::string(mark) + std::to_string(i);
                // The section header is written only along with "right", so that mark has to stay
                // first in the list; otherwise the keys before it would land in the preceding
                // section.
                karaoke += (std::string(mark) == "right" ? "[sector" + std::to_string(i) + "]\n" : std::string()) +
                           mark + "=DATA\\KAR\\" + name + ".tga\n";
                services.images["DATA\\KAR\\" + name] = {300, 300};
            }
        dir.WriteFile("data/mini/karaoke.ini", karaoke);
        // The disk is 300 wide, twice the radius of 150 given in [param].
        services.images["DATA\\KAR\\disk"] = {300, 300};

        dir.WriteFile("data/mini/money.ini",
                      "[hook_front]\nx=-30\ny=-5\nimage=DATA\\MON\\front.tga\n"
                      "[hook_back]\nx=-30\ny=-80\nimage=DATA\\MON\\back.tga\n"
                      "[param]\nx0=500\ny0=100\nx1=900\ny1=700\n");
        services.images["DATA\\MON\\front"] = {60, 30};
        services.images["DATA\\MON\\back"] = {60, 90};
        // Replaces the base's one-coin file, so money0 is repeated here; its picture size is
        // already registered by the base.
        dir.WriteFile("data/fx/money.ini", "[money0]\nname=DATA\\FX\\money0.tga\nframes=4\ntime=400\n"
                                           "[money1]\nname=DATA\\FX\\money1.tga\nframes=4\ntime=400\n");
        services.images["DATA\\FX\\money1"] = {32, 128};

        // The base constructor has already loaded from these paths, so the cache is emptied before
        // the rewritten files are read.
        FreeIniCache();
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);
        database->LoadEpisode(0, true, 0.0f, 1.0f);
        level = std::make_unique<cGame>("noSuchLayout");
        level->firstUpdatePending = false;
    }
};

}  // namespace minigame_test
