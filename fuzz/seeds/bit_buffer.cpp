// Writes a few bit-buffer streams (operation bytes in front, as the fuzz target reads them).
#include <cstdio>
#include <string>
#include <vector>

#include "base/Buffer.h"

namespace {

void Save(const std::string& path, std::vector<uint8_t> ops, const Buffer& data) {
    std::vector<uint8_t> payload;
    if (data.GetDataPtr()) payload.assign(data.GetDataPtr(), data.GetDataPtr() + data.GetDataLen());
    // The target takes the first quarter of the input (rounded up) as operations.
    while ((ops.size() + payload.size() + 3) / 4 != ops.size()) {
        if ((ops.size() + payload.size() + 3) / 4 > ops.size()) ops.push_back(7);
        else payload.push_back(0);
    }
    ops.insert(ops.end(), payload.begin(), payload.end());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(ops.data(), 1, ops.size(), f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];

    Buffer mixed;
    mixed.WriteBits(5, 3);
    mixed.WriteByte(0xFF);
    mixed.WriteShort(-2);
    mixed.WriteLong(0x12345678);
    mixed.WriteString("demo");
    Save(dir + "/mixed", {1 | (2 << 3), 0, 3, 4, 5}, mixed);

    Buffer strings;
    strings.WriteString("first");
    strings.WriteShort(-5);
    strings.WriteString(std::string(300, 's'));
    Save(dir + "/strings", {5, 5, 5, 8 | 0x80, 5}, strings);
    return 0;
}
