/*
 * Builds text and writes files using only stack or caller-supplied memory and direct system calls,
 * so that it can run inside a signal handler, where allocating or using stdio could deadlock.
 * Numbers are turned into digits back to front, laid out in reading order, then appended to a
 * SignalSafeText whole or not at all. The finished text goes through SignalSafeWrite to a
 * descriptor from SignalSafeCreateFile; SignalSafeClose flushes it to disk, and SignalSafeRename
 * can then give it its final name.
 */
#include "platform/FaultTrapOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Writes the digits of `value` in `base` backwards into `scratch` and returns how many.
int ReverseDigits(uint64_t value, unsigned base, bool upperCase, char* scratch) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    int count = 0;
    // The body runs once even for 0, which gives the single digit '0' instead of an empty number.
    do {
        scratch[count++] = digits[value % base];
        value /= base;
    } while (value != 0);
    return count;
}

// Returns the length without the terminator, or 0 with an empty string when the whole number does
// not fit. For 0x2A in upper case with minDigits 4, reversed holds "A2" and padding is 2, giving
// "002A", which needs a capacity of 5.
size_t EmitNumber(bool negative, const char* reversed, int digitCount, int minDigits,
                  char* out, size_t capacity) {
    const int padding = minDigits > digitCount ? minDigits - digitCount : 0;
    const size_t length = (negative ? 1 : 0) + static_cast<size_t>(padding + digitCount);
    if (out == nullptr || capacity == 0) {
        return 0;
    }
    if (length + 1 > capacity) {
        out[0] = '\0';
        return 0;
    }
    size_t at = 0;
    if (negative) {
        out[at++] = '-';
    }
    for (int i = 0; i < padding; ++i) {
        out[at++] = '0';
    }
    for (int i = digitCount - 1; i >= 0; --i) {
        out[at++] = reversed[i];
    }
    out[at] = '\0';
    return at;
}

}  // namespace

size_t FormatDecimal(int64_t value, char* out, size_t capacity) {
    // The largest 64-bit value has 20 decimal digits, so 24 is enough.
    char scratch[24];
    const bool negative = value < 0;
    // Negate in unsigned arithmetic: the most negative value has no positive twin.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const int count = ReverseDigits(magnitude, 10, false, scratch);
    return EmitNumber(negative, scratch, count, 0, out, capacity);
}

size_t FormatUnsigned(uint64_t value, char* out, size_t capacity) {
    char scratch[24];
    const int count = ReverseDigits(value, 10, false, scratch);
    return EmitNumber(false, scratch, count, 0, out, capacity);
}

size_t FormatHex(uint64_t value, int minDigits, bool upperCase, char* out, size_t capacity) {
    char scratch[24];
    const int count = ReverseDigits(value, 16, upperCase, scratch);
    // At most 16 digits, as many as a 64-bit value can have, so the result fits AppendHex's
    // 24-byte buffer whatever minDigits is.
    const int padded = minDigits < 0 ? 0 : (minDigits > 16 ? 16 : minDigits);
    return EmitNumber(false, scratch, count, padded, out, capacity);
}

SignalSafeText::SignalSafeText(char* storage, size_t capacity) : mStorage(storage), mCapacity(capacity) {
    Clear();
}

void SignalSafeText::Clear() {
    mLength = 0;
    mTruncated = false;
    if (mStorage != nullptr && mCapacity > 0) {
        mStorage[0] = '\0';
    }
}

SignalSafeText& SignalSafeText::Append(const char* text) {
    if (text != nullptr) {
        Append(text, std::strlen(text));
    }
    return *this;
}

SignalSafeText& SignalSafeText::Append(const char* text, size_t length) {
    if (mStorage == nullptr || mCapacity == 0) {
        mTruncated = mTruncated || length > 0;
        return *this;
    }
    // Append keeps mLength at most mCapacity - 1, with the last byte held back for the terminator,
    // so this cannot wrap below zero.
    const size_t room = mCapacity - 1 - mLength;
    size_t take = length;
    if (take > room) {
        take = room;
        mTruncated = true;
    }
    std::memcpy(mStorage + mLength, text, take);
    mLength += take;
    mStorage[mLength] = '\0';
    return *this;
}

SignalSafeText& SignalSafeText::AppendWhole(const char* text, size_t length) {
    // A number cut short would read as a different number.
    if (mStorage == nullptr || mCapacity == 0 || length > mCapacity - 1 - mLength) {
        // The text so far stays as it was, and a later, shorter piece may still be added.
        mTruncated = true;
        return *this;
    }
    return Append(text, length);
}

SignalSafeText& SignalSafeText::AppendChar(char c) {
    return Append(&c, 1);
}

SignalSafeText& SignalSafeText::AppendDecimal(int64_t value) {
    char number[24];
    return AppendWhole(number, FormatDecimal(value, number, sizeof number));
}

SignalSafeText& SignalSafeText::AppendUnsigned(uint64_t value) {
    char number[24];
    return AppendWhole(number, FormatUnsigned(value, number, sizeof number));
}

SignalSafeText& SignalSafeText::AppendHex(uint64_t value, int minDigits, bool upperCase) {
    char number[24];
    return AppendWhole(number, FormatHex(value, minDigits, upperCase, number, sizeof number));
}

SignalSafeFile SignalSafeCreateFile(const char* path) {
    // Whatever has the name already (a file left behind, a link put there) is taken away
    // itself; the new file is then made exclusively, so nothing is written through a link.
    unlink(path);
    int fd;
    do {
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoSignalSafeFile : fd;
}

bool SignalSafeWrite(SignalSafeFile file, const void* data, size_t size) {
    if (file < 0) {
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    // write may take fewer bytes than asked, for instance on a pipe, so the rest is sent in
    // further calls; a size of 0 succeeds without one.
    while (size > 0) {
        const ssize_t written = write(file, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // No progress and no error: trying again could loop for ever.
        if (written == 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool SignalSafeWrite(SignalSafeFile file, const SignalSafeText& text) {
    return SignalSafeWrite(file, text.Text(), text.Length());
}

bool SignalSafeClose(SignalSafeFile file) {
    if (file < 0) {
        return false;
    }
    // A failed sync does not skip the close, so the descriptor is given up either way; the result
    // is true only when both went well.
    const bool synced = fsync(file) == 0 || errno == EINVAL;  // pipes and terminals cannot sync
    // Never retry close: the descriptor is gone even when it reports EINTR.
    const bool closed = close(file) == 0 || errno == EINTR;
    return synced && closed;
}

bool SignalSafeRename(const char* from, const char* to) {
    if (rename(from, to) != 0) return false;
    // The folder is synced so that the rename itself lasts; its name is cut from `to`.
    char folder[4096];
    size_t slash = 0;
    bool found = false;
    for (size_t i = 0; to[i] != '\0'; ++i) {
        if (to[i] == '/') {
            slash = i;
            found = true;
        }
    }
    if (!found) {
        folder[0] = '.';
        folder[1] = '\0';
    } else if (slash + 1 < sizeof folder) {
        // "logs/a.txt" has its slash at 4 and gives "logs"; "/a.txt" has it at 0, where the length
        // must be 1 to keep the "/" itself.
        const size_t length = slash == 0 ? 1 : slash;
        std::memcpy(folder, to, length);
        folder[length] = '\0';
    } else {
        // The rename is already done; a folder name too long for the buffer only costs the sync.
        return true;
    }
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return true;
}

}  // namespace platform
