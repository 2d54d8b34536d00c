/*
 * Checks that a settings store keeps typed values in one file per product key, and that the file
 * on disk stays whole through rewrites, batches, damage, size limits and killed writers. Each test
 * builds stores over a folder inside its own temporary directory, writes through them, then judges
 * the result by reading back, by the raw file text, by the file's inode or by the folder's
 * entries. Several tests open a second store, or fork a child with one, over the same file to show
 * that values travel through the disk and not through shared memory. Others plant or damage files
 * by hand before the store looks at them.
 */
#include "platform/SettingsStore.h"

#include "platform/DebugOutput.h"
#include "platform/SettingsFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using platform::SettingsResult;
using platform::SettingsStore;

// Gives each test a fresh temporary directory, since the framework builds a new fixture object per
// test. Stores are locals of the test bodies, so they are gone before the directory member is
// destroyed.
class SettingsStoreTest : public testing::Test {
protected:
    // A level below the temporary directory that the fixture does not create. Most tests thus also
    // rely on the store making its folder, and anything written beside it would show up in the
    // parent.
    std::string Folder() const { return mTemp.Str() + "/config"; }

    // Hands over the number's four bytes as they lie in memory, so the stored byte order is the
    // machine's own.
    bool WriteNumber(SettingsStore& store, const std::string& key, const std::string& name, uint32_t number) {
        return store.Write(key, name, platform::kSettingNumber32, &number, 4);
    }
    // Reads a 32-bit number; returns NotFound or another failure as it comes.
    SettingsResult ReadNumber(const SettingsStore& store, const std::string& key, const std::string& name,
                              uint32_t& number) {
        // The size goes in as the buffer's capacity and comes back as the value's length, so it
        // has to be set afresh before each read.
        uint32_t type = 0, size = 4;
        SettingsResult result = store.Read(key, name, type, &number, size);
        if (result == SettingsResult::Ok) {
            EXPECT_EQ(type, platform::kSettingNumber32);
            EXPECT_EQ(size, 4u);
        }
        return result;
    }
    // Goes past the store to the bytes on disk, which shows what has really been written while a
    // batch is open. A file that cannot be opened gives an empty string.
    std::string FileText(const SettingsStore& store) {
        std::ifstream in(store.FilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing_support::TempDir mTemp;
};

// A value written again as it is leaves the file alone; any difference (bytes, length, type)
// replaces it, and the value reads back as last written.
TEST_F(SettingsStoreTest, RewritingTheSameValueLeavesTheFileAlone) {
    SettingsStore store("Vorn Game", Folder());
    const uint8_t first[4] = {1, 2, 3, 4};
    ASSERT_TRUE(store.Write("Sub", "Value", platform::kSettingBinary, first, 4));
    // The inode tells a replaced file from an untouched one even when the text is equal. A new
    // file made while the old one still exists cannot share its number, so comparing just before
    // and just after one write is sound.
    const auto fileId = [&] {
        struct stat st {};
        EXPECT_EQ(stat(store.FilePath().c_str(), &st), 0);
        return st.st_ino;
    };
    const uint8_t other[4] = {1, 2, 3, 5};
    const struct {
        uint32_t type;
        const uint8_t* data;
        uint32_t size;
        bool replaced;
        // Each row is judged against the state the row before it left, so the order matters. From
        // 1,2,3,4 the last byte becomes 5, then the length drops to 3, then only the type changes,
        // then the data goes. The rows marked false repeat the preceding state.
        const char* what;
    } writes[] = {
        {platform::kSettingBinary, first, 4, false, "the same"},
        {platform::kSettingBinary, other, 4, true, "another byte"},
        {platform::kSettingBinary, other, 3, true, "shorter"},
        {platform::kSettingNumber32, other, 3, true, "another type"},
        {platform::kSettingNumber32, other, 3, false, "the same again"},
        {platform::kSettingNumber32, nullptr, 0, true, "empty"},
        {platform::kSettingNumber32, nullptr, 0, false, "empty again"},
    };
    for (const auto& w : writes) {
        const auto before = fileId();
        // The key and name are in lower case although the value was made as "Sub" and "Value". A
        // difference in spelling alone must not count as a change, or the first row would replace
        // the file.
        ASSERT_TRUE(store.Write("sub", "value", w.type, w.data, w.size)) << w.what;
        EXPECT_EQ(fileId() != before, w.replaced) << w.what;
        uint8_t back[8] = {};
        uint32_t type = 0, size = sizeof back;
        ASSERT_EQ(store.Read("Sub", "Value", type, back, size), SettingsResult::Ok) << w.what;
        EXPECT_EQ(type, w.type) << w.what;
        ASSERT_EQ(size, w.size) << w.what;
        // The size test comes first because the empty rows have a null data pointer, which memcmp
        // must not be given even for zero bytes.
        EXPECT_TRUE(w.size == 0 || std::memcmp(back, w.data, w.size) == 0) << w.what;
    }
}

// A batch replaces the file once, at its outermost end, and only when something changed;
// until then the file on disk is the one from before while reads see the batch's values.
TEST_F(SettingsStoreTest, ABatchReplacesTheFileOnceAtItsEnd) {
    SettingsStore store("Vorn Game", Folder());
    ASSERT_TRUE(WriteNumber(store, "", "Kept", 7));
    ASSERT_TRUE(WriteNumber(store, "", "Gone", 8));
    const std::string before = FileText(store);
    const auto fileId = [&] {
        struct stat st {};
        EXPECT_EQ(stat(store.FilePath().c_str(), &st), 0);
        return st.st_ino;
    };
    const auto id = fileId();

    store.BeginBatch();
    store.BeginBatch();  // nested: only the outermost end writes
    for (uint32_t i = 0; i < 9; ++i) ASSERT_TRUE(WriteNumber(store, "Sub", "Value" + std::to_string(i), i));
    // Writing the value it already has and erasing a name that is not there are mixed in with real
    // changes. Neither may spoil the batch or hide the changes around it.
    ASSERT_TRUE(WriteNumber(store, "", "Kept", 7));
    EXPECT_EQ(store.Erase("", "Gone"), SettingsResult::Ok);
    EXPECT_EQ(store.Erase("", "Never"), SettingsResult::NotFound);
    uint32_t number = 0;
    // The file still holds the old text here, so these reads can only be answered from the batch's
    // pending values, including the pending erase.
    EXPECT_EQ(ReadNumber(store, "sub", "value8", number), SettingsResult::Ok);
    EXPECT_EQ(number, 8u);
    EXPECT_EQ(ReadNumber(store, "", "Gone", number), SettingsResult::NotFound);
    // An inner end reports success although nothing has reached the disk yet. Only the result of
    // the outermost end tells whether the values were saved.
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(FileText(store), before);  // an inner end writes nothing
    EXPECT_EQ(fileId(), id);
    EXPECT_TRUE(store.EndBatch());
    EXPECT_NE(fileId(), id);

    // What the batch wrote is on disk for another store of the file.
    const SettingsStore again("Vorn Game", Folder());
    for (uint32_t i = 0; i < 9; ++i) {
        ASSERT_EQ(ReadNumber(again, "Sub", "Value" + std::to_string(i), number), SettingsResult::Ok);
        EXPECT_EQ(number, i);
    }
    EXPECT_EQ(ReadNumber(again, "", "Kept", number), SettingsResult::Ok);
    EXPECT_EQ(ReadNumber(again, "", "Gone", number), SettingsResult::NotFound);

    // A batch that changes nothing leaves the file alone.
    const auto unchanged = fileId();
    store.BeginBatch();
    ASSERT_TRUE(WriteNumber(store, "", "Kept", 7));
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(fileId(), unchanged);
}

// A batch over a file past the size limit writes nothing; a batch that would pass the limit
// fails at its end and leaves the file as it was.
TEST_F(SettingsStoreTest, ABatchPastTheSizeLimitFailsAndLeavesTheFile) {
    // 64 << 10 is 65,536 bytes. Three blobs make about 60,000 bytes of text and would fit; the
    // fourth takes it to about 80,000.
    constexpr size_t kLimit = 64 << 10;
    SettingsStore store("Game", Folder(), kLimit);
    ASSERT_TRUE(WriteNumber(store, "", "First", 1));
    const std::string before = FileText(store);
    std::vector<uint8_t> blob(10000, 0x42);  // 20,000 bytes of text each
    store.BeginBatch();
    // Each write succeeds although the last one takes the pending text past the limit. Inside a
    // batch the size is judged at the end, so a caller must check what EndBatch returns.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(store.Write("", "Blob" + std::to_string(i), platform::kSettingBinary, blob.data(),
                                static_cast<uint32_t>(blob.size())));
    EXPECT_FALSE(store.EndBatch());
    EXPECT_EQ(FileText(store), before);
    // The failed end above still closed the batch, so this call has none to match and must report
    // failure.
    EXPECT_FALSE(store.EndBatch());  // no batch open
}

TEST_F(SettingsStoreTest, KeepsTypesAndExactLengths) {
    SettingsStore store("Vorn Game", Folder());
    // Fifteen characters and the zero. Passing sizeof stores the zero as part of the value, while
    // "NoZero" below is stored without one and must come back without one.
    const char text[] = "Direct3D failed";  // with its terminating zero: 16 bytes
    const uint8_t guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(store.Write("", "FailureReason", platform::kSettingString, text, sizeof text));
    ASSERT_TRUE(store.Write("", "NoZero", platform::kSettingString, "abc", 3));
    ASSERT_TRUE(store.Write("", "DisplayGUID", platform::kSettingBinary, guid, sizeof guid));
    ASSERT_TRUE(store.Write("", "Empty", platform::kSettingBinary, nullptr, 0));
    // As an unsigned number -12 is 0xFFFFFFF4, which the table below expects as F4 FF FF FF,
    // lowest byte first.
    ASSERT_TRUE(WriteNumber(store, "", "PreferredX", static_cast<uint32_t>(-12)));

    // The types are plain numbers here and not the named constants. They are what the file format
    // writes, so a renumbered constant would fail this test instead of quietly changing the
    // meaning of saved files.
    struct Expect {
        const char* name;
        uint32_t type;
        std::vector<uint8_t> bytes;
    } expected[] = {
        {"FailureReason", 1, std::vector<uint8_t>(text, text + sizeof text)},
        {"NoZero", 1, {'a', 'b', 'c'}},
        {"DisplayGUID", 3, std::vector<uint8_t>(guid, guid + 16)},
        {"Empty", 3, {}},
        {"PreferredX", 4, {0xF4, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& e : expected) {
        uint8_t buffer[64];
        // Fills the buffer with a byte that none of the values contains, so that a write past the
        // value's end shows. The longest value has 16 bytes of the 64, so the byte after it is
        // still inside the buffer.
        std::memset(buffer, 0xEE, sizeof buffer);
        uint32_t type = 0, size = sizeof buffer;
        ASSERT_EQ(store.Read("", e.name, type, buffer, size), SettingsResult::Ok) << e.name;
        EXPECT_EQ(type, e.type) << e.name;
        ASSERT_EQ(size, e.bytes.size()) << e.name;
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + size), e.bytes) << e.name;
        EXPECT_EQ(buffer[size], 0xEE) << "nothing written past the value: " << e.name;
    }
}

TEST_F(SettingsStoreTest, ReadIntoTooSmallBufferFailsAndReportsTheSize) {
    SettingsStore store("Game", Folder());
    const char text[] = "0:01:30";
    ASSERT_TRUE(store.Write("", "DemoJumpTime", platform::kSettingString, text, sizeof text));

    // The value needs 8 bytes, seven characters and the zero, and this buffer has 4. The failed
    // read must leave all four as they are and not fill in a cut-off value.
    char small[4] = {'k', 'e', 'e', 'p'};
    uint32_t type = 0, size = sizeof small;
    EXPECT_EQ(store.Read("", "DemoJumpTime", type, small, size), SettingsResult::BufferTooSmall);
    EXPECT_EQ(size, sizeof text);
    EXPECT_EQ(type, platform::kSettingString);
    EXPECT_EQ(std::string(small, 4), "keep");

    // A null buffer with size 0 asks for the length and counts as success, unlike a real buffer
    // that is too small. A caller can allocate by the answer and read again, as the exact-size
    // read below does.
    size = 0;
    EXPECT_EQ(store.Read("", "DemoJumpTime", type, nullptr, size), SettingsResult::Ok);  // size query
    EXPECT_EQ(size, sizeof text);

    char exact[sizeof text];
    size = sizeof exact;
    EXPECT_EQ(store.Read("", "DemoJumpTime", type, exact, size), SettingsResult::Ok);
    EXPECT_STREQ(exact, text);
}

TEST_F(SettingsStoreTest, NamesAndKeysMatchWithoutCaseAndKeepTheirFirstSpelling) {
    SettingsStore store("Game", Folder());
    ASSERT_TRUE(WriteNumber(store, "", "InProgress", 1));
    ASSERT_TRUE(WriteNumber(store, "", "INPROGRESS", 0));  // the same value
    ASSERT_TRUE(WriteNumber(store, "Test3D", "Version", 2));
    uint32_t number = 99;
    EXPECT_EQ(ReadNumber(store, "", "inprogress", number), SettingsResult::Ok);
    EXPECT_EQ(number, 0u);
    // Stray backslashes at either end of a key are dropped and its case ignored, so this reaches
    // the value written under "Test3D".
    EXPECT_EQ(ReadNumber(store, "\\TEST3D\\", "version", number), SettingsResult::Ok);
    EXPECT_EQ(number, 2u);

    std::vector<platform::SettingValue> values;
    ASSERT_TRUE(platform::ParseSettingsFile(FileText(store), values));
    // Three writes leave two entries, because the second replaced the first one's number and kept
    // its spelling. The file holds values in the order they were first written, so index 0 is that
    // entry.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, "InProgress");

    // The product key's case does not matter either.
    SettingsStore shouted("GAME", Folder());
    EXPECT_EQ(shouted.FilePath(), store.FilePath());
    EXPECT_EQ(ReadNumber(shouted, "", "InProgress", number), SettingsResult::Ok);
}

TEST_F(SettingsStoreTest, SubKeysAreSeparateFromTheirParent) {
    SettingsStore store("Game", Folder());
    ASSERT_TRUE(WriteNumber(store, "", "Version", 1));
    ASSERT_TRUE(WriteNumber(store, "Test3D", "Version", 2));
    ASSERT_TRUE(WriteNumber(store, "Test3D\\Deeper", "Version", 3));
    uint32_t number = 0;
    // The last key uses a slash and lower case for what was written as "Test3D\Deeper"; both
    // separators lead to the same sub key.
    for (auto [key, wanted] : {std::pair{"", 1u}, std::pair{"Test3D", 2u}, std::pair{"test3d/deeper", 3u}}) {
        EXPECT_EQ(ReadNumber(store, key, "Version", number), SettingsResult::Ok) << key;
        EXPECT_EQ(number, wanted) << key;
    }
    // A sub key that was never written gives the same result as a missing name. Failed is kept for
    // a store that cannot be used.
    EXPECT_EQ(ReadNumber(store, "Other", "Version", number), SettingsResult::NotFound);
    EXPECT_EQ(ReadNumber(store, "", "Missing", number), SettingsResult::NotFound);
}

TEST_F(SettingsStoreTest, EraseRemovesOnlyTheValue) {
    SettingsStore store("Game", Folder());
    ASSERT_TRUE(WriteNumber(store, "", "Is3D", 1));
    ASSERT_TRUE(WriteNumber(store, "Test3D", "Is3D", 1));
    // Erasing ignores case as reading does. The second erase finds nothing, and the value of the
    // same name under "Test3D" must survive.
    EXPECT_EQ(store.Erase("", "IS3D"), SettingsResult::Ok);
    EXPECT_EQ(store.Erase("", "Is3D"), SettingsResult::NotFound);
    uint32_t number = 0;
    EXPECT_EQ(ReadNumber(store, "", "Is3D", number), SettingsResult::NotFound);
    EXPECT_EQ(ReadNumber(store, "Test3D", "Is3D", number), SettingsResult::Ok);
}

TEST_F(SettingsStoreTest, UnusableKeysAndOversizedValuesFail) {
    // An empty product key makes the store unusable. Construction still succeeds, and each later
    // call then fails by its result.
    SettingsStore none("", Folder());
    EXPECT_FALSE(none.IsUsable());
    uint32_t number = 1, type = 0, size = 4;
    EXPECT_FALSE(none.Write("", "A", 4, &number, 4));
    EXPECT_EQ(none.Read("", "A", type, &number, size), SettingsResult::Failed);
    EXPECT_EQ(none.Erase("", "A"), SettingsResult::Failed);

    SettingsStore store("Game", Folder());
    // One byte past the largest allowed value, and below one character past the longest allowed
    // name.
    std::vector<uint8_t> huge(platform::kMaxSettingDataSize + 1);
    EXPECT_FALSE(store.Write("", "Huge", 3, huge.data(), static_cast<uint32_t>(huge.size())));
    EXPECT_FALSE(store.Write("", std::string(platform::kMaxSettingNameSize + 1, 'n'), 4, &number, 4));
    // Null data is accepted only together with size 0, which stores an empty value. Here four
    // bytes are claimed.
    EXPECT_FALSE(store.Write("", "NullData", 3, nullptr, 4));
}

TEST_F(SettingsStoreTest, ProductKeysNeverLeaveTheFolder) {
    for (const char* key : {"../../escape", "..", "/etc/passwd", "a\\..\\..\\b", "Maker/Game"}) {
        SettingsStore store(key, Folder());
        ASSERT_TRUE(store.IsUsable()) << key;
        uint32_t number = 7;
        // The sub key and name are only text inside the file, so path-like spellings there are
        // legal and have no effect on where the file lies.
        ASSERT_TRUE(store.Write("..\\..", "../name", 4, &number, 4)) << key;
        EXPECT_EQ(std::filesystem::path(store.FilePath()).parent_path(), std::filesystem::path(Folder())) << key;
    }
    // Everything landed in the one folder, nothing beside it.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        EXPECT_TRUE(entry.is_regular_file());
        ++files;
    }
    // Five product keys give exactly five files, so no two of them were turned into the same file
    // name and no temporary stayed behind.
    EXPECT_EQ(files, 5u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mTemp.Path()), {}), 1);
}

// Names in the folder beside the store's own file, sorted.
std::vector<std::string> OtherEntries(const std::string& folder, const std::string& own) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != own) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to let callers compare them
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndReportedBeforeAWriteReplacesIt) {
    std::vector<std::string> output;
    // The hook appends to a local vector, so the previous hook has to be back in place before that
    // vector goes out of scope.
    const auto previous = platform::SetDebugOutputHook([&](const std::string& text) { output.push_back(text); });
    SettingsStore store("Game", Folder());
    for (uint32_t i = 0; i < 32; ++i) ASSERT_TRUE(WriteNumber(store, "", "Value" + std::to_string(i), i));
    // One byte of the end line lost, as a damaged disk or an editor may leave it.
    std::string damaged = FileText(store);
    damaged.pop_back();
    std::ofstream(store.FilePath(), std::ios::binary | std::ios::trunc) << damaged;

    uint32_t number = 0;
    // The value's own line is still intact in the file, yet nothing is salvaged: a file that does
    // not parse as a whole counts as empty.
    EXPECT_EQ(ReadNumber(store, "", "Value3", number), SettingsResult::NotFound);
    ASSERT_TRUE(WriteNumber(store, "", "MusicVolume", 85));
    EXPECT_EQ(ReadNumber(store, "", "MusicVolume", number), SettingsResult::Ok);
    EXPECT_EQ(number, 85u);

    // The damaged file is still there, whole, under a name of its own, and was reported.
    const std::string own = std::filesystem::path(store.FilePath()).filename().string();
    const auto others = OtherEntries(Folder(), own);
    ASSERT_EQ(others.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The rest of the name is left open.
    EXPECT_EQ(others[0].rfind(own + ".damaged-", 0), 0u) << others[0];
    std::ifstream aside(Folder() + "/" + others[0], std::ios::binary);
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), damaged);
    std::string all;
    for (const auto& line : output) all += line;
    EXPECT_NE(all.find("is damaged"), std::string::npos) << all;
    EXPECT_NE(all.find(others[0]), std::string::npos) << all;

    // A second damaged file does not push out the first.
    std::ofstream(store.FilePath(), std::ios::binary | std::ios::trunc) << "garbage";
    ASSERT_TRUE(WriteNumber(store, "", "MusicVolume", 86));
    // The count must grow to two, so the name chosen for the second file has to differ from the
    // one already there.
    EXPECT_EQ(OtherEntries(Folder(), own).size(), 2u);
    platform::SetDebugOutputHook(previous);
}

TEST_F(SettingsStoreTest, FilesAndWritesPastTheSizeLimitFailAndSaySo) {
    std::vector<std::string> output;
    const auto previous = platform::SetDebugOutputHook([&](const std::string& text) { output.push_back(text); });
    // Joins everything reported so far before searching, so a message still matches if it came in
    // several pieces.
    auto said = [&output](const std::string& words) {
        std::string all;
        for (const auto& line : output) all += line;
        return all.find(words) != std::string::npos;
    };
    constexpr size_t kLimit = 64 << 10;  // the real limit's files take too long here
    SettingsStore store("Game", Folder(), kLimit);
    std::vector<uint8_t> blob(10000, 0x42);  // 20,000 bytes of text each
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(store.Write("", "Blob" + std::to_string(i), platform::kSettingBinary, blob.data(),
                                static_cast<uint32_t>(blob.size())));
    const std::string nearFull = FileText(store);
    ASSERT_LT(nearFull.size(), kLimit);
    // Outside a batch the limit is judged at once, so the write itself fails, where a batch would
    // accept it and fail at its end.
    EXPECT_FALSE(store.Write("", "OneTooMany", platform::kSettingBinary, blob.data(), static_cast<uint32_t>(blob.size())));
    EXPECT_EQ(FileText(store), nearFull);  // the file is as it was
    EXPECT_TRUE(said("larger than the limit")) << output.size();

    // A file already past the limit is set aside, not replaced.
    output.clear();
    // The padding alone is as long as the limit, so with the earlier text in front the file is
    // certainly past it.
    std::ofstream(store.FilePath(), std::ios::binary | std::ios::trunc) << nearFull << std::string(kLimit, '0');
    uint32_t number = 0;
    EXPECT_EQ(ReadNumber(store, "", "Blob0", number), SettingsResult::NotFound);
    // Only a read has happened since the file grew, so reading is enough to move it aside.
    EXPECT_EQ(OtherEntries(Folder(), std::filesystem::path(store.FilePath()).filename().string()).size(), 1u);
    EXPECT_TRUE(said("larger than the limit"));
    platform::SetDebugOutputHook(previous);
}

TEST_F(SettingsStoreTest, TemporariesOfKilledWritersAreRemovedAtTheNextStart) {
    std::filesystem::create_directories(Folder());
    const std::string file = Folder() + "/game.settings";
    // Left by a process that no longer runs, by this one (a write in flight) and another
    // program's file that only looks alike.
    for (const char* name : {"/game.settings.tmp-999999999-0", "/game.settings.tmp-999999998-17"})
        std::ofstream(Folder() + name) << "vorn-settings 1\n";
    // Carries this process's own id, which is running, so the file must be taken for a write still
    // in progress and left alone.
    const std::string ours = Folder() + "/game.settings.tmp-" + std::to_string(getpid()) + "-5";
    std::ofstream(ours) << "x";
    std::ofstream(Folder() + "/other.tmp-999999999-0") << "x";

    // Construction alone does the tidying; nothing is read or written through the store before the
    // folder is checked.
    SettingsStore store("Game", Folder());
    ASSERT_EQ(store.FilePath(), file);
    // The second survivor also names an ended process but does not start with this store's file
    // name. Tidying by process id alone would delete it.
    EXPECT_EQ(OtherEntries(Folder(), "game.settings"),
              (std::vector<std::string>{"game.settings.tmp-" + std::to_string(getpid()) + "-5", "other.tmp-999999999-0"}));
}

TEST_F(SettingsStoreTest, MakesAPrivateFolderAndLeavesNoTemporaryFiles) {
    // Neither "config" nor "deeper" exists yet, so both levels have to be made.
    SettingsStore store("Game", Folder() + "/deeper");
    uint32_t number = 1;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(WriteNumber(store, "", "N" + std::to_string(i), number));
    struct stat info{};
    ASSERT_EQ(stat((Folder() + "/deeper").c_str(), &info), 0);
    // The mask 077 covers all permissions of group and others, and none of them may be set on the
    // folder.
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder() + "/deeper"), {}), 1);
}

TEST_F(SettingsStoreTest, ValueWrittenBeforeAKillIsThereAfterwards) {
    SettingsStore store("Game", Folder());
    ASSERT_TRUE(WriteNumber(store, "", "InProgress", 0));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore childStore("Game", Folder());
        uint32_t one = 1;
        childStore.Write("", "InProgress", platform::kSettingNumber32, &one, 4);
        // SIGKILL cannot be caught, so no destructor or exit handler gets to save anything. The
        // value must have reached the file by the time Write returned.
        raise(SIGKILL);
        // Keeps the child from running on into the parent's half of the test should the signal
        // fail. The check for death by signal would then fail as well.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    uint32_t number = 0;
    // The parent's store wrote 0 itself before the child wrote 1, so getting 1 shows that it
    // follows the file and does not answer from what it remembers.
    ASSERT_EQ(ReadNumber(store, "", "InProgress", number), SettingsResult::Ok);
    EXPECT_EQ(number, 1u);
}

TEST_F(SettingsStoreTest, KillDuringWritesLeavesAWholeFile) {
    SettingsStore store("Game", Folder());
    ASSERT_TRUE(WriteNumber(store, "", "Counter", 0));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore childStore("Game", Folder());
        // 4,096 bytes become 8,192 hex digits, which makes each file long enough for a kill to
        // land in the middle of writing it.
        std::vector<uint8_t> padding(4096, 0x5A);
        for (uint32_t i = 1;; ++i) {
            childStore.Write("", "Padding", platform::kSettingBinary, padding.data(), static_cast<uint32_t>(padding.size()));
            // The counter differs on each pass, so this write keeps replacing the file. The
            // padding is the same after the first pass and leaves the file alone.
            childStore.Write("", "Counter", platform::kSettingNumber32, &i, 4);
        }
    }
    usleep(100 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone makes sure that the file no longer changes while it is read
    // below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::vector<platform::SettingValue> values;
    // Parsing is a strict test of wholeness, since a file cut short lacks its end line or the
    // right count.
    EXPECT_TRUE(platform::ParseSettingsFile(FileText(store), values));
    uint32_t number = 0;
    // Only the presence of the counter is checked. Its number depends on how far the child got,
    // and may still be the parent's 0.
    EXPECT_EQ(ReadNumber(store, "", "Counter", number), SettingsResult::Ok);
}

}  // namespace
