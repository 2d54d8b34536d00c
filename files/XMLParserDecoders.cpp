/*
 * Supplies ReadNextElement with characters as UTF-16 units. TakeChar serves queued characters
 * first, then DecodeChar delivers a waiting surrogate half or calls the decoder chosen by
 * mDecoder. The byte-order mark and swap flags carry over between calls and are reset by Init when
 * a file is opened.
 */
#include "files/XMLParser.h"

#include "files/PakFile.h"

// The five character decoders. Each hands out one UTF-16 unit and tells the end of the input
// apart from an illegal sequence.

XMLParser::CharResult XMLParser::TakeChar(char16_t* c) {
    // Queued characters come before whatever the decoder would deliver next, so they are used up
    // first, from the back.
    if (!mPushBack.empty()) {
        *c = mPushBack.back();
        mPushBack.pop_back();
    } else {
        const CharResult result = DecodeChar(c);
        if (result != CharResult::kChar) return result;
    }
    // Counts line feeds only, so a CR LF pair is one line.
    if (*c == u'\n') ++mLineNumber;
    return CharResult::kChar;
}

XMLParser::CharResult XMLParser::DecodeChar(char16_t* c) {
    // Checked before the file is read, so that nothing can come between the two halves of a pair.
    if (mPendingLowSurrogate) {
        *c = mPendingLowSurrogate;
        mPendingLowSurrogate = 0;
        return CharResult::kChar;
    }
    if (!mFile) return CharResult::kEnd;
    switch (mDecoder) {
        case kSingleByte: return ReadByteChar(c);
        case kUtf8: return ReadUtf8Char(c);
        case kUtf16: return ReadUtf16Char(c, kUtf16);
        case kUtf16LittleEndian: return ReadUtf16Char(c, kUtf16LittleEndian);
        // SetEncodingType refuses values outside the enum, which leaves big-endian for this case.
        default: return ReadUtf16Char(c, kUtf16BigEndian);
    }
}

XMLParser::CharResult XMLParser::ReadByteChar(char16_t* c) {
    const int byte = PakFileGetChar(mFile);
    // Bytes map straight to U+0000 to U+00FF, with no code page applied.
    if (byte < 0) return CharResult::kEnd;
    *c = static_cast<char16_t>(byte);
    return CharResult::kChar;
}

XMLParser::CharResult XMLParser::ReadUtf8Char(char16_t* c) {
    for (;;) {
        const int lead = PakFileGetChar(mFile);
        if (lead < 0) return CharResult::kEnd;
        if (lead < 0x80) {
            *c = static_cast<char16_t>(lead);
            return CharResult::kChar;
        }
        // 0x80 to 0xBF are continuation bytes and cannot start a character.
        if ((lead & 0xC0) != 0xC0) return CharResult::kIllegal;
        int length;
        uint32_t value;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else if ((lead & 0xFC) == 0xF8) {
            // Five-byte forms are read in full but always end as illegal: they are either overlong
            // or above 0x10FFFF.
            length = 5;
            value = lead & 0x03;
        } else {
            return CharResult::kIllegal;
        }
        int second = 0;
        for (int i = 1; i < length; ++i) {
            const int next = PakFileGetChar(mFile);
            // Input that ends inside a sequence is illegal, not a normal end.
            if (next < 0 || (next & 0xC0) != 0x80) return CharResult::kIllegal;
            if (i == 1) second = next;
            // Each continuation byte adds six bits: E2 82 AC gives 2, then 2 * 64 + 2 = 130, then
            // 130 * 64 + 44 = 0x20AC.
            value = value * 64 + static_cast<uint32_t>(next & 0x3F);
        }
        // Rejects values that fit a shorter form. E0 80 80 lacks bit 0x20 in its second byte and
        // is refused, while E0 A0 80 is U+0800, the first value that needs three bytes.
        const bool overlong = (length == 2 && lead <= 0xC1) ||
                              (length == 3 && (lead & 0x1F) == 0 && !(second & 0x20)) ||
                              (length == 4 && (lead & 0x0F) == 0 && !(second & 0x30)) ||
                              (length == 5 && (lead & 0x07) == 0 && !(second & 0x38));
        if (overlong) return CharResult::kIllegal;
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) return CharResult::kIllegal;
        // Beyond the last code point no UTF-16 form exists.
        if (value > 0x10FFFF) return CharResult::kIllegal;
        // One mark is swallowed and the loop reads on; a later U+FEFF is handed out as a
        // character.
        if (mBomExpected && value == 0xFEFF) {
            mBomExpected = false;
            continue;
        }
        if (value >= 0x10000) {
            // Outside the basic plane: handed out as a surrogate pair.
            value -= 0x10000;
            *c = static_cast<char16_t>(0xD800 + (value >> 10));
            // U+1F600 less 0x10000 is 0xF600, giving D83D now and DE00 on the next call.
            mPendingLowSurrogate = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
            return CharResult::kChar;
        }
        *c = static_cast<char16_t>(value);
        return CharResult::kChar;
    }
}

bool XMLParser::ReadUtf16Unit(uint16_t* unit, bool swap) {
    // Raw bytes: a text-mode read would drop 0x0D bytes that belong to code units.
    unsigned char bytes[2];
    // Without swap the low byte comes first: 41 00 is U+0041. A single leftover byte counts as the
    // end.
    if (PakFileRead(bytes, 1, 2, mFile) != 2) return false;
    *unit = swap ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1]) : static_cast<uint16_t>(bytes[1] << 8 | bytes[0]);
    return true;
}

XMLParser::CharResult XMLParser::ReadUtf16Char(char16_t* c, int byteOrder) {
    bool swap = byteOrder == kUtf16BigEndian;
    uint16_t unit;
    if (byteOrder == kUtf16) {
        if (!ReadUtf16Unit(&unit, false)) return CharResult::kEnd;
        if (mBomExpected) {
            mBomExpected = false;
            // The first unit is read low byte first, so the bytes FF FE appear as 0xFEFF and FE FF
            // as 0xFFFE, which calls for swapping. Without a mark the unit is kept as data and the
            // order stays little-endian.
            if (unit == 0xFEFF || unit == 0xFFFE) {
                mSwapBytes = unit == 0xFFFE;
                if (!ReadUtf16Unit(&unit, false)) return CharResult::kEnd;
            }
        }
        swap = mSwapBytes;
        // This unit was read unswapped; the fixed-order modes have it swapped in ReadUtf16Unit
        // already.
        if (swap) unit = static_cast<uint16_t>(unit << 8 | unit >> 8);
    } else if (!ReadUtf16Unit(&unit, swap)) {
        return CharResult::kEnd;
    }
    if ((unit & 0xFC00) == 0xD800) {
        uint16_t low;
        if (!ReadUtf16Unit(&low, swap) || (low & 0xFC00) != 0xDC00) return CharResult::kEnd;
        mPendingLowSurrogate = static_cast<char16_t>(low);
    }
    *c = static_cast<char16_t>(unit);
    return CharResult::kChar;
}
