/*
 * Packs input and results into one run of bits while recording, and gives them back at the same
 * updates in playback. Writers append to the command buffer and keep a bit count beside it. In
 * playback ReadStepDelta reads one header and holds it until TakeHeader releases it, so a
 * command's payload must be read or skipped before the next header is asked for. SaveOnCrash
 * completes the file from the buffer and the bit count, provided PrepareCrashSave ran first.
 */
#include "framework/DemoStream.h"

#include <algorithm>
#include <string>

#include "framework/DemoCommandId.h"
#include "platform/FaultTrapOutput.h"
#include "platform/ReplaceFile.h"

using namespace DemoCommandId;

namespace {

// Has to equal the length at which the buffer cuts a text, or mBitsWritten would drift from what
// the buffer holds.
constexpr size_t kMaxStringBytes = 32767;

// Helps to tell padding from a command: a header with a payload still to come cannot end at the
// last bit, while one without, such as kClose, can.
bool HasPayload(bool isShort, int32_t id) {
    if (isShort) return true;
    switch (id) {
        case kClose:
        case kMouseEnter:
        case kMouseLeave:
        case kLoadingFinished:
        case kGapFiller: return false;
        case kMousePosition:
        case kWideMousePosition:
        case kActivate:
        case kMinimise:
        case kKeyDown:
        case kKeyUp:
        case kChar:
        case kRegistryRead:
        case kRegistryWrite:
        case kHttpResult:
        case kBufferSync:
        case kMouseWheel:
        case kDisplayMode: return true;
        default: return false;  // never written
    }
}

// Appends bits to a small stack buffer and writes it out in whole bytes (crash path).
class SignalSafeBitWriter {
public:
    SignalSafeBitWriter(platform::SignalSafeFile file, uint8_t partial, int partialBits)
        : mFile(file), mBits(partialBits) {
        mBytes[0] = partial;
    }
    // Lays bits lowest first from the low end of each byte: Put(5, 4) after 3 used bits sets bits
    // 3 and 5 and leaves 7 in use.
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            const size_t index = mBits / 8;
            // The buffer is reused after a flush, so a byte is cleared when its first bit arrives.
            // A partial byte from the constructor is past that point and keeps its bits.
            if (mBits % 8 == 0) mBytes[index] = 0;
            if ((value >> i) & 1u) mBytes[index] |= static_cast<uint8_t>(1u << (mBits % 8));
            ++mBits;
            if (mBits == sizeof mBytes * 8) {
                mOk = platform::SignalSafeWrite(mFile, mBytes, sizeof mBytes) && mOk;
                mBits = 0;
            }
        }
    }
    bool Finish() {
        if (mBits > 0) mOk = platform::SignalSafeWrite(mFile, mBytes, (mBits + 7) / 8) && mOk;
        return mOk;
    }

private:
    platform::SignalSafeFile mFile;
    uint8_t mBytes[256] = {};
    size_t mBits;
    bool mOk = true;
};

}  // namespace

// From update 0 to 40 this writes 15 and a filler, 15 and a filler, then 10; a gap of exactly 15
// needs no filler. updateCount must not lie below the previous command's, as the delta is read
// back without a sign.
void DemoStream::WriteStepDelta(int32_t updateCount) {
    while (static_cast<int64_t>(updateCount) - mNextCommandUpdate > kMaxDelta) {
        WriteBits(kMaxDelta, kDeltaBits);
        mNextCommandUpdate += kMaxDelta;
        WriteId(false, kGapFiller);
    }
    WriteBits(updateCount - mNextCommandUpdate, kDeltaBits);
    mNextCommandUpdate = updateCount;
}

void DemoStream::WriteId(bool isShort, int32_t id) {
    WriteBits(isShort ? 1 : 0, 1);
    WriteBits(id, isShort ? 1 : kLongIdBits);
}

// No write begins once the crash flag is set, since SaveOnCrash reads the buffer and the count.
// The count must grow by exactly the bits put in.
void DemoStream::WriteBits(int32_t value, int32_t count) {
    if (Crashed()) return;
    mCommands.WriteBits(value, count);
    mBitsWritten += count;
}

void DemoStream::WriteByte(uint8_t value) {
    if (Crashed()) return;
    mCommands.WriteByte(value);
    mBitsWritten += 8;
}

void DemoStream::WriteLong(int32_t value) {
    if (Crashed()) return;
    mCommands.WriteLong(value);
    mBitsWritten += 32;
}

void DemoStream::WriteString(const std::string& text) {
    if (Crashed()) return;
    // The buffer cuts a longer text to the length its reader can take.
    mCommands.WriteString(text);
    mBitsWritten += 16 + 8 * static_cast<int64_t>(std::min(text.size(), kMaxStringBytes));
}

// Stores no length; SkipPayload expects one ahead of such bytes, written as a long.
void DemoStream::WriteBytes(const uint8_t* data, int32_t count) {
    if (Crashed() || data == nullptr || count <= 0) return;
    mCommands.WriteBytes(data, count);
    mBitsWritten += 8 * static_cast<int64_t>(count);
}

void DemoStream::RecordMouse(int32_t updateCount, int32_t x, int32_t y, bool down, int32_t clickCode) {
    // Window messages carry 16-bit signed positions; only a mapping could reach beyond.
    x = std::clamp(x, -32768, 32767);
    y = std::clamp(y, -32768, 32767);
    const int32_t dx = x - mMouseX;
    const int32_t dy = y - mMouseY;
    // Steps count from the last recorded position: (100, 100) to (110, 95) is a short move of 10
    // and -5, while going to (200, 100) stores the position. Steps of -31 to 31 fit 6 signed bits.
    if (dx > -32 && dx < 32 && dy > -32 && dy < 32) {
        if (dx != 0 || dy != 0) {
            WriteCommand(updateCount, true, kSmallMouseMove);
            WriteBits(dx, 6);
            WriteBits(dy, 6);
        }
    } else if (x >= 0 && x < 4096 && y >= 0 && y < 4096) {
        WriteCommand(updateCount, false, kMousePosition);
        WriteBits(x, 12);
        WriteBits(y, 12);
    } else {
        // Off the left or top edge (or far off the frame) while the mouse is captured.
        WriteCommand(updateCount, false, kWideMousePosition);
        WriteBits(x, 16);
        WriteBits(y, 16);
    }
    if (clickCode != 0) {
        WriteCommand(updateCount, true, kMouseButton);
        WriteBits(down ? 1 : 0, 1);
        WriteBits(clickCode, 3);
    }
    mMouseX = x;
    mMouseY = y;
}

void DemoStream::StartPlayback(Buffer commands) {
    mCommands = std::move(commands);
    mCommands.ResetReadPosition();
    mNextCommandUpdate = 0;
    mEnded = false;
    mDamaged = false;
    mDamage.clear();
    TakeHeader();
}

bool DemoStream::ReadStepDelta(int32_t updateCount) {
    if (mEnded) return false;
    if (mHeaderPending) {
        // The last command may end exactly at the last bit.
        if (mCommands.AtEnd()) {
            mEnded = true;
            return false;
        }
        // Deltas add up: 15, 15 and 10 make commands due at 15, 30 and 40.
        mNextCommandUpdate += mCommands.ReadBits(kDeltaBits, false);
        mShort = mCommands.ReadBits(1, false) != 0;
        mId = mCommands.ReadBits(mShort ? 1 : kLongIdBits, false);
        mHeaderPending = false;
        mTransferIdRead = false;
        if (HeaderIsPadding()) {
            mEnded = true;
            return false;
        }
    }
    // Only an exact match counts, so a caller that passes over the due update does not get true
    // for this command later.
    return updateCount == mNextCommandUpdate;
}

bool DemoStream::TakeExpected(int32_t updateCount, int32_t id) {
    // Called to fetch the header; its answer is not used, so the command is taken by its id,
    // whatever update it was due at.
    ReadStepDelta(updateCount);
    if (mEnded) return false;
    if (mShort || mId != id) {
        // Out of step: what follows cannot be told apart from garbage.
        mDamaged = true;
        mEnded = true;
        mDamage = "command " + std::string(mShort ? "short " : "") + std::to_string(mId) + " where command " +
                  std::to_string(id) + " was expected";
        return false;
    }
    TakeHeader();
    return true;
}

bool DemoStream::HeaderIsPadding() const { return AtEnd() && HasPayload(mShort, mId); }

void DemoStream::ReadBytes(uint32_t count, uint8_t* out) {
    for (uint32_t i = 0; i < count; ++i) {
        if (mCommands.AtEnd()) {
            // A length of -1 arrives as 4294967295. Skipping leaves here at the stream's end,
            // while a given buffer is filled up with zeros.
            if (out == nullptr) return;
            out[i] = 0;
            continue;
        }
        // Bit by bit, so that a last partial byte still moves the read position to the end.
        const uint8_t b = static_cast<uint8_t>(mCommands.ReadBits(8, false));
        if (out != nullptr) out[i] = b;
    }
}

// The widths mirror the writers, such as 6 + 6 bits for a short move and 1 + 3 for a button; a
// wrong one would shift every later command. The caller still has to call TakeHeader.
void DemoStream::SkipPayload() {
    if (mShort) {
        ReadBits(mId == kSmallMouseMove ? 12 : 4, false);
        return;
    }
    switch (mId) {
        case kMousePosition: ReadBits(24, false); break;
        case kWideMousePosition: ReadBits(32, false); break;
        case kActivate: ReadBits(1, false); break;
        case kMinimise:
        case kKeyDown:
        case kKeyUp:
        case kMouseWheel: ReadBits(8, false); break;
        case kChar: ReadBits(ReadBits(1, false) != 0 ? 16 : 8, false); break;
        case kDisplayMode: ReadBits(16, false); break;
        case kRegistryRead:
            if (ReadBits(1, false) != 0) {
                ReadLong();
                ReadBytes(static_cast<uint32_t>(ReadLong()), nullptr);
            }
            break;
        case kRegistryWrite: ReadBits(1, false); break;
        case kHttpResult:
            // TakeHttpResult may have read the id already; a second read would eat into the
            // result.
            if (!mTransferIdRead) ReadLong();
            ReadByte();
            ReadString();
            break;
        case kBufferSync: ReadBytes(static_cast<uint32_t>(ReadLong()), nullptr); break;
        default: break;
    }
}

bool DemoStream::TakeHttpResult(int32_t updateCount, int32_t transferId, int& result, std::string& body) {
    if (!ReadStepDelta(updateCount) || mShort || mId != kHttpResult) return false;
    // With id 7 in the stream, asking for 3 reads the id and gives false; asking for 7 later goes
    // straight on to the result.
    if (!mTransferIdRead) {
        mTransferId = ReadLong();
        mTransferIdRead = true;
    }
    if (mTransferId != transferId) return false;
    result = ReadByte();
    body = ReadString();
    TakeHeader();
    return true;
}

void DemoStream::PrepareCrashSave(std::vector<uint8_t> head, const std::string& resolvedPath) {
    mCrashHead = std::move(head);
    mCrashPath = resolvedPath;
    mCrashTemporaryPath = platform::TemporaryNameFor(resolvedPath);
}

bool DemoStream::SaveOnCrash(int32_t updateCount) {
    if (mCrashed.exchange(true)) return false;  // saved once
    if (mCrashPath.empty()) return false;
    const platform::SignalSafeFile file = platform::SignalSafeCreateFile(mCrashTemporaryPath.c_str());
    if (file == platform::kNoSignalSafeFile) return false;

    bool ok = platform::SignalSafeWrite(file, mCrashHead.data(), mCrashHead.size());
    const uint32_t count = static_cast<uint32_t>(updateCount);
    const uint8_t countBytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                                   static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    ok = platform::SignalSafeWrite(file, countBytes, sizeof countBytes) && ok;

    const uint8_t* data = mCommands.GetDataPtr();
    // With 21 bits written, 2 whole bytes go out here and the 5 bits left over start the tail
    // writer, which adds to them without touching the buffer.
    const size_t whole = static_cast<size_t>(mBitsWritten / 8);
    const int partialBits = static_cast<int>(mBitsWritten % 8);
    if (whole > 0 && data != nullptr) ok = platform::SignalSafeWrite(file, data, whole) && ok;
    SignalSafeBitWriter tail(file, partialBits != 0 && data != nullptr ? data[whole] : 0, partialBits);
    // The same filler steps as WriteStepDelta, repeated on a local copy because the stream's own
    // writers do nothing by now.
    int64_t next = mNextCommandUpdate;
    while (updateCount - next > kMaxDelta) {
        tail.Put(kMaxDelta, kDeltaBits);
        next += kMaxDelta;
        tail.Put(0, 1);
        tail.Put(kGapFiller, kLongIdBits);
    }
    tail.Put(static_cast<uint32_t>(updateCount - next), kDeltaBits);
    tail.Put(0, 1);
    tail.Put(kGapFiller, kLongIdBits);
    ok = tail.Finish() && ok;
    ok = platform::SignalSafeClose(file) && ok;
    // The rename waits for every write and the close to succeed, so a failed save leaves the
    // target name untouched.
    return ok && platform::SignalSafeRename(mCrashTemporaryPath.c_str(), mCrashPath.c_str());
}
