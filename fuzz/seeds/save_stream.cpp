// Seeds for fuzz_save_stream: a record written by the stream, each value preceded by the
// byte that makes the target read it back.
#include <filesystem>
#include <fstream>

#include "game/save/cSaveStream.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    cSaveStream out;
    out.WriteByte(3);
    out.WriteTag("object_beg");
    out.WriteByte(0);
    out.WriteInt(42);
    out.WriteByte(1);
    out.WriteString("cat");
    out.WriteByte(2 + 5 * 4);  // a raw block of 22 % 17 = 5 bytes
    out.WriteRaw("\x01\x02\x03\x04\x05", 5);
    std::ofstream(std::filesystem::path(argv[1]) / "seed.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(out.Data()), out.Position());
    return 0;
}
