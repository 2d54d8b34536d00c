// Writes card-list inputs: the description, the list of cards never to use and the list of
// cards to use, separated by NUL bytes.
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string parts[] = {
        std::string("Vorn Software Device 1.0\0Old Card\nBroken 3D\n\0Vorn Software\n", 59),
        std::string("NVIDIA GeForce\0\0", 16),
        std::string("Some Card\0  spaced pattern  \r\n\n", 31),
    };
    int n = 0;
    for (const std::string& part : parts) std::ofstream(dir + "/cards" + std::to_string(n++), std::ios::binary) << part;
    return 0;
}
