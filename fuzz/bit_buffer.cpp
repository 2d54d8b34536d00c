// Reads arbitrary bytes through every read operation of the bit buffer, in an order the input
// chooses, then writes what was read into a second buffer and reads it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first quarter drives the operations, the rest is the data.
    const size_t opCount = (size + 3) / 4;
    const uint8_t* ops = data;
    Buffer in;
    in.SetData(data + opCount, static_cast<int32_t>(size - opCount));
    Buffer out;

    // Strings may be 32767 bytes long: a bounded number of operations keeps each run short.
    for (size_t i = 0; i < opCount && i < 64; ++i) {
        const uint8_t op = ops[i];
        switch (op % 9) {
        case 0: out.WriteByte(in.ReadByte()); break;
        case 1: {
            const int32_t count = (op >> 3) + 1;  // 1..32
            out.WriteBits(in.ReadBits(count, op & 0x80), count);
            break;
        }
        case 2: out.WriteBoolean(in.ReadBoolean()); break;
        case 3: out.WriteShort(in.ReadShort()); break;
        case 4: out.WriteLong(in.ReadLong()); break;
        case 5: out.WriteString(in.ReadString().substr(0, 256)); break;
        case 6: {
            uint8_t bytes[32];
            const int32_t count = op >> 3;
            in.ReadBytes(count, bytes);
            out.WriteBytes(bytes, count);
            break;
        }
        case 7: (void)in.AtEnd(); break;
        case 8:
            if (op & 0x80) in.ResetReadPosition();
            break;
        }
    }

    // Whatever went into the second buffer reads back as a whole number of bytes.
    const int32_t length = out.GetDataLen();
    const uint8_t* bytes = out.GetDataPtr();
    if ((length == 0) != (bytes == nullptr)) std::abort();
    uint32_t sum = 0;
    for (int32_t k = 0; k < length; ++k) sum += bytes[k];
    for (int k = 0; k < 4096 && !out.AtEnd(); ++k) sum += static_cast<uint32_t>(out.ReadBits(7, true));
    (void)sum;
    return 0;
}
