/*
 * Turns a description of a GIF, held in plain structs, into the bytes of the file. EncodeGif
 * writes the header, tables and blocks in file order and passes each frame's colour indices to
 * EncodeGifLzw, which makes codes of growing width from them. GifBitWriter packs those codes and
 * cuts them into sub-blocks. The input is taken as it stands, so the caller keeps sizes, indices
 * and tables consistent.
 */
#pragma once
// A small GIF writer for tests and fuzz seeds, with a real LZW encoder: global and local
// colour tables, transparency, interlacing, several frames, and knobs for unusual streams.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct GifTestFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;     // rows top to bottom
    std::vector<uint32_t> localTable; // 0xRRGGBB; empty: the global table
    bool interlaced = false;
    int transparentIndex = -1;        // written in a graphic control block when >= 0
};

struct GifTestFile {
    std::string version = "GIF89a";
    int screenWidth = -1;              // -1: the first frame's size
    int screenHeight = -1;
    std::vector<uint32_t> globalTable; // 0xRRGGBB; empty: none
    std::vector<GifTestFrame> frames;
    int minimumCodeSize = 0;           // 0: from the table size (at least 2)
    int clearEvery = 0;                // > 0: a clear code after that many codes
    bool deferredClear = false;        // keep going with a full table instead of clearing
    bool animationBlock = false;       // a "NETSCAPE2.0" application block
};

// Packs codes least significant bit first into 255-byte sub-blocks.
class GifBitWriter {
public:
    // The code must fit in size bits, or it would run into the next one. Fewer than 8 bits wait
    // between calls. The three-bit codes 4, 1 and 5 make 0x14C: 0x4C goes out and one set bit
    // waits.
    void Put(int code, int size) {
        mBits |= static_cast<uint64_t>(code) << mCount;
        mCount += size;
        while (mCount >= 8) {
            mBytes.push_back(static_cast<uint8_t>(mBits));
            mBits >>= 8;
            mCount -= 8;
        }
    }
    // Zero bits fill up the last byte. 300 bytes become a 255-byte block, a 45-byte block and the
    // zero length that ends the chain.
    std::string Finish() {
        if (mCount > 0) mBytes.push_back(static_cast<uint8_t>(mBits));
        std::string out;
        for (size_t i = 0; i < mBytes.size(); i += 255) {
            const size_t n = std::min<size_t>(255, mBytes.size() - i);
            out.push_back(static_cast<char>(n));
            out.append(reinterpret_cast<const char*>(mBytes.data() + i), n);
        }
        out.push_back('\0');
        return out;
    }

private:
    std::vector<uint8_t> mBytes;
    uint64_t mBits = 0;
    int mCount = 0;
};

// The prefix is the code of the longest known run; a pair of run and index not yet in the table
// emits it and becomes a new entry. Indices must be below 1 << m, where the clear and end codes
// begin.
inline std::string EncodeGifLzw(const std::vector<uint8_t>& indices, int m, int clearEvery, bool deferredClear) {
    const int clear = 1 << m;
    const int end = clear + 1;
    int codeSize = m + 1;
    int next = clear + 2;
    std::map<std::pair<int, int>, int> table;
    GifBitWriter writer;
    int emitted = 0;
    auto reset = [&] {
        // Written in the width still in force, before the width drops back.
        writer.Put(clear, codeSize);
        table.clear();
        codeSize = m + 1;
        next = clear + 2;
        emitted = 0;
    };
    reset();
    if (indices.empty()) {
        writer.Put(end, codeSize);
        return writer.Finish();
    }
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const int c = indices[i];
        auto found = table.find({prefix, c});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        writer.Put(prefix, codeSize);
        ++emitted;
        if (next < 4096) {
            table[{prefix, c}] = next++;
            // The decoder's table is one entry behind, hence > and not >=. With m 2, next starts
            // at 6 and the third code after a clear lifts it to 9, so the fourth takes four bits.
            if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        if ((next >= 4095 && !deferredClear) || (clearEvery > 0 && emitted >= clearEvery)) {
            reset();
        }
        prefix = c;
    }
    // Four zeros with m 2 give the codes 4, 0, 6, 0 in three bits each; next is then 8, so the end
    // code takes four.
    writer.Put(prefix, codeSize);
    // The decoder adds one more entry on this code, which may widen the end code.
    if (next < 4096 && next + 1 > (1 << codeSize) && codeSize < 12 && emitted > 0) ++codeSize;
    writer.Put(end, codeSize);
    return writer.Finish();
}

inline std::string EncodeGif(const GifTestFile& gif) {
    std::string out = gif.version;
    auto put16 = [&out](int v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto tableBits = [](size_t entries) {
        int bits = 1;
        while ((size_t(1) << bits) < entries) ++bits;
        return bits;
    };
    // Pads with black to a power of two, as the header can state no other size: 5 colours take 3
    // bits and 8 entries.
    auto putTable = [&out](const std::vector<uint32_t>& table, int bits) {
        for (int i = 0; i < (1 << bits); ++i) {
            const uint32_t rgb = i < static_cast<int>(table.size()) ? table[i] : 0;
            out.push_back(static_cast<char>(rgb >> 16));
            out.push_back(static_cast<char>(rgb >> 8));
            out.push_back(static_cast<char>(rgb));
        }
    };
    const GifTestFrame* first = gif.frames.empty() ? nullptr : &gif.frames[0];
    put16(gif.screenWidth >= 0 ? gif.screenWidth : (first ? first->width : 1));
    put16(gif.screenHeight >= 0 ? gif.screenHeight : (first ? first->height : 1));
    const int globalBits = tableBits(gif.globalTable.size());
    out.push_back(static_cast<char>(gif.globalTable.empty() ? 0 : 0x80 | (globalBits - 1)));
    out.push_back('\0');
    out.push_back('\0');
    if (!gif.globalTable.empty()) putTable(gif.globalTable, globalBits);
    if (gif.animationBlock) {
        // The explicit length keeps the trailing zero bytes, where a plain literal would stop.
        out += std::string("!\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    for (const GifTestFrame& frame : gif.frames) {
        if (frame.transparentIndex >= 0) {
            out += "!\xF9\x04\x01";
            put16(10);
            out.push_back(static_cast<char>(frame.transparentIndex));
            out.push_back('\0');
        }
        out.push_back(',');
        put16(frame.left);
        put16(frame.top);
        put16(frame.width);
        put16(frame.height);
        const int localBits = tableBits(frame.localTable.size());
        out.push_back(static_cast<char>((frame.localTable.empty() ? 0 : 0x80 | (localBits - 1)) |
                                        (frame.interlaced ? 0x40 : 0)));
        if (!frame.localTable.empty()) putTable(frame.localTable, localBits);
        std::vector<uint8_t> ordered;
        if (frame.interlaced) {
            // Eight rows go out as 0, 4, 2, 6, 1, 3, 5, 7.
            static const int start[4] = {0, 4, 2, 1};
            static const int step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = start[pass]; y < frame.height; y += step[pass]) {
                    ordered.insert(ordered.end(), frame.indices.begin() + size_t(y) * frame.width,
                                   frame.indices.begin() + size_t(y + 1) * frame.width);
                }
            }
        } else {
            ordered = frame.indices;
        }
        const size_t tableSize = frame.localTable.empty() ? gif.globalTable.size() : frame.localTable.size();
        // A two-colour table needs one bit, but the code size starts at 2.
        int m = gif.minimumCodeSize ? gif.minimumCodeSize : std::max(2, tableBits(tableSize));
        out.push_back(static_cast<char>(m));
        out += EncodeGifLzw(ordered, m, gif.clearEvery, gif.deferredClear);
    }
    out.push_back(';');
    return out;
}

}  // namespace testing_support
