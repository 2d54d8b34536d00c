// Seeds for fuzz_menu_screen_files: a hero with short idle and action times and a splash with
// short fades, so that every step of both cycles is reached within the target's updates.
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ofstream(std::filesystem::path(argv[1]) / "short.txt", std::ios::binary)
        << "[param]\nx=640\ny=300\nidle_time=250\nidle_time_delta=150\naction_time=200\naction_time_delta=100\n"
           "[default]\nsprx=0\nspry=0\n[idle]\nname=hero\\idle.tga\nframes=4\ntime=120\n"
           "[action_in]\nname=hero\\in.tga\nframes=4\ntime=40\n[action]\nname=hero\\action.tga\nframes=4\ntime=80\n"
           "@splash\n[main]\nshow_time=150\nfade_time=40\n[back_color]\nred=16\ngreen=12\nblue=10\n";
    return 0;
}
