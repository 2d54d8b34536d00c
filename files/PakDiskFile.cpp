/*
 * Each open file is a heap-allocated PakFileHandle around a C stream, made by OpenDiskFile and
 * freed by CloseDiskFile. The functions used in between refuse a missing handle or stream and then
 * call the C library. The mode given at opening settles textMode, which changes only the character
 * and line readers; block reads, seeks and tells work on raw bytes, carriage returns included.
 */
#include "files/PakDiskFile.h"

#include <cctype>
#include <climits>

#include "platform/FileSystem.h"

namespace {

std::string LowerMode(const std::string& mode) {
    std::string lower = mode;
    // tolower is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

bool IsPakReadMode(const std::string& mode) {
    const std::string lower = LowerMode(mode);
    return lower == "r" || lower == "rb" || lower == "rt";
}

PakFileHandle* OpenDiskFile(const std::string& name, const std::string& mode) {
    const std::string lower = LowerMode(mode);
    // The C library here has no text mode; 't' only marks the wish for one.
    std::string streamMode;
    for (char c : mode) {
        if (c != 't' && c != 'T') streamMode += c;
    }
    // Through the platform's opener: only regular files are read, and a name holding a zero
    // byte is refused.
    std::FILE* stream = platform::OpenFile(name, streamMode.c_str());
    if (!stream) return nullptr;
    auto* handle = new PakFileHandle;
    handle->stream = stream;
    // "rb" and "r+" leave this false, so their carriage returns are kept.
    handle->textMode = lower == "r" || lower == "rt";
    return handle;
}

int CloseDiskFile(PakFileHandle* handle) {
    if (!handle) return EOF;
    // A handle without a stream is freed as well, but reports EOF.
    const int result = handle->stream ? std::fclose(handle->stream) : EOF;
    delete handle;
    return result;
}

int SeekDiskFile(PakFileHandle* handle, int32_t offset, int origin) {
    if (!handle || !handle->stream) return -1;
    return std::fseek(handle->stream, offset, origin);
}

int32_t TellDiskFile(PakFileHandle* handle) {
    if (!handle || !handle->stream) return -1;
    // A failed ftell gives -1, which passes the check below and is returned as it is.
    const long position = std::ftell(handle->stream);
    // Positions past the 32-bit range cannot be told.
    if (position > INT32_MAX) return -1;
    return static_cast<int32_t>(position);
}

size_t ReadDiskFile(void* buffer, size_t size, size_t count, PakFileHandle* handle) {
    if (!handle || !handle->stream || size == 0 || count == 0) return 0;
    // fread multiplies size by count: keep that product inside the address range.
    if (count > SIZE_MAX / size) count = SIZE_MAX / size;
    return std::fread(buffer, size, count, handle->stream);
}

int GetCharDiskFile(PakFileHandle* handle) {
    if (!handle || !handle->stream) return EOF;
    int c = std::fgetc(handle->stream);
    while (handle->textMode && c == '\r') c = std::fgetc(handle->stream);
    return c;
}

int UngetCharDiskFile(int c, PakFileHandle* handle) {
    if (!handle || !handle->stream) return EOF;
    return std::ungetc(c, handle->stream);
}

char* GetLineDiskFile(char* buffer, int count, PakFileHandle* handle) {
    if (!handle || !handle->stream || !buffer || count <= 0) return nullptr;
    // fgets would keep carriage returns, so text mode needs the loop below: with count 4,
    // "ab\r\ncd" gives "ab\n".
    if (!handle->textMode) return std::fgets(buffer, count, handle->stream);
    int stored = 0;
    while (stored < count - 1) {
        const int c = GetCharDiskFile(handle);
        if (c == EOF) break;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[stored] = '\0';
    // With count 1 there is room for the terminator alone, so the empty string is not taken for
    // the end of the file.
    if (stored == 0 && count > 1) return nullptr;
    return buffer;
}

int IsEofDiskFile(PakFileHandle* handle) {
    if (!handle || !handle->stream) return 1;
    // feof turns true only after a read has run into the end; having read exactly the last byte is
    // not enough.
    return std::feof(handle->stream);
}
