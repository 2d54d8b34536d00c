// Seeds for fuzz_world_map: a small restaurant through the content compiler (owner groups,
// hidden objects, place-bound furniture, a way to the entrance), and one with hostile sizes.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tools/content/WorldMaps.h"

namespace {

// References cross the layers: door in obj names wall from bk1 as its left part, cup joins table0,
// and gone names itself as its group.
const char* const kSource =
    "file map\n[map]\nsx=640\nsy=480\n[elem]\nsx=32\nsy=32\n[behind_window]\na=120\n"
    "anim box name=data\\box.tga frames=2 time=400 sprx=-20 spry=-40 bbx=-20 bby=-10 bbxs=40 bbys=10\n"
    "file bk0\ntiles floor box -300 0 200 200 3 2\n"
    "file bk1\nobject wall at=-300,0 anim=box\n"
    "file obj\n"
    "object table0 at=-100,300 anim=box type=table sub_type=table2 place_bound=1 select_level=2\n"
    "object cup at=-100,290 anim=box group=table0 level=4 no_owner_find=1\n"
    "object hidden at=50,300 anim=box hide=1 place_bound=1\n"
    "object door at=200,150 anim=box type=entrance door_left=wall\n"
    "object gone at=0,0 type=nothing group=gone\n"
    "file frt\nobject pillar at=0,470 anim=box\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::map<std::string, std::string> files;
    content::SourceError error;
    // A source that fails to compile ends the run before any file is written.
    if (!content::CompileWorldSource(kSource, "seed.world", &files, &error)) return 1;
    std::string joined;
    // The fuzz target splits at lines that are exactly a marker such as "@obj", so each marker
    // needs its own line. The map iterates in key order, which the target accepts since each
    // marker selects its file by name.
    for (const auto& [kind, text] : files) joined += "@" + kind + "\n" + text;
    std::ofstream(std::filesystem::path(argv[1]) / "restaurant.txt", std::ios::binary) << joined;
    // Written by hand, not through the compiler: negative, huge and zero sizes, a coordinate that
    // is no number, and a group that names its own object.
    std::ofstream(std::filesystem::path(argv[1]) / "hostile.txt", std::ios::binary)
        << "@map\n[map]\nsx=-99999\nsy=2147483647\n[elem]\nsx=1\nsy=0\n[corner]\nx=nan\n"
           "@obj\n[a]\ntype=cook\ngroup=a\nx=1e38\nframes=65535\ntime=9999999\nname=x.tga\n[b]\ngroup=a\n";
    return 0;
}
