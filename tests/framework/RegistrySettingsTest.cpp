// Settings in the product's key: every value written and read back, the crash marker, value
// types and sub-keys.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "tests/support/VornAppTestApp.h"

namespace {

// Files renamed into a folder while it is watched: each is one replacement of a file.
class FolderReplacements {
public:
    // Only files moved into the folder are reported, so a file written in place does not count.
    // The descriptor is non-blocking so that Count can drain the queue and return instead of
    // waiting for another event.
    explicit FolderReplacements(const std::string& folder) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (mFd >= 0) inotify_add_watch(mFd, folder.c_str(), IN_MOVED_TO);
    }
    ~FolderReplacements() {
        if (mFd >= 0) close(mFd);
    }
    bool Watching() const { return mFd >= 0; }
    // The result is a running total since construction, not the number since the last call.
    int Count() {  // the renames seen so far (the events are queued by the time rename returns)
        // The events are read through a cast pointer, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[4096];
        // One read can return several events of different lengths: each is a fixed header followed
        // by len bytes of name, and the inner loop steps by both. The outer loop ends when read
        // fails because the queue is empty.
        for (ssize_t got; (got = read(mFd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got; at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buffer + at)->len))
                ++mCount;
        return mCount;
    }

private:
    int mFd;
    int mCount = 0;
};

TEST(RegistrySettings, EveryValueIsWrittenAndReadBack) {
    testing_support::TempDir folder;
    {
        TestApp writer;
        writer.SetSettingsStore(std::make_unique<platform::SettingsStore>("VornTest", folder.Str()));
        // Volumes are stored as whole percent with the rest cut off: 0.857 becomes 85 and comes
        // back as 0.85.
        writer.mMusicVolume = 0.857;
        writer.mSfxVolume = 0.3;
        // Two mutes, one of them automatic, are stored as Muted 1, and the reader starts with a
        // count of 1.
        writer.mMuteCount = 2;
        writer.mAutoMuteCount = 1;
        // Stored the other way round: not windowed is ScreenMode 1.
        writer.mWindowed = false;
        writer.mPreferredX = -20;
        writer.mPreferredY = 33;
        writer.mCustomCursorsEnabled = true;
        writer.mWaitForVSync = true;
        writer.ReadSettings();  // makes the file and marks the run
        // The watch starts after ReadSettings, so the write that marks the run is not counted.
        FolderReplacements replaced(folder.Str());
        ASSERT_TRUE(replaced.Watching());
        writer.WriteSettings();
        EXPECT_EQ(replaced.Count(), 1);  // nine values, one replacement of the file
        writer.WriteSettings();
        EXPECT_EQ(replaced.Count(), 1);  // nothing changed: nothing replaced
        const std::pair<const char*, int32_t> expected[] = {
            {"MusicVolume", 85}, {"SfxVolume", 30},      {"Muted", 1},      {"ScreenMode", 1},   {"PreferredX", -20},
            {"PreferredY", 33},  {"CustomCursors", 1}, {"InProgress", 0}, {"WaitForVSync", 1},
        };
        for (const auto& [name, value] : expected) {
            // A start value that no setting here uses, so a read that reports success without
            // filling it in is noticed.
            int32_t read = 12345;
            EXPECT_TRUE(writer.RegistryReadInteger(name, read)) << name;
            EXPECT_EQ(read, value) << name;
        }
    }
    // The writer has been destroyed by now, so the reader depends on what reached the folder.
    TestApp reader;
    reader.SetSettingsStore(std::make_unique<platform::SettingsStore>("VornTest", folder.Str()));
    reader.ReadSettings();
    EXPECT_TRUE(reader.mSettingsRead);
    EXPECT_DOUBLE_EQ(reader.mMusicVolume, 0.85);
    EXPECT_DOUBLE_EQ(reader.mSfxVolume, 0.3);
    EXPECT_EQ(reader.mMuteCount, 1);
    EXPECT_FALSE(reader.mWindowed);
    EXPECT_EQ(reader.mPreferredX, -20);
    EXPECT_EQ(reader.mPreferredY, 33);
    EXPECT_TRUE(reader.mCustomCursorsEnabled);
    EXPECT_TRUE(reader.mWaitForVSync);
    EXPECT_TRUE(reader.mLastRunEndedCleanly);
}

TEST(RegistrySettings, AbsentValuesKeepTheDefaults) {
    TestApp app;
    app.ReadSettings();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
    EXPECT_TRUE(app.mWindowed);
    EXPECT_EQ(app.mPreferredX, -1);
    // A missing marker counts as a clean end, so a first start is not taken for the start after a
    // crash.
    EXPECT_TRUE(app.mLastRunEndedCleanly);
}

TEST(RegistrySettings, InProgressMarksARunThatDidNotEndCleanly) {
    testing_support::TempDir folder;
    // Each call makes a new store on the same folder, so one run can pass values to the next only
    // through the file.
    auto store = [&] { return std::make_unique<platform::SettingsStore>("VornTest", folder.Str()); };
    {
        TestApp first;
        first.SetSettingsStore(store());
        first.ReadSettings();
        int32_t marker = 0;
        ASSERT_TRUE(first.RegistryReadInteger("InProgress", marker));
        EXPECT_EQ(marker, 1);  // written at once: a crash leaves it set
        first.mSettingsRead = false;  // the run "crashes": nothing more is written
    }
    {
        TestApp second;
        second.SetSettingsStore(store());
        // Reading looks at the old marker before setting its own; otherwise each run would find
        // its own 1.
        second.ReadSettings();
        EXPECT_FALSE(second.mLastRunEndedCleanly);
        second.WriteSettings();  // a clean end
    }
    TestApp third;
    third.SetSettingsStore(store());
    third.ReadSettings();
    EXPECT_TRUE(third.mLastRunEndedCleanly);

    // The screensaver run does not mark itself.
    TestApp saver;
    saver.SetSettingsStore(store());
    saver.mScreenSaverMode = true;
    // The third run has set the marker to 1 in the same file, so it is put back to 0 first; a 1
    // found later could then only come from the screensaver run.
    saver.RegistryWriteInteger("InProgress", 0);
    saver.ReadSettings();
    int32_t marker = -1;
    ASSERT_TRUE(saver.RegistryReadInteger("InProgress", marker));
    EXPECT_EQ(marker, 0);
    // As in the first run above, this keeps the app from writing its settings when it ends.
    saver.mSettingsRead = false;
}

TEST(RegistrySettings, TypesSizesSubKeysAndNoKey) {
    TestApp app;
    ASSERT_TRUE(app.RegistryWriteString("Name", "abc"));
    // A failed read must leave the caller's value alone, so a default can be put there beforehand.
    int32_t number = 7;
    EXPECT_FALSE(app.RegistryReadInteger("Name", number));  // not a number value
    EXPECT_EQ(number, 7);
    // size goes in as the room in the buffer and comes out as the length of the value.
    uint32_t type = 0, size = 16;
    char text[16] = {};
    ASSERT_TRUE(app.RegistryRead("Name", type, text, size));
    EXPECT_EQ(type, platform::kSettingString);
    EXPECT_EQ(size, 3u);  // no terminating zero
    // One byte less than the three that are stored.
    size = 2;
    EXPECT_FALSE(app.RegistryRead("Name", type, text, size));  // the buffer is too small

    // The part before the backslash names a sub-key and the rest the value in it.
    ASSERT_TRUE(app.RegistryWriteInteger("Test3D\\Version", 2));
    EXPECT_TRUE(app.RegistryReadInteger("Test3D\\Version", number));
    EXPECT_EQ(number, 2);
    EXPECT_FALSE(app.RegistryReadInteger("Version", number));  // the sub-key's own value

    bool flag = false;
    app.RegistryWriteBoolean("Is3D", true);
    EXPECT_TRUE(app.RegistryReadBoolean("Is3D", flag));
    EXPECT_TRUE(flag);
    app.RegistryEraseValue(u"Is3D");
    EXPECT_FALSE(app.RegistryReadBoolean("Is3D", flag));

    // Without a key name nothing can be written or read, not even the sub-key value stored above.
    app.mRegistryKey.clear();
    EXPECT_FALSE(app.RegistryWriteInteger("X", 1));
    EXPECT_FALSE(app.RegistryReadInteger("Test3D\\Version", number));
}

TEST(RegistrySettings, StringTableCanNameTheKey) {
    TestApp app;
    app.mScreenSaverMode = true;  // reads only: nothing lands in the other product's key
    // Set before ReadSettings, which takes the key's name from the table.
    app.SetString("RegistryKey", u"OtherProduct");
    app.ReadSettings();
    EXPECT_EQ(app.mRegistryKey, "OtherProduct");
    app.mSettingsRead = false;
}

TEST(StringTable, BuiltInEntriesDefaultsAndReplacement) {
    TestApp app;
    // The second argument is returned only when the table has no such entry, so u"x" would show
    // that the built-in text is absent.
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK", u"x"), u"OK");
    EXPECT_EQ(app.GetString("UPDATE_CHECK_TITLE", u"x"), u"Update Check");
    EXPECT_EQ(app.GetString("NEW_VERSION_BODY", u"x"),
              u"There is an update available for this product.  Would you like to visit the web site to download it?");
    EXPECT_EQ(app.GetString("FATAL_ERROR", u"FATAL ERROR"), u"FATAL ERROR");
    EXPECT_EQ(app.GetString("dialog_button_ok", u"fallback"), u"fallback");  // case matters
    app.SetString("DIALOG_BUTTON_OK", u"Fine");
    app.SetString("NEW_KEY", u"New");
    // The same call replaces a built-in entry or adds a new one.
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK", u"x"), u"Fine");
    EXPECT_EQ(app.GetString("NEW_KEY", u"x"), u"New");
}

}  // namespace
