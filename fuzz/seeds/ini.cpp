// Seeds for fuzz_ini: a query line and a small file in the INI dialect.
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ofstream(std::filesystem::path(argv[1]) / "seed.txt")
        << "CAT_HAPPY vol\n[CAT_HAPPY]\nvol=0.5\npan = -10\n[ GROUP ]\nlink0=CAT_HAPPY\na=b=c\n";
    return 0;
}
