// Seeds for fuzz_common_data: the cook's animations and times, a few misc items with the
// rating star, both coin animations and a menu of six dishes, one of them without a picture.
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ofstream(std::filesystem::path(argv[1]) / "all.txt", std::ios::binary)
        << "@cook\n[default]\nsprx=-24\nspry=-77\n[idle0]\nname=cook\\idle0.tga\nframes=4\ntime=1600\n"
           "[idle1_in]\nname=cook\\in.tga\nframes=4\ntime=400\n[action0]\nname=cook\\a.tga\nframes=6\ntime=600\n"
           "[action1]\nname=missing.tga\nframes=3\n[param]\nprod_time=7500\n[plate]\ndx=0\ndy=-6\n"
           "@misc\n[marker0]\nimage=misc\\marker0.tga\nx=0\ny=-10\n[order]\nimage=misc\\order.tga\n"
           "[rating_star]\nname=misc\\star.tga\nframes=8\ntime=800\n"
           "@money\n[money0]\nname=fx\\coin50.tga\nframes=4\ntime=400\nsprx=-20\nspry=-20\n"
           "[money1]\nname=fx\\coin100.tga\nframes=4\ntime=400\n"
           "@mel\n[food0]\nname=Pancakes\nimage=ep0\\dish0.tga\n[food1]\nname=Omelette\nimage=ep0\\dish1.tga\n"
           "[food2]\nname=Salad\n[food5]\nname=Muffin\nimage=ep0\\dish5.tga\n";
    return 0;
}
