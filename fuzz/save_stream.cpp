// Save stream reads on arbitrary bytes: each byte taken from the stream picks the next read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/save/cSaveStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    cSaveStream in;
    in.Attach(bytes.data(), int32_t(bytes.size()), false);
    uint8_t op = 0;
    while (in.ReadByte(op)) {
        int32_t number = 0;
        std::string text;
        uint8_t raw[16];
        switch (op % 5) {
            case 0: in.ReadInt(number); break;
            case 1: in.ReadString(text); break;
            case 2: in.ReadRaw(raw, op % 17); break;
            case 3: in.ReadTag("object_beg"); break;
            default: in.ReadByte(op); break;
        }
        if (in.Position() > in.Capacity()) __builtin_trap();
    }
    // And the same values written to a growing stream read back equal.
    cSaveStream out;
    out.WriteRaw(bytes.data(), int32_t(bytes.size()), true);
    out.WriteString(std::string(reinterpret_cast<const char*>(data), size));
    cSaveStream back;
    back.Attach(const_cast<uint8_t*>(out.Data()), out.Position(), false);
    std::vector<uint8_t> first(size);
    std::string second;
    if (!back.ReadRaw(first.data(), int32_t(size)) || !back.ReadString(second)) __builtin_trap();
    if (first != bytes || second.size() != size) __builtin_trap();
    return 0;
}
