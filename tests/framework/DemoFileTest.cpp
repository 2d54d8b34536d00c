// The demo file: byte layout, the reader's refusals, markers, and the save through a
// temporary name.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "framework/DemoFile.h"
#include "tests/support/TempDir.h"

namespace {

// Builds demo files in memory or on disk and checks what the parser, loader and saver make of
// them. A file is a head (magic, format version, seed, length-prefixed product version and, in
// version 2, a marker block), then a 32-bit final update count, then the command bytes, with
// numbers little-endian. A successful parse fills DemoFileContents; a refusal returns false and
// puts its reason in the error string. Regular files come from MakeFile, while Bytes spells out
// the ones that BuildDemoFileHead does not produce, such as version 1 and damaged files.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// A whole file: head, final count, command bytes.
std::vector<uint8_t> MakeFile(uint32_t seed, const std::string& version, const std::vector<DemoMarker>& markers,
                              uint32_t endUpdate, const std::vector<uint8_t>& commands) {
    std::vector<uint8_t> file = BuildDemoFileHead(seed, version, markers);
    // The head ends after the marker block, so the count has to be added here, before the
    // commands. SaveDemoFile likewise takes it separately from the head.
    AppendDemoU32(file, endUpdate);
    file.insert(file.end(), commands.begin(), commands.end());
    return file;
}

TEST(DemoFile, HeadIsWrittenFieldByFieldLittleEndian) {
    const std::vector<uint8_t> head = BuildDemoFileHead(0x01020304, "1.5", {{"ab", 0x0A0B}});
    // The block length leaves out its own four bytes: 4 for the marker count, 2 for the name
    // length, 2 for "ab" and 4 for the update count make 12.
    const std::vector<uint8_t> expected = Bytes({
        0x78, 0xEF, 0xBE, 0x42,  // magic
        2, 0, 0, 0,              // version
        4, 3, 2, 1,              // seed
        3, 0, '1', '.', '5',     // product version
        12, 0, 0, 0,             // marker block length
        1, 0, 0, 0,              // marker count
        2, 0, 'a', 'b',          // name
        0x0B, 0x0A, 0, 0,        // update count
    });
    EXPECT_EQ(head, expected);
}

TEST(DemoFile, RoundTripKeepsSeedMarkersEndAndCommands) {
    const std::vector<DemoMarker> markers = {{"start", 10}, {"boss", 5000}};
    const std::vector<uint8_t> file = MakeFile(77, "2.0", markers, 6000, Bytes({0x12, 0x34, 0x56}));
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseDemoFile(file.data(), file.size(), "2.0", contents, error)) << error;
    // This is the format version of the file, unrelated to the product text "2.0".
    EXPECT_EQ(contents.version, 2u);
    EXPECT_EQ(contents.seed, 77u);
    ASSERT_EQ(contents.markers.size(), 2u);
    EXPECT_EQ(contents.markers[1].name, "boss");
    EXPECT_EQ(contents.markers[1].updateCount, 5000);
    EXPECT_EQ(contents.endUpdate, 6000);
    // Only the three command bytes are counted; the final update count before them is not part of
    // the buffer.
    ASSERT_EQ(contents.commands.GetDataLen(), 3);
    EXPECT_EQ(contents.commands.ReadByte(), 0x12);
}

TEST(DemoFile, VersionOneHasNoMarkerBlock) {
    std::vector<uint8_t> file = Bytes({0x78, 0xEF, 0xBE, 0x42, 1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 'v'});
    // In version 1 the count follows the product text directly. Read by the version 2 layout, this
    // 300 would be taken for the length of a marker block.
    AppendDemoU32(file, 300);
    file.push_back(0xAB);
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseDemoFile(file.data(), file.size(), "v", contents, error)) << error;
    EXPECT_EQ(contents.endUpdate, 300);
    EXPECT_TRUE(contents.markers.empty());
    EXPECT_EQ(contents.commands.ReadByte(), 0xAB);
}

TEST(DemoFile, AnotherProductVersionIsNamedInTheRefusal) {
    // The file is otherwise complete, down to one command byte, so the product version is the only
    // ground for refusing it.
    const std::vector<uint8_t> file = MakeFile(1, "1.0", {}, 10, Bytes({0}));
    DemoFileContents contents;
    std::string error;
    EXPECT_FALSE(ParseDemoFile(file.data(), file.size(), "1.1", contents, error));
    EXPECT_EQ(error, "This demo file appears to be for '1.0'");
}

TEST(DemoFile, AVersionTextOverTheKeptLengthIsCutAndStillPlays) {
    const std::string version(300, 'x');
    const std::vector<uint8_t> head = BuildDemoFileHead(1, version, {});
    // The length field starts at offset 12, after magic, format version and seed at four bytes
    // each. The 300 characters are cut to 255.
    EXPECT_EQ(head[12] | head[13] << 8, 255);
    std::vector<uint8_t> file = MakeFile(1, version, {}, 10, Bytes({5}));
    DemoFileContents contents;
    std::string error;
    // The caller still passes all 300 characters, so the comparison has to allow for the cut;
    // matching the full text against the kept 255 would refuse the program's own demo.
    EXPECT_TRUE(ParseDemoFile(file.data(), file.size(), version, contents, error)) << error;

    // A foreign file with a longer text: the extra bytes are passed over, not read as fields.
    std::vector<uint8_t> foreign = Bytes({0x78, 0xEF, 0xBE, 0x42, 1, 0, 0, 0, 0, 0, 0, 0});
    foreign.push_back(0x2C);  // 300
    foreign.push_back(0x01);
    foreign.insert(foreign.end(), 300, 'x');
    AppendDemoU32(foreign, 42);
    foreign.push_back(7);
    ASSERT_TRUE(ParseDemoFile(foreign.data(), foreign.size(), version, contents, error)) << error;
    // If only 255 bytes were passed over, the count would be read from the 45 'x' bytes left and
    // not be 42.
    EXPECT_EQ(contents.endUpdate, 42);
}

struct BrokenCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

class DemoFileRefusal : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(DemoFileRefusal, IsInvalid) {
    DemoFileContents contents;
    std::string error;
    // An empty vector may give a null pointer with size 0, so the parser has to check the size
    // before it reads.
    const std::vector<uint8_t>& bytes = GetParam().bytes;
    EXPECT_FALSE(ParseDemoFile(bytes.data(), bytes.size(), "v", contents, error));
    // All damaged files share this one text, unlike the product mismatch, which names the version
    // found.
    EXPECT_EQ(error, "Invalid demo file.");
}

// Gives a valid version 2 start up to the product text "v", then a block length that is not
// compared with the bytes that follow, so a case can claim more than it holds.
std::vector<uint8_t> WithBlock(uint32_t claimedLength, const std::vector<uint8_t>& rest) {
    std::vector<uint8_t> file = Bytes({0x78, 0xEF, 0xBE, 0x42, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'v'});
    AppendDemoU32(file, claimedLength);
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

// In the case without a command byte, the 4-byte block holds a marker count of 0 and the 9 after
// it is the final count, where the file ends. In the case with too many markers, the same 4 bytes
// claim three markers and leave no room for even one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoFileRefusal,
    ::testing::Values(
        BrokenCase{"empty", {}},
        BrokenCase{"wrong magic", Bytes({0x79, 0xEF, 0xBE, 0x42, 2, 0, 0, 0})},
        BrokenCase{"cut in the version text", Bytes({0x78, 0xEF, 0xBE, 0x42, 2, 0, 0, 0, 0, 0, 0, 0, 5, 0, 'v'})},
        // Fewer bytes after the length than the block claims: once with nothing at all
        // after it (the check must not wrap around), once with a few.
        BrokenCase{"block longer than the file, nothing after", WithBlock(4, {})},
        BrokenCase{"block longer than the file", WithBlock(100, Bytes({0, 0, 0, 0, 1, 2}))},
        BrokenCase{"block leaves no command byte", WithBlock(4, Bytes({0, 0, 0, 0, 9, 0, 0, 0}))},
        BrokenCase{"more markers counted than held", WithBlock(4, Bytes({3, 0, 0, 0, 9, 0, 0, 0, 1}))},
        BrokenCase{"version one without a command byte",
                   Bytes({0x78, 0xEF, 0xBE, 0x42, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'v', 9, 0, 0, 0})}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "wrong magic" becomes
        // "wrong_magic"; two descriptions must not become equal this way. The cast is needed
        // because isalnum is undefined for negative char values.
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(DemoFile, MissingFileIsNamed) {
    testing_support::TempDir dir;
    DemoFileContents contents;
    std::string error;
    const std::string name = dir.Str() + "/none.dmo";
    EXPECT_FALSE(LoadDemoFile(name, "v", contents, error));
    EXPECT_EQ(error, "Demo file not found: " + name);
}

TEST(DemoFile, SaveReplacesTheFileAndLeavesNoTemporary) {
    testing_support::TempDir dir;
    // The old text has no magic, so the load below can succeed only if the file was really
    // replaced.
    const std::string name = dir.WriteFile("run.dmo", "old contents");
    Buffer commands;
    // Three bits do not fill a byte, yet they must reach the file as one, since a demo without a
    // command byte is refused.
    commands.WriteBits(5, 3);
    ASSERT_TRUE(SaveDemoFile(name, BuildDemoFileHead(3, "v", {}), 12, commands));
    EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(LoadDemoFile(name, "v", contents, error)) << error;
    EXPECT_EQ(contents.endUpdate, 12);
    EXPECT_EQ(contents.commands.ReadBits(3, false), 5);

    // A missing folder is not created; the save reports failure through its result.
    EXPECT_FALSE(SaveDemoFile(dir.Str() + "/missing/folder/x.dmo", BuildDemoFileHead(3, "v", {}), 1, commands));
}

}  // namespace
