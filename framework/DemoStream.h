#pragma once
// The command stream of a demo and the state of its recorder and player. A command is a
// 4-bit update delta, a short flag, an id and its payload (DemoCommandId.h). Every write
// goes through here so that the stream's length in bits is known to the crash path, which
// appends its last command without the heap.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Buffer.h"
#include "framework/DemoFile.h"

class DemoStream {
public:
    // ---- Recording ----
    // The delta of a command at updateCount; gaps over 15 updates get fillers first.
    void WriteStepDelta(int32_t updateCount);
    void WriteId(bool isShort, int32_t id);
    void WriteCommand(int32_t updateCount, bool isShort, int32_t id) {
        WriteStepDelta(updateCount);
        WriteId(isShort, id);
    }
    void WriteBits(int32_t value, int32_t count);
    void WriteByte(uint8_t value);
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteLong(int32_t value);
    void WriteString(const std::string& text);
    void WriteBytes(const uint8_t* data, int32_t count);
    // The commands of a mouse message at (x, y): a short move for steps under 32, else the
    // absolute position (12 bits each, or 16 signed bits each for one off the left or top
    // edge or beyond 4095; positions are clamped to 16 signed bits); then, for a button message (clickCode != 0), the
    // button command. The position is kept for the next step.
    void RecordMouse(int32_t updateCount, int32_t x, int32_t y, bool down, int32_t clickCode);

    // ---- Playback ----
    // Takes the commands of a loaded file; header pending, read position 0.
    void StartPlayback(Buffer commands);
    // Reads the next header when one is pending; true when it is due at updateCount. A
    // stream at its end has no command due: the end, or the zero bits that pad the last
    // byte, end the stream (Ended), and from then on nothing is due.
    bool ReadStepDelta(int32_t updateCount);
    bool Ended() const { return mEnded; }
    // The current command is taken: the next header is read on the next call.
    void TakeHeader() {
        mHeaderPending = true;
        mTransferIdRead = false;
    }
    bool HeaderPending() const { return mHeaderPending; }
    // Playback of a result the program asks for where the recording did (a settings read or
    // write, a synced value, the display mode): the next command must be the long command id.
    // Then its header is taken and its payload is next; otherwise false. A command of another
    // kind means the stream is out of step: it ends as damaged (Damaged) and nothing more is
    // read from it. A stream already at its end also gives false, without damage.
    bool TakeExpected(int32_t updateCount, int32_t id);
    bool Damaged() const { return mDamaged; }
    // What was found where the stream went out of step.
    const std::string& Damage() const { return mDamage; }
    bool IsShortCommand() const { return mShort; }
    int32_t CommandId() const { return mId; }
    bool AtEnd() const { return mCommands.AtEnd(); }
    // The header just read ends at the stream's end and its command has a payload: the zero
    // bits that pad the last byte, not a command.
    bool HeaderIsPadding() const;
    int32_t ReadBits(int32_t count, bool signExtend) { return mCommands.ReadBits(count, signExtend); }
    uint8_t ReadByte() { return mCommands.ReadByte(); }
    bool ReadBoolean() { return mCommands.ReadBoolean(); }
    int32_t ReadLong() { return mCommands.ReadLong(); }
    std::string ReadString() { return mCommands.ReadString(); }
    // Reads count bytes into out (when not null), stopping at the stream's end; the bytes
    // not there read as 0. A length from a damaged stream therefore costs no more than the
    // stream is long.
    void ReadBytes(uint32_t count, uint8_t* out);
    // Reads over the payload of the current command (one its own reader did not take).
    void SkipPayload();
    // Playback of an HTTP result: when the current command is due, is the long result
    // command and carries transferId, its result and body are taken. Otherwise the command
    // stays where it is.
    bool TakeHttpResult(int32_t updateCount, int32_t transferId, int& result, std::string& body);

    // ---- Crash path ----
    // What the crash path needs, made beforehand: the file's head and its resolved name.
    void PrepareCrashSave(std::vector<uint8_t> head, const std::string& resolvedPath);
    // Stops every later write, appends the last command (fillers and command 31) and saves
    // the file at updateCount through a temporary name. Async-signal-safe: no heap, no locks.
    bool SaveOnCrash(int32_t updateCount);
    bool Crashed() const { return mCrashed.load(std::memory_order_relaxed); }
    // Recording began (the crash path is prepared): there is a demo to save.
    bool RecordingBegun() const { return !mCrashPath.empty(); }
    // The resolved name the crash path saves to.
    const std::string& CrashPath() const { return mCrashPath; }

    const Buffer& Commands() const { return mCommands; }
    int64_t BitsWritten() const { return mBitsWritten; }
    int32_t NextCommandUpdate() const { return mNextCommandUpdate; }

    // The last mouse position written or replayed; the cursor thread reads it.
    std::atomic<int32_t> mMouseX{0}, mMouseY{0};
    // Playback: the loading-finished command has been replayed for the current load.
    bool mLoadingComplete = false;
    std::vector<DemoMarker> mMarkers;

private:
    Buffer mCommands;
    int64_t mBitsWritten = 0;
    int32_t mNextCommandUpdate = 0;
    bool mHeaderPending = true;
    bool mEnded = false;
    bool mDamaged = false;
    std::string mDamage;
    bool mShort = false;
    int32_t mId = 0;
    // An HTTP result whose transfer id was read but belongs to another transfer.
    bool mTransferIdRead = false;
    int32_t mTransferId = 0;
    std::atomic<bool> mCrashed{false};
    std::vector<uint8_t> mCrashHead;
    std::string mCrashPath, mCrashTemporaryPath;
};
