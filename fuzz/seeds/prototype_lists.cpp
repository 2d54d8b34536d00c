// Seeds for fuzz_prototype_lists: a list of every prototype kind naming two prototype files
// with slots, way points, charge keys and animations.
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ofstream(std::filesystem::path(argv[1]) / "list.txt", std::ios::binary)
        << "@prt\n[table2]\ntype=table\npath=a.ini\n[door]\ntype=entrance\npath=b.ini\n[plate]\ntype=plate\n"
           "path=a.ini\n[stand]\ntype=charge\npath=a.ini\n[odd]\ntype=sofa\npath=a.ini\n[menu]\ntype=mini_menu\n"
           "path=b.ini\n"
           "@a\n[main]\nicon_x=5\ncharge_time=900\ncan_charge=1\ncharge_name=x\n"
           "[slot0]\nname=customer0\nx=-40\nway0_x=-70\nway0_y=30\nway0_window=1\nway1_x=-40\n"
           "[slot1]\nname=waiter0\ny=45\n[slot2]\nname=foot0\n[table]\nname=t.tga\nframes=3\n[plate]\nname=p.tga\n"
           "@b\n[main]\nmove_delta=40\nmove_time=0\n[slot0]\nname=enter\nway0_x=1\n";
    return 0;
}
