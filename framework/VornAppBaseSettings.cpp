// Settings in the application's key of the settings store, the framework's string table and
// the command line.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/Format.h"
#include "base/StringConvert.h"
#include "base/SystemUtils.h"
#include "framework/DemoCommandId.h"
#include "framework/DemoNumberedFiles.h"
#include "framework/VornAppBase.h"
#include "platform/DebugOutput.h"
#include "platform/FaultTrap.h"
#include "platform/SettingsStore.h"

namespace {

// Window positions beyond this are no place on any desktop.
constexpr int32_t kMaxWindowCoordinate = 1 << 20;
// Counts of numbered demos beyond this are no count anyone means.
constexpr int64_t kMaxDemoCount = 100000;

// A count given on the command line, read as atoi reads it (leading blanks and sign, digits,
// anything after ignored), held to 0..kMaxDemoCount before anyone computes with it. fallback
// when no digits come.
int32_t CountOption(const std::string& text, int32_t fallback) {
    // Blanks, one optional sign and digits are taken in that order, so "  +12abc" gives 12, "-3"
    // gives 0 and "-" alone gives the fallback.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digits = i;
    int64_t value = 0;
    // The value is held at 100001 after each digit, so the product never passes 1000019 and a very
    // long run of digits cannot overflow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), kMaxDemoCount + 1);
    // No digit moved i, which tells a missing number apart from a typed 0.
    if (i == digits) return fallback;
    if (negative) return 0;
    return static_cast<int32_t>(std::min(value, kMaxDemoCount));
}

// Guards gCommandLine, which SetProcessCommandLine writes and ParseCommandLine copies.
std::mutex gCommandLineLock;
std::string gCommandLine;

// "Sub\Value" addresses a value of a sub-key.
void SplitValueName(const std::string& name, std::string& key, std::string& value) {
    // The last backslash decides: "A\B\C" gives key "A\B" and value "C". A name without one gives
    // an empty key.
    const size_t slash = name.rfind('\\');
    if (slash == std::string::npos) {
        key.clear();
        value = name;
    } else {
        key = name.substr(0, slash);
        value = name.substr(slash + 1);
    }
}

// A leading slash or a colon in second place is enough, so "/a" and "C:a" both count as rooted.
// The size checks come first, so short names are not indexed past their end.
bool IsRootedName(const std::string& name) {
    if (!name.empty() && name[0] == '/') return true;
    return name.size() >= 2 && (name[1] == ':' || (name.size() >= 3 && name[2] == '\\'));
}

// The numbered demo files' prefix: the base name in the data folder, unless it names its own.
std::string NumberedDemoPrefix(const std::string& baseName) {
    return IsRootedName(baseName) ? baseName : GetAppDataFolder() + baseName;
}

}  // namespace

// Takes ownership of the store and ties it to the current mRegistryKey. Set the key first: if it
// changes afterwards, SettingsStoreForKey replaces this store with one of its own.
void VornAppBase::SetSettingsStore(std::unique_ptr<platform::SettingsStore> store) {
    mSettingsStore = std::move(store);
    mSettingsStoreKey = mRegistryKey;
}

// Only keeps the text, replacing any earlier one; the options take effect when ParseCommandLine
// runs.
void VornAppBase::SetProcessCommandLine(const std::string& arguments) {
    std::lock_guard<std::mutex> guard(gCommandLineLock);
    gCommandLine = arguments;
}

// During demo playback the store is not touched and the recorded outcome is returned instead.
// While recording, the real write is made and its outcome noted. An empty key returns before the
// demo is used, so a recording and its playback must agree on whether a key is set.
bool VornAppBase::RegistryWrite(const std::string& name, uint32_t type, const void* data, uint32_t size) {
    if (mRegistryKey.empty()) return false;
    if (mPlayingDemo) {
        if (mWindowClosing) return true;
        // The result bit is read only once the expected command has been taken; otherwise the bit
        // position would move for a record that is not there.
        return mDemo.TakeExpected(mUpdateCount, DemoCommandId::kRegistryWrite) && mDemo.ReadBits(1, false) != 0;
    }
    const bool ok = WriteMachineSetting(name, type, data, size);
    // Recorded after the write because its result is part of the record: the command, then one
    // bit, just as playback takes them.
    if (IsRecordingDemo()) {
        RecordDemoCommand(DemoCommandId::kRegistryWrite);
        mDemo.WriteBits(ok ? 1 : 0, 1);
    }
    return ok;
}

// Opens the store on first use and again whenever mRegistryKey has changed. The reference lasts
// only until the store is next replaced, so don't hold it across a change of key.
platform::SettingsStore& VornAppBase::SettingsStoreForKey() {
    if (!mSettingsStore || mSettingsStoreKey != mRegistryKey) {
        mSettingsStore = std::make_unique<platform::SettingsStore>(mRegistryKey);
        mSettingsStoreKey = mRegistryKey;
    }
    return *mSettingsStore;
}

// Goes straight to the store, with no demo recording or playback; RegistryWrite adds that on top.
bool VornAppBase::WriteMachineSetting(const std::string& name, uint32_t type, const void* data, uint32_t size) {
    if (mRegistryKey.empty()) return false;
    std::string key, value;
    SplitValueName(name, key, value);
    return SettingsStoreForKey().Write(key, value, type, data, size);
}

// Direct counterpart of WriteMachineSetting. Any result other than Ok, whatever its cause, comes
// back as false.
bool VornAppBase::ReadMachineSetting(const std::string& name, uint32_t& type, void* data, uint32_t& size) {
    if (mRegistryKey.empty()) return false;
    std::string key, value;
    SplitValueName(name, key, value);
    return SettingsStoreForKey().Read(key, value, type, data, size) == platform::SettingsResult::Ok;
}

// The size is that of the text alone, without a terminating null.
bool VornAppBase::RegistryWriteString(const std::string& name, const std::string& text) {
    return RegistryWrite(name, platform::kSettingString, text.data(), static_cast<uint32_t>(text.size()));
}

// The bytes are stored lowest first whatever the machine's own order: 0x12345678 becomes 78 56 34
// 12. RegistryReadInteger puts them together the same way.
bool VornAppBase::RegistryWriteInteger(const std::string& name, int32_t value) {
    uint8_t bytes[4];
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    return RegistryWrite(name, platform::kSettingNumber32, bytes, 4);
}

bool VornAppBase::RegistryWriteBoolean(const std::string& name, bool flag) {
    return RegistryWriteInteger(name, flag ? 1 : 0);
}

// On entry size is the room in data, on return the size of the value. With a null data the call
// only asks for type and size. Demo playback answers from the record, and recording stores what
// the store answered.
bool VornAppBase::RegistryRead(const std::string& name, uint32_t& type, void* data, uint32_t& size) {
    if (mRegistryKey.empty()) return false;
    if (mPlayingDemo) {
        if (mWindowClosing) return false;
        if (!mDemo.TakeExpected(mUpdateCount, DemoCommandId::kRegistryRead) || mDemo.ReadBits(1, false) == 0)
            return false;
        // Type, size and bytes must be taken in the order in which the recording branch below
        // writes them.
        type = static_cast<uint32_t>(mDemo.ReadLong());
        const uint32_t recorded = static_cast<uint32_t>(mDemo.ReadLong());
        // A record larger than the caller's buffer (only a foreign file holds one) is read
        // over, and the read fails: nothing is written past the buffer.
        const bool fits = data == nullptr || recorded <= size;
        // The bytes are consumed even when nobody wants them, so that the demo stands at the next
        // record afterwards.
        mDemo.ReadBytes(recorded, fits ? static_cast<uint8_t*>(data) : nullptr);
        size = recorded;
        return fits;
    }
    const bool ok = ReadMachineSetting(name, type, data, size);
    if (IsRecordingDemo()) {
        RecordDemoCommand(DemoCommandId::kRegistryRead);
        mDemo.WriteBits(ok ? 1 : 0, 1);
        // A failed read leaves just its 0 bit in the demo, and playback stops at that bit too.
        if (ok) {
            mDemo.WriteLong(static_cast<int32_t>(type));
            mDemo.WriteLong(static_cast<int32_t>(size));
            // A size query has no bytes; zeros keep the record whole.
            if (data != nullptr) {
                mDemo.WriteBytes(static_cast<const uint8_t*>(data), static_cast<int32_t>(size));
            } else {
                for (uint32_t i = 0; i < size; ++i) mDemo.WriteByte(0);
            }
        }
    }
    return ok;
}

// A missing value or one of another type returns false and leaves value alone, so callers keep
// their defaults. A value shorter than four bytes has its upper bytes taken as zero.
bool VornAppBase::RegistryReadInteger(const std::string& name, int32_t& value) {
    uint8_t bytes[4] = {};
    uint32_t type = 0;
    uint32_t size = 4;
    if (!RegistryRead(name, type, bytes, size) || type != platform::kSettingNumber32) return false;
    uint32_t v = 0;
    for (uint32_t i = 0; i < size && i < 4; ++i) v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    value = static_cast<int32_t>(v);
    return true;
}

// Any number but 0 counts as true; flag is unchanged when the read fails.
bool VornAppBase::RegistryReadBoolean(const std::string& name, bool& flag) {
    int32_t value = 0;
    if (!RegistryReadInteger(name, value)) return false;
    flag = value != 0;
    return true;
}

// Splits off a sub-key as reads and writes do, and opens the store for the current key if none is
// held for it.
void VornAppBase::RegistryEraseValue(const AppString& name) {
    if (mRegistryKey.empty()) return;
    if (!mSettingsStore || mSettingsStoreKey != mRegistryKey) {
        mSettingsStore = std::make_unique<platform::SettingsStore>(mRegistryKey);
        mSettingsStoreKey = mRegistryKey;
    }
    std::string key, value;
    SplitValueName(AppStringToString(name), key, value);
    mSettingsStore->Erase(key, value);
}

// The string table must be filled before this runs, since its "RegistryKey" entry replaces
// mRegistryKey. Demo records hold no value names, so playback relies on these reads, and the write
// at the end, coming in the same order as when recording.
void VornAppBase::ReadSettings() {
    mSettingsRead = true;
    auto it = mStringTable.find("RegistryKey");
    if (it != mStringTable.end()) mRegistryKey = AppStringToString(it->second);
    if (mRegistryKey.empty()) return;

    // Every number is held to the range it can mean before anything computes with it: the
    // file is the user's to edit, and may be damaged.
    int32_t value = 0;
    // Stored as a percentage: 35 becomes 0.35, and a damaged 250 becomes 1.0.
    if (RegistryReadInteger("MusicVolume", value)) mMusicVolume = std::clamp(value, 0, 100) / 100.0;
    if (RegistryReadInteger("SfxVolume", value)) mSfxVolume = std::clamp(value, 0, 100) / 100.0;
    // The mute state is a count, and a stored mute restores exactly one level of it.
    if (RegistryReadInteger("Muted", value)) mMuteCount = value > 0 ? 1 : 0;
    if (RegistryReadInteger("ScreenMode", value)) mWindowed = value == 0;
    int32_t x = 0, y = 0;
    // Both numbers go to locals first, so an X without a Y changes nothing. One coordinate out of
    // range discards the pair.
    if (RegistryReadInteger("PreferredX", x) && RegistryReadInteger("PreferredY", y)) {
        // A window position is a few screens from the origin at most; anything else centres.
        const bool sane = x >= -kMaxWindowCoordinate && x <= kMaxWindowCoordinate && y >= -kMaxWindowCoordinate &&
                          y <= kMaxWindowCoordinate;
        mPreferredX = sane ? x : -1;
        mPreferredY = sane ? y : -1;
    }
    if (RegistryReadInteger("CustomCursors", value)) EnableCustomCursors(value != 0);
    bool flag = false;
    if (RegistryReadBoolean("WaitForVSync", flag)) mWaitForVSync = flag;
    // The old marker must be read before it is set to 1 below. WriteSettings puts it back to 0, so
    // a run that never gets there leaves 1, and the next start sees an unclean end.
    if (RegistryReadInteger("InProgress", value)) mLastRunEndedCleanly = value == 0;
    if (!mScreenSaverMode) RegistryWriteInteger("InProgress", 1);
}

void VornAppBase::WriteSettings() {
    // One replacement of the file for all of them: each replacement waits for the disk.
    platform::SettingsStore* batch = mRegistryKey.empty() || mPlayingDemo ? nullptr : &SettingsStoreForKey();
    if (batch != nullptr) batch->BeginBatch();
    RegistryWriteInteger("MusicVolume", static_cast<int32_t>(mMusicVolume * 100));
    RegistryWriteInteger("SfxVolume", static_cast<int32_t>(mSfxVolume * 100));
    // Mutes counted in mAutoMuteCount are not saved: 2 mutes of which 2 are automatic store 0, 2
    // of which 1 is automatic store 1.
    RegistryWriteInteger("Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    RegistryWriteInteger("ScreenMode", mWindowed ? 0 : 1);
    RegistryWriteInteger("PreferredX", mPreferredX);
    RegistryWriteInteger("PreferredY", mPreferredY);
    RegistryWriteInteger("CustomCursors", mCustomCursorsEnabled ? 1 : 0);
    RegistryWriteInteger("InProgress", 0);
    RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
    if (batch != nullptr && !batch->EndBatch()) platform::DebugOutput("The settings could not be saved\n");
}

// An entry with empty text still counts as found; the default is for absent keys. Looking up with
// find adds no entry.
AppString VornAppBase::GetString(const std::string& key, const AppString& defaultText) const {
    auto it = mStringTable.find(key);
    return it != mStringTable.end() ? it->second : defaultText;
}

void VornAppBase::SetString(const std::string& key, const AppString& text) { mStringTable[key] = text; }

void VornAppBase::ParseCommandLine() {
    std::string text;
    {
        // The lock covers just the copy. Applying options under it would deadlock if one of them
        // led back to SetProcessCommandLine, as the mutex is not recursive.
        std::lock_guard<std::mutex> guard(gCommandLineLock);
        text = gCommandLine;
    }
    mCommandLineParsed = true;
    ParseCommandLineArgs(text);
}

// Collects characters into name, then into value after an equals sign. A blank outside quotes or a
// closing quote ends the option, so -playnum=3 -demofile="my run.dmo" gives "-playnum" with "3"
// and "-demofile" with "my run.dmo".
void VornAppBase::ParseCommandLineArgs(const std::string& text) {
    std::string name, value;
    bool inQuote = false;
    bool afterEquals = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        bool tokenEnded = false;
        if (c == '"') {
            inQuote = !inQuote;
            tokenEnded = !inQuote;
        } else if (c == ' ') {
            if (inQuote)
                (afterEquals ? value : name) += c;
            else
                tokenEnded = true;
        } else if (c == '=') {
            afterEquals = true;
        } else {
            (afterEquals ? value : name) += c;
        }
        // The end of the text closes the last option too. Requiring a name skips repeated blanks,
        // and the blank after a closing quote.
        if ((tokenEnded || i + 1 == text.size()) && !name.empty()) {
            ApplyCommandLineOption(name, value);
            name.clear();
            value.clear();
            afterEquals = false;
        }
    }
}

// Options apply in the order given, so a later one overrides an earlier one; playing and recording
// switch each other off.
void VornAppBase::ApplyCommandLineOption(const std::string& name, const std::string& value) {
    if (name == "-play") {
        mPlayingDemo = true;
        mRecordingDemo = false;
    } else if (name == "-record") {
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (name == "-recnum") {
        int32_t n = CountOption(value, 0);
        // A missing, unreadable, zero or negative count becomes 5.
        if (n <= 0) n = 5;
        // Numbered demos are scanned, recorded and played in one folder: the data folder.
        const std::string prefix = NumberedDemoPrefix(mDemoBaseName);
        const int32_t k = GetNumberedDemoFile(prefix, n, true);
        // The new recording takes the number after k: 7 gives "8.dmo".
        mDemoFileName = prefix + FormatString("%d.dmo", k + 1);
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (name == "-playnum") {
        // The option counts from 1 and n from 0: "-playnum=3" gives n = 2, so with k = 9 it plays
        // "7.dmo", while 1 or no number plays "9.dmo".
        const int32_t n = std::max(CountOption(value, 1), 1) - 1;
        const std::string prefix = NumberedDemoPrefix(mDemoBaseName);
        const int32_t k = GetNumberedDemoFile(prefix, n, false);
        mDemoFileName = prefix + std::to_string(static_cast<int64_t>(k) - n) + ".dmo";
        mPlayingDemo = true;
        mRecordingDemo = false;
    } else if (name == "-demofile") {
        mDemoFileName = IsRootedName(value) ? value : GetAppDataFolder() + value;
    } else if (name == "-crash") {
        platform::RaiseFaultOnPurpose();
    } else if (name == "-screensaver") {
        mScreenSaverMode = true;
    } else if (name == "-changedir") {
        mProgramFolder = value;
    } else {
        // The string table can supply this message; the English text serves when it has no such
        // entry.
        ShowFatalError(GetString("INVALID_COMMANDLINE_PARAM", u"Invalid command line parameter: ") +
                       StringToAppString(name));
        ExitProgram(0);
    }
}
