// The content builder over the project's own content: the same bytes every build, every
// reference of the built data met, and the readers' errors naming file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <iterator>

#include "framework/audio/SoundReaders.h"
#include "files/PakInterface.h"
#include "graphics/imagefiles/ImageLib.h"
#include "files/PakPath.h"
#include "tests/support/TempDir.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/GeneratedFiles.h"
#include "tools/content/LayoutBinary.h"
#include "tools/content/LayoutText.h"
#include "tools/content/TextTable.h"

namespace content {
namespace {

// Reads in binary mode so that archive bytes and line ends arrive unchanged. A path that cannot be
// opened gives an empty string and no failure, so a caller that must tell a missing file from an
// empty one looks first, as AccessGameFolder does.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Content comes first and generated files are added to the same set, because AddGeneratedFiles
// refuses a path the set already holds and can only notice a clash with files that are there. The
// checks are EXPECT because gtest's ASSERT macros return without a value and do not compile in a
// function that returns one.
BuiltSet BuildOurContent(const testing_support::TempDir& scratch) {
    BuiltSet files;
    BuildCounts counts;
    SourceError error;
    EXPECT_TRUE(BuildContent(VORN_CONTENT_DIR, scratch.Str(), &files, &counts, &error)) << error.Text();
    // The image fonts the build rendered.
    EXPECT_TRUE(AddGeneratedFiles(VORN_GENERATED_CONTENT_DIR, &files, &counts, &error)) << error.Text();
    return files;
}

TEST(ContentBuild, EveryBuildGivesTheSameBytes) {
    testing_support::TempDir scratch;
    // Both builds get the same scratch folder, so the second starts with whatever the first left
    // in it and must still give equal bytes.
    const BuiltSet first = BuildOurContent(scratch);
    const BuiltSet second = BuildOurContent(scratch);
    // Equal sizes together with every path of the first set being found in the second prove that
    // both hold the same paths, so no loop in the other direction is needed.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [path, file] : first) {
        // Has to stop the test on a missing path, since at() below would throw.
        ASSERT_TRUE(second.count(path)) << path;
        EXPECT_EQ(file.bytes, second.at(path).bytes) << path;
    }
    // Equal files in memory do not prove equal archives, so the packing step also runs twice, into
    // separate folders, and main.pak is compared byte for byte.
    testing_support::TempDir gameA, gameB;
    std::string error;
    ASSERT_TRUE(WriteGameFolder(first, gameA.Str(), &error)) << error;
    ASSERT_TRUE(WriteGameFolder(second, gameB.Str(), &error)) << error;
    EXPECT_EQ(ReadFile(gameA.Path() / "main.pak"), ReadFile(gameB.Path() / "main.pak"));
    // The game folder the build made holds the same archive.
    EXPECT_EQ(ReadFile(gameA.Path() / "main.pak"), ReadFile(std::filesystem::path(VORN_GAME_DIR) / "main.pak"));
}

// The built game folder as the game reads it: the archive first, then the disk.
DataAccess AccessGameFolder(PakInterface* pak) {
    DataAccess access;
    // The lambda keeps the raw pointer, so the PakInterface must outlive the DataAccess returned
    // here.
    access.read = [pak](const std::string& path, std::string* bytes) {
        const std::string key = NormalizePakPath(path);
        // Entries() is searched by the normalized path. A file listed there that fails to open
        // counts as unreadable and does not fall through to the copy on disk, so an archive fault
        // cannot hide behind a loose file.
        if (pak->Entries().count(key)) {
            PakFileHandle* handle = pak->OpenFile(path, "rb");
            if (handle == nullptr) return false;
            char buffer[4096];
            bytes->clear();
            // With an item size of 1 the returned count is a number of bytes, and only that many
            // are appended. If each read fills the buffer, 10000 bytes arrive as 4096, 4096 and
            // 1808, and the next read gives 0 and ends the loop.
            for (size_t n; (n = pak->Read(buffer, 1, sizeof buffer, handle)) > 0;) bytes->append(buffer, n);
            pak->CloseFile(handle);
            return true;
        }
        std::string relative = path;
        // The data writes paths with backslashes, which outside Windows are ordinary characters of
        // a file name, so they are turned into separators before the disk is asked.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::filesystem::path file = std::filesystem::path(VORN_GAME_DIR) / relative;
        if (!std::filesystem::is_regular_file(file)) return false;
        *bytes = ReadFile(file);
        return true;
    };
    return access;
}

TEST(ContentBuild, EveryFileTheDataNamesIsInTheBuiltGameFolder) {
    PakInterface pak;
    ASSERT_TRUE(pak.MountPakArchive(std::string(VORN_GAME_DIR) + "/main.pak"));
    // CheckReferences gathers its findings in a list, and each becomes a failure of its own, so
    // one run shows all of them.
    const std::vector<std::string> problems = CheckReferences(AccessGameFolder(&pak));
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
    // Pictures in TGA stay on disk beside the archive, everything else is inside it.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(VORN_GAME_DIR) / "data/images/gallery/water_mask.tga"));
    EXPECT_FALSE(pak.Entries().count(NormalizePakPath("data/images/gallery/water_mask.tga")));
    EXPECT_TRUE(pak.Entries().count(NormalizePakPath("data/data.dtm")));
}

// Takes a sound build, damages it in several ways at once and looks for each damage in one report.
// The layouts are decoded, changed and encoded again, so the faults are put straight into built
// data and do not pass through the text sources.
TEST(ContentBuild, TheCheckFindsDanglingReferences) {
    testing_support::TempDir scratch;
    BuiltSet files = BuildOurContent(scratch);
    LayoutSet set;
    std::string error;
    // Refers to the very vector that WriteLayoutFile fills again below, so it is used for this one
    // read and not afterwards.
    const std::vector<uint8_t>& dtm = files.at("data/data.dtm").bytes;
    ASSERT_TRUE(ReadLayoutFile(dtm.data(), dtm.size(), &set, &error)) << error;
    LayoutObject broken;
    broken.name = "btnBroken";
    broken.type = 4;
    // Five references that nothing meets, each with a name that occurs nowhere else, so a hit in
    // the report can be tied to its property. The template is expected with .atxt added to its
    // name.
    broken.properties = {{"_keyImg", "noSuchImage"}, {"_keyText", "txtNoSuchText"}, {"_sFont", "FONT_NONE"},
                         {"_sAniLoad_x", "noSuchTemplate"}, {"_sSoundEnd_x", "sprNobody"}};
    for (Layout& layout : set.layouts) {
        // If no layout were called mnGallery, the broken object would never enter the set and its
        // five expectations below would fail.
        if (layout.name == "mnGallery") layout.root.children.push_back(broken);
    }
    set.images.push_back(ImageEntry{"ghost", "data\\images\\ghost.png", true, 1, 1});
    // The picture exists but is declared with 2x1 cells where it was built with 3x1; the ghost
    // entry before it has no file at all.
    set.images.push_back(ImageEntry{"wrongCells", "data\\images\\gui\\btn_blue.png", true, 2, 1});
    ASSERT_TRUE(WriteLayoutFile(set, &files.at("data/data.dtm").bytes, &error));
    // The report names the missing sound by its key, SOUND_BTN_CLK, and not by this path.
    files.erase("data/sound/btn_clk.wav");
    // The section "[ NO_SUCH ]" must be reported as SOUND_NO_SUCH, with the blanks dropped and the
    // prefix added. LATER does exist, but below the group that links to it, and that link must be
    // reported too.
    const std::string ini = "[CAT_HAPPY]\nvol=1\n[ NO_SUCH ]\n[GROUP]\nlink0=CAT_HAPPY\nlink1=LATER\n[LATER]\n";
    files["data/sound/sound.ini"].bytes.assign(ini.begin(), ini.end());

    const std::vector<std::string> problems = CheckReferences(AccessBuiltSet(files));
    // Joining the problems lets each expected text be found in any position; further problems in
    // the report do not fail the test.
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    for (const char* expected : {"noSuchImage", "txtNoSuchText", "FONT_NONE", "noSuchTemplate.atxt", "sprNobody",
                                 "ghost: no picture", "wrongCells: the picture has 3x1 cells", "SOUND_BTN_CLK",
                                 "no sound SOUND_NO_SUCH", "links \"LATER\""}) {
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " not in:\n" << all;
    }
}

TEST(ContentBuild, TheGameReadsEveryBuiltPictureAndSound) {
    testing_support::TempDir scratch;
    const BuiltSet files = BuildOurContent(scratch);
    size_t pictures = 0, sounds = 0;
    for (const auto& [path, file] : files) {
        const std::string ext = std::filesystem::path(path).extension().string();
        const uint8_t* data = file.bytes.data();
        const size_t size = file.bytes.size();
        std::unique_ptr<ImageLib::Image> image;
        if (ext == ".png") image = ImageLib::DecodePNG(data, size);
        if (ext == ".jpg") image = ImageLib::DecodeJPEG(data, size);
        if (ext == ".tga") image = ImageLib::DecodeTGA(data, size);
        // The extension is asked again because a null image means a failed decode only for
        // pictures; for other files it just was never set.
        if (ext == ".png" || ext == ".jpg" || ext == ".tga") {
            ASSERT_NE(image, nullptr) << path;
            EXPECT_GT(image->GetWidth(), 0) << path;
            // Drawn pictures have a cell grid; generated ones (the font strips) have none.
            if (file.columns > 0) {
                // A grid must divide the picture evenly: 300 pixels in 3 columns pass, 301 leave a
                // remainder of 1. The test for columns above also keeps a zero out of the modulo.
                EXPECT_EQ(image->GetWidth() % file.columns, 0) << path;
                EXPECT_EQ(image->GetHeight() % file.rows, 0) << path;
            }
            ++pictures;
        }
        if (ext == ".wav" || ext == ".ogg") {
            platform::AudioPcm pcm;
            // ReadWav borrows its source, and the temporary lives until the end of this whole
            // statement; ReadOgg takes ownership of its own. Both sources are made over the bytes
            // held by files.
            const bool read = ext == ".wav"
                                  ? audio::ReadWav(*std::make_unique<audio::SoundMemorySource>(data, size), pcm,
                                                   [](const std::string&) { return uint64_t{0}; })
                                  : audio::ReadOgg(std::make_unique<audio::SoundMemorySource>(data, size), pcm);
            ASSERT_TRUE(read) << path;
            EXPECT_EQ(pcm.rate, 44100) << path;
            // At 44100 frames a second, 100 frames are about 2.3 ms, so this catches sounds that
            // decode to next to nothing and says nothing about their proper length.
            EXPECT_GT(pcm.Frames(), 100u) << path;
            ++sounds;
        }
    }
    // Lower bounds let content grow without touching the test, yet stop the loop from passing over
    // an empty or much shrunken set.
    EXPECT_GE(pictures, 20u);
    EXPECT_GE(sounds, 38u);  // the named sounds and the music tracks
    // A TGA keeps the drawn pixels exactly: the water mask is clear at its corner, white inside.
    const BuiltFile& mask = files.at("data/images/gallery/water_mask.tga");
    const std::unique_ptr<ImageLib::Image> tga = ImageLib::DecodeTGA(mask.bytes.data(), mask.bytes.size());
    ASSERT_NE(tga, nullptr);
    // The alpha is the top byte of a pixel, so shifting by 24 leaves it alone.
    EXPECT_EQ(tga->GetBits()[0] >> 24, 0u);
    // Row 32, column 64 of a picture 128 pixels wide: 32 * 128 + 64 = 4160. The index has to
    // follow if the mask changes its width.
    EXPECT_EQ(tga->GetBits()[32 * 128 + 64], 0xFFFFFFFFu);
}

TEST(ContentBuild, TextTablesHaveTheirFileForm) {
    SourceError error;
    std::vector<uint8_t> utf16;
    // The table comes out as UTF-16, low byte first, after the mark FF FE. Ж is U+0416 and gives
    // 16 04. The four-byte character is U+1F600: less 0x10000 that is 0xF600, whose upper ten bits
    // 0x3D give D83D and lower ten 0x200 give DE00. The backslash and n stay two characters.
    ASSERT_TRUE(CompileTextTable("k\tЖ\\n\xF0\x9F\x98\x80\n", "t.txt", &utf16, &error));
    const std::vector<uint8_t> expected = {0xFF, 0xFE, 'k', 0, '\t', 0, 0x16, 0x04, '\\', 0, 'n', 0,
                                           0x3D, 0xD8, 0x00, 0xDE, '\n', 0};
    EXPECT_EQ(utf16, expected);
    EXPECT_FALSE(CompileTextTable("a\tok\nb\t\xC3(\n", "t.txt", &utf16, &error));
    EXPECT_EQ(error.Text(), "t.txt:2: the text is not valid UTF-8");
    // These bytes are valid UTF-8, but they stand in the key; in a value such characters pass, as
    // Ж does above.
    EXPECT_FALSE(CompileTextTable("a\tok\n\xC3\xA9\tx\n", "t.txt", &utf16, &error));
    EXPECT_EQ(error.line, 2);
    EXPECT_FALSE(CompileTextTable("a\tok\nb\tx\r\na\ttwice\n", "t.txt", &utf16, &error));
    EXPECT_EQ(error.Text(), "t.txt:3: the key \"a\" is given twice (first on line 1)");
    // A second tab in a line and a line with no tab at all are both accepted.
    EXPECT_TRUE(CompileTextTable("a\tone\ttab\nplain line\nb\ta\n", "t.txt", &utf16, &error));
}

TEST(ContentBuild, LayoutsRoundTripThroughTheDumpForm) {
    testing_support::TempDir scratch;
    const BuiltSet files = BuildOurContent(scratch);
    const std::vector<uint8_t>& dtm = files.at("data/data.dtm").bytes;
    LayoutSet set;
    std::string error;
    ASSERT_TRUE(ReadLayoutFile(dtm.data(), dtm.size(), &set, &error)) << error;
    // Text from the dump, compiled again: the same bytes.
    LayoutSet again;
    for (const Layout& layout : set.layouts) {
        Layout parsed;
        SourceError sourceError;
        ASSERT_TRUE(ParseLayoutText(FormatLayoutText(layout), layout.name + ".txt", &parsed, &sourceError))
            << sourceError.Text();
        again.layouts.push_back(parsed);
    }
    SourceError sourceError;
    ASSERT_TRUE(ParseImageTableText(FormatImageTableText(set.images), "images.txt", &again.images, &sourceError));
    std::vector<uint8_t> rebuilt;
    ASSERT_TRUE(WriteLayoutFile(again, &rebuilt, &error)) << error;
    // The comparison is with the built file itself, so anything the text form drops, rounds or
    // reorders shows up here.
    EXPECT_EQ(rebuilt, dtm);
    // The layouts the gallery needs are there, "Main" first.
    std::vector<std::string> names;
    for (const Layout& layout : set.layouts) names.push_back(layout.name);
    for (const char* name : {"Main", "dlgGallery", "mnGallery"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    ASSERT_EQ(names.front(), "Main");
    EXPECT_EQ(set.layouts[0].root.type, 0u);
    const auto gallery = std::find(names.begin(), names.end(), "mnGallery");
    ASSERT_NE(gallery, names.end());
    // The gallery shows one object of every kind the layout objects have.
    std::set<uint32_t> types;
    // A std::function, because the lambda calls itself by name to go down the tree.
    std::function<void(const LayoutObject&)> collect = [&](const LayoutObject& o) {
        types.insert(o.type);
        for (const LayoutObject& child : o.children) collect(child);
    };
    // names was filled in the order of set.layouts, so a position in one is an index into the
    // other.
    collect(set.layouts[static_cast<size_t>(gallery - names.begin())].root);
    // Comparing whole sets fails for a kind that is absent and also for an unexpected one. Types 0
    // and 2 are left out on purpose; 0 is the root of "Main".
    EXPECT_EQ(types, (std::set<uint32_t>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

}  // namespace
}  // namespace content
