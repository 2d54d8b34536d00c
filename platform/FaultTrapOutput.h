#pragma once
// Text formatting and file output that are safe inside a fault handler: no heap, no stdio,
// no locks, only caller buffers and plain system calls.
#include <cstddef>
#include <cstdint>

namespace platform {

// Each writes the number and a terminating NUL into `out` and returns its length. When it
// does not fit, `out` becomes "" (if it has room for that) and the result is 0.
size_t FormatDecimal(int64_t value, char* out, size_t capacity);
size_t FormatUnsigned(uint64_t value, char* out, size_t capacity);
// Hexadecimal without a prefix, zero-padded to at least `minDigits` (at most 16).
size_t FormatHex(uint64_t value, int minDigits, bool upperCase, char* out, size_t capacity);

// Builds text in a caller-owned buffer. What does not fit is dropped and Truncated() tells
// (a number is appended whole or not at all); the text is always NUL-terminated.
class SignalSafeText {
public:
    SignalSafeText(char* storage, size_t capacity);

    SignalSafeText& Append(const char* text);  // nullptr appends nothing
    SignalSafeText& Append(const char* text, size_t length);
    SignalSafeText& AppendChar(char c);
    SignalSafeText& AppendDecimal(int64_t value);
    SignalSafeText& AppendUnsigned(uint64_t value);
    SignalSafeText& AppendHex(uint64_t value, int minDigits = 1, bool upperCase = true);

    const char* Text() const { return mStorage; }
    size_t Length() const { return mLength; }
    bool Truncated() const { return mTruncated; }
    void Clear();

private:
    SignalSafeText& AppendWhole(const char* text, size_t length);

    char* mStorage;
    size_t mCapacity;
    size_t mLength = 0;
    bool mTruncated = false;
};

// A file handle of the system; -1 is none.
using SignalSafeFile = int;
constexpr SignalSafeFile kNoSignalSafeFile = -1;
constexpr SignalSafeFile kStandardErrorFile = 2;

// Creates a new file for writing (mode rw-r--r--): an entry of that name is removed first,
// and a link is never followed. Meant for a temporary name (ReplaceFile.h's TemporaryNameFor).
SignalSafeFile SignalSafeCreateFile(const char* path);
// Writes every byte, going on after partial writes and interruptions.
bool SignalSafeWrite(SignalSafeFile file, const void* data, size_t size);
bool SignalSafeWrite(SignalSafeFile file, const SignalSafeText& text);
// Flushes to the disk and closes; false when either failed.
bool SignalSafeClose(SignalSafeFile file);
// Replaces `to` with `from` in one step (a file written under a temporary name) and syncs
// the folder.
bool SignalSafeRename(const char* from, const char* to);

}  // namespace platform
