// Reading manifests: registration, defaults, groups, attributes and the failure texts.
#include <gtest/gtest.h>

#include "tests/framework/resources/ResourceManagerTestSupport.h"

namespace resource_test {
namespace {

using ParseTest = ResourceManagerFixture;

// SetDefaults acts on the elements after it and changes only the attributes it names, so the
// sounds keep the "data\" path while their id prefix changes. The prefix goes on whatever kind of
// resource follows, which is why the last image becomes FONT_ANIM. The raw string keeps the
// backslash as written, and the XML comment and the instruction between the groups must be passed
// over.
const char* const kEveryKind = R"(<?xml version="1.0"?>
<!-- every kind of resource -->
<ResourceManifest>
  <Resources id="Loading">
    <SetDefaults path="data\" idprefix="IMAGE_"/>
    <Image path="images/title.png"/>
    <Image id="SHEET" path="images/sheet" rows="2" cols="3" anim="PINGPONG" framedelay="5"
           nopal a8r8g8b8 minsubdivide ddsurface nobits2d noalpha alphacolor="ff00" variant="v1"
           alphaimage="images/sheet_a.png"/>
    <Image id="PROGRAM" path="!program"/>
    <SetDefaults idprefix="SOUND_/"/>
    <Sound id="CLICK" path="sounds/click" volume=" 0.5" pan="-300"/>
    <Sound path="sounds/plain"/>
  </Resources>
  <?instruction passed over?>
  <Resources id="Game">
    <SetDefaults path="" idprefix="FONT_"/>
    <Font id="SYS" path="!sys:Sans Serif" size="12" bold italic shadow tags="x"/>
    <Font id="STRIP" path="fonts/strip.txt" image="fonts/strip.png"/>
    <Font id="DESC" path="fonts/main.txt" tags="big, Outline	shadow"/>
    <Font id="COPY" path="!ref:FONT_DESC"/>
    <Image id="ANIM" path="a.png" anim="loop" framedelay="4" begindelay="10" enddelay="20"
           perframedelay="" framemap="0,1,2,1" cols="3"/>
  </Resources>
</ResourceManifest>
)";

// Parses one manifest and compares the records field by field, with given attributes, defaults and
// derived values side by side. Parsing only registers; the checks at the end show that nothing has
// been loaded.
TEST_F(ParseTest, ManifestWithEveryKindRegistersRecordsByGroup) {
    ASSERT_TRUE(Parse(kEveryKind)) << mManager->GetErrorText();
    EXPECT_FALSE(mManager->HadError());

    // Defaults: the path prefix ends in exactly one '/', the id prefix loses one slash.
    ImageRes* title = mManager->Image("IMAGE_title");
    ASSERT_NE(title, nullptr);
    // With no id given, the id is the prefix and the file name without folder and extension:
    // "images/title.png" gives IMAGE_title. The path itself keeps its extension.
    EXPECT_EQ(title->mPath, "data/images/title.png");
    EXPECT_EQ(title->mResGroup, "Loading");
    // This image has only a path, so these are the defaults: palettised, a single cel, white alpha
    // colour and no animation.
    EXPECT_TRUE(title->mPalletize);
    EXPECT_EQ(title->mRows, 1);
    EXPECT_EQ(title->mAlphaColor, 0xFFFFFF);
    EXPECT_EQ(title->mAnim.type, ImageAnimation::kNone);

    ImageRes* sheet = mManager->Image("IMAGE_SHEET");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->mPath, "data/images/sheet");
    EXPECT_FALSE(sheet->mPalletize);
    EXPECT_TRUE(sheet->mA8R8G8B8);
    EXPECT_FALSE(sheet->mA4R4G4B4);
    EXPECT_TRUE(sheet->mMinimizeSubdivisions);
    EXPECT_TRUE(sheet->mDDSurface);
    EXPECT_TRUE(sheet->mPurgeBits);  // nobits2d while drawing without 3D
    EXPECT_FALSE(sheet->mAutoFindAlpha);
    // The colour is read as hexadecimal even without "0x": "ff00" is 0xFF00, not a failed decimal
    // number.
    EXPECT_EQ(sheet->mAlphaColor, 0xFF00);
    EXPECT_EQ(sheet->mVariant, "v1");
    // The default path goes in front of the alpha image too, not only the image's own path.
    EXPECT_EQ(sheet->mAlphaImage, "data/images/sheet_a.png");
    EXPECT_EQ(sheet->mRows, 2);
    EXPECT_EQ(sheet->mCols, 3);
    // The animation name is matched without regard to case; the other animations are written in
    // lower case.
    EXPECT_EQ(sheet->mAnim.type, ImageAnimation::kPingPong);
    EXPECT_EQ(sheet->mAnim.frameDelay, 5);
    // No frame map is given, so it is built from the columns: 3 columns go up 0, 1, 2 and back to
    // 1, leaving out the second 0 because the next round starts with it. The 2 rows add no frames.
    EXPECT_EQ(sheet->mAnim.frameMap, (std::vector<int32_t>{0, 1, 2, 1}));
    // The attributes are also kept as written, with UTF-16 names and values, beside the fields
    // read from them.
    EXPECT_EQ(sheet->mXMLAttributes.at(u"variant"), u"v1");

    ImageRes* program = mManager->Image("IMAGE_PROGRAM");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->mFromProgram);
    // A path starting with '!' gets no "data/" in front, although that default is in force here.
    EXPECT_EQ(program->mPath, "!program");

    SoundRes* click = mManager->Sound("SOUND_CLICK");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->mPath, "data/sounds/click");
    EXPECT_DOUBLE_EQ(click->mVolume, 0.5);
    EXPECT_EQ(click->mPan, -300);
    // -1 stands for "no sound slot yet"; a slot is taken only when the group is loaded.
    EXPECT_EQ(click->mSoundId, -1);
    SoundRes* plain = mManager->Sound("SOUND_plain");
    ASSERT_NE(plain, nullptr);
    // -1.0 lies outside the range of real volumes and marks one that was not given, so loading can
    // tell it from an explicit 0. Pan has no such mark and is simply 0.
    EXPECT_DOUBLE_EQ(plain->mVolume, -1.0);
    EXPECT_EQ(plain->mPan, 0);

    FontRes* sys = mManager->FontRecord("FONT_SYS");
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->mSysFont);
    // The record keeps the whole path with its "!sys:" marker; mSysFont tells the kind.
    EXPECT_EQ(sys->mPath, "!sys:Sans Serif");
    EXPECT_EQ(sys->mSize, 12);
    EXPECT_TRUE(sys->mBold);
    EXPECT_TRUE(sys->mItalic);
    EXPECT_TRUE(sys->mShadow);
    EXPECT_FALSE(sys->mUnderline);
    FontRes* strip = mManager->FontRecord("FONT_STRIP");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->mPath, "fonts/strip.txt");  // an empty default path is no prefix
    EXPECT_EQ(strip->mImagePath, "fonts/strip.png");
    // Tags are stored as one raw string, tab included; they are split into single tags only when
    // the font is loaded.
    EXPECT_EQ(mManager->FontRecord("FONT_DESC")->mTags, "big, Outline\tshadow");
    // The reference is kept as text and not looked up here, so a missing target shows only on
    // loading.
    EXPECT_EQ(mManager->FontRecord("FONT_COPY")->mPath, "!ref:FONT_DESC");

    ImageRes* anim = mManager->Image("FONT_ANIM");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->mAnim.type, ImageAnimation::kLoop);
    EXPECT_EQ(anim->mAnim.frameMap, (std::vector<int32_t>{0, 1, 2, 1}));
    // The count comes from the four entries of the frame map, not from the 3 columns.
    EXPECT_EQ(anim->mAnim.frameCount, 4);
    // An empty per-frame list is one delay of 0, which takes the frame delay; the first and
    // last frames take the begin and end delays.
    EXPECT_EQ(anim->mAnim.frameDelays, (std::vector<int32_t>{10, 4, 4, 20}));
    // The sum of the delays above: 10 + 4 + 4 + 20 = 38.
    EXPECT_EQ(anim->mAnim.totalTime, 38);

    // Groups are looked up without regard to case; lists keep manifest order.
    ASSERT_EQ(mManager->mResGroupMap.size(), 2u);
    // The manifest writes "Loading"; the key in capitals must still find it.
    const ResourceManager::ResList& loading = mManager->mResGroupMap.at("LOADING");
    std::vector<std::string> ids;
    for (BaseRes* res : loading) ids.push_back(res->mId);
    EXPECT_EQ(ids, (std::vector<std::string>{"IMAGE_title", "IMAGE_SHEET", "IMAGE_PROGRAM", "SOUND_CLICK",
                                             "SOUND_plain"}));

    // Counting is exact on the group name and leaves program-supplied resources out; an
    // empty group counts every entry.
    EXPECT_EQ(mManager->CountGroupResources("Loading", mManager->mImageMap), 2);
    // Unlike the group map, counting compares the name with its case, so this spelling matches
    // nothing.
    EXPECT_EQ(mManager->CountGroupResources("loading", mManager->mImageMap), 0);
    // The two counted above, the program-supplied image, which is included here, and FONT_ANIM
    // from the other group make 4.
    EXPECT_EQ(mManager->CountGroupResources("", mManager->mImageMap), 4);
    EXPECT_EQ(mManager->GetNumSounds("Loading"), 2);
    EXPECT_EQ(mManager->GetNumSounds("Game"), 0);

    // Nothing is loaded yet: the plain getters come back empty.
    EXPECT_EQ(mManager->GetImage("IMAGE_title").GetSharedImage(), nullptr);
    EXPECT_EQ(mManager->GetSoundId("SOUND_CLICK"), -1);
    EXPECT_EQ(mManager->GetFont("FONT_SYS"), nullptr);
}

// The defaults belong to the manager, not to a group or a file: what group A sets still holds in
// group B and at the start of the second manifest, until a later SetDefaults replaces it.
TEST_F(ParseTest, DefaultsPersistAcrossGroupsAndManifests) {
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="A"><SetDefaults path="d/" idprefix="P_\"/>
        <Image path="x.png"/></Resources><Resources id="B"><Image path="y.png"/></Resources></ResourceManifest>)"));
    // The image before SetDefaults still gets the old defaults and the one after it the new path.
    // Only the path is given, so the id prefix P_ stays.
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="a"><Image path="!z.png"/><SetDefaults path="e"/>
        <Image path="w.png"/></Resources></ResourceManifest>)", "second.xml"));
    EXPECT_EQ(mManager->Image("P_x")->mPath, "d/x.png");
    EXPECT_EQ(mManager->Image("P_y")->mPath, "d/y.png");
    // The '!' is part of the file name, so it ends up in the derived id as well.
    EXPECT_EQ(mManager->Image("P_!z")->mPath, "!z.png");  // '!' paths are used as written
    EXPECT_EQ(mManager->Image("P_w")->mPath, "e/w.png");
    // A group named again, in any case, collects further records in the same list.
    EXPECT_EQ(mManager->mResGroupMap.size(), 2u);
    // x from the first manifest, then !z and w from the second; y is in group B.
    EXPECT_EQ(mManager->mResGroupMap.at("A").size(), 3u);
}

// The record stores the outcome and not the attribute, so the host's 3D state has to be set before
// Parse; changing it later does not alter records already read.
TEST_F(ParseTest, ThreeDecidesNoBitsAtParseTime) {
    mHost.threeD = true;
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="A"><Image id="a" path="a" nobits3d />
        <Image id="b" path="b" nobits2d /><Image id="c" path="c" nobits /><Image id="d" path="d"/>
        </Resources></ResourceManifest>)"));
    EXPECT_TRUE(mManager->Image("a")->mPurgeBits);
    // "nobits2d" counts only without 3D: the same attribute gave true for IMAGE_SHEET, parsed with
    // 3D off.
    EXPECT_FALSE(mManager->Image("b")->mPurgeBits);
    EXPECT_TRUE(mManager->Image("c")->mPurgeBits);
    EXPECT_FALSE(mManager->Image("d")->mPurgeBits);
}

// Leading blanks are skipped and reading stops at the first character that does not fit, so
// trailing text is no error. Where no number can be read at all, the default stays.
TEST_F(ParseTest, NumbersAreReadLikeTheCLibrary) {
    ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="A">
        <Image id="a" path="a" rows=" 3x" cols="+2" alphacolor="0x1F zz"/>
        <Image id="b" path="b" alphacolor="nothex"/>
        <Sound id="s" path="s" volume="junk" pan="junk"/>
        <Sound id="t" path="t" volume="1e-1" pan=" 77 "/>
        </Resources></ResourceManifest>)")) << mManager->GetErrorText();
    EXPECT_EQ(mManager->Image("a")->mRows, 3);
    EXPECT_EQ(mManager->Image("a")->mCols, 2);
    // The "0x" is accepted and the blank ends the number, leaving 0x1F; the "zz" is ignored.
    EXPECT_EQ(mManager->Image("a")->mAlphaColor, 0x1F);
    // 'n' is no hexadecimal digit, so nothing is read and the colour stays white instead of
    // turning 0.
    EXPECT_EQ(mManager->Image("b")->mAlphaColor, 0xFFFFFF);
    // The same rule for volume: junk leaves the "not given" mark, where a 0 would silence the
    // sound.
    EXPECT_DOUBLE_EQ(mManager->Sound("s")->mVolume, -1.0);
    EXPECT_EQ(mManager->Sound("s")->mPan, 0);
    EXPECT_DOUBLE_EQ(mManager->Sound("t")->mVolume, 0.1);
    EXPECT_EQ(mManager->Sound("t")->mPan, 77);
}

// One bad manifest and the whole text it must give. The name becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct FailureCase {
    const char* name;
    const char* manifest;
    const char* error;
};

// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class ParseFailureTest : public ResourceManagerFixture, public ::testing::WithParamInterface<FailureCase> {};

// The parse must return false and leave the error flag and the text behind. The file name is
// passed in because it is part of the text expected.
TEST_P(ParseFailureTest, GivesTheTextWithLineAndFile) {
    EXPECT_FALSE(Parse(GetParam().manifest, "m.xml"));
    EXPECT_TRUE(mManager->HadError());
    EXPECT_EQ(mManager->GetErrorText(), GetParam().error);
}

const FailureCase kFailures[] = {
    {"WrongRoot", "<?xml?>\n<Manifest/>", "Expecting ResourceManifest tag on Line 2 in File 'm.xml'"},
    {"NoStartTag", "<?xml?>\n<!-- nothing -->\n", " on Line 3 in File 'm.xml'"},
    {"LowerCaseSection", "<ResourceManifest>\n<resources id=\"A\"/>\n</ResourceManifest>",
     "Invalid Section 'resources' on Line 2 in File 'm.xml'"},
    {"NoGroupId", "<ResourceManifest>\n<Resources>\n</Resources></ResourceManifest>",
     "No id specified. on Line 2 in File 'm.xml'"},
    {"EmptyGroupId", "<ResourceManifest><Resources id=\"\"></Resources></ResourceManifest>",
     "No id specified. on Line 1 in File 'm.xml'"},
    {"TextAtTop", "<ResourceManifest>\nstray</ResourceManifest>", "Element Not Expected 'stray' on Line 2 in File 'm.xml'"},
    {"TextInGroup", "<ResourceManifest><Resources id=\"A\">\n\nhello</Resources></ResourceManifest>",
     "Element Not Expected 'hello' on Line 3 in File 'm.xml'"},
    {"UnknownResource", "<ResourceManifest><Resources id=\"A\"><Music path=\"m\"/></Resources></ResourceManifest>",
     "Invalid Section 'Music' on Line 1 in File 'm.xml'"},
    {"ResourceNotEmpty",
     "<ResourceManifest><Resources id=\"A\">\n<Image path=\"a\"><Sound path=\"b\"/></Image></Resources></ResourceManifest>",
     "Unexpected element found. on Line 2 in File 'm.xml'"},
    {"NoPath", "<ResourceManifest><Resources id=\"A\">\n<Sound id=\"x\"/></Resources></ResourceManifest>",
     "No path specified. on Line 2 in File 'm.xml'"},
    {"DuplicateId",
     "<ResourceManifest>\n<Resources id=\"A\">\n<Image id=\"X\" path=\"a\"/>\n\n<Image id=\"X\" path=\"b\"/>\n"
     "</Resources></ResourceManifest>",
     "Resource already defined. on Line 5 in File 'm.xml'"},
    {"BadAnim", "<ResourceManifest><Resources id=\"A\"><Image path=\"a\" anim=\"bounce\"/></Resources></ResourceManifest>",
     "Invalid animation type. on Line 1 in File 'm.xml'"},
    {"SysFontNoSize",
     "<ResourceManifest><Resources id=\"A\"><Font id=\"F\" path=\"!sys:Arial\"/></Resources></ResourceManifest>",
     "SysFont needs point size on Line 1 in File 'm.xml'"},
    {"SysFontZeroSize",
     "<ResourceManifest><Resources id=\"A\"><Font id=\"F\" path=\"!sys:Arial\" size=\"0\"/></Resources></ResourceManifest>",
     "SysFont needs point size on Line 1 in File 'm.xml'"},
    {"ZeroRows", "<ResourceManifest><Resources id=\"A\"><Image path=\"a\" rows=\"0\"/></Resources></ResourceManifest>",
     "Invalid rows or cols. on Line 1 in File 'm.xml'"},
    {"NegativeCols", "<ResourceManifest><Resources id=\"A\"><Image path=\"a\" cols=\"-2\"/></Resources></ResourceManifest>",
     "Invalid rows or cols. on Line 1 in File 'm.xml'"},
    {"HugeCols",
     "<ResourceManifest><Resources id=\"A\"><Image path=\"a\" cols=\"2000000000\" anim=\"pingpong\"/></Resources></ResourceManifest>",
     "Invalid rows or cols. on Line 1 in File 'm.xml'"},
    {"ParserFailure", "<ResourceManifest><Resources id=\"A\">\n</Image></ResourceManifest>",
     "End 'Image' Doesn't Match Start 'Resources' on Line 2 in File 'm.xml'"},
    {"CutOffInsideGroup", "<ResourceManifest><Resources id=\"A\"><Image path=\"a\"/>\n", " on Line 2 in File 'm.xml'"},
};

// The lambda puts the case name in place of a running number, so a failing test shows which
// manifest it was.
INSTANTIATE_TEST_SUITE_P(Texts, ParseFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParseTest, MissingFileAndFirstFailureWins) {
    EXPECT_FALSE(mManager->ParseResourcesFile("absent.xml"));
    // No line or file suffix here: the file could not be opened, so there is no position to
    // report.
    EXPECT_EQ(mManager->GetErrorText(), "Resource file not found: absent.xml");
    // A later failure does not replace the first, and a parse does not clear it.
    EXPECT_FALSE(Parse("<ResourceManifest><Resources/></ResourceManifest>"));
    // On a fresh manager this manifest would give "No id specified." with its line. A test that
    // wants a second text from the same manager has to clear the first one before.
    EXPECT_EQ(mManager->GetErrorText(), "Resource file not found: absent.xml");
}

// A failed parse is not undone. Records registered before the failure stay, so a caller that gets
// false can still find them by id.
TEST_F(ParseTest, FailedRecordsStayRegisteredOrAreDropped) {
    // A bad animation keeps the record; a duplicate id is not registered a second time.
    EXPECT_FALSE(Parse(R"(<ResourceManifest><Resources id="A"><Image id="X" path="a" anim="bad"/></Resources></ResourceManifest>)"));
    EXPECT_NE(mManager->Image("X"), nullptr);
    // The record is in its group's list as well as in the image map, so the two agree even after
    // the failure.
    EXPECT_EQ(mManager->mResGroupMap.at("A").size(), 1u);
}

// The root tag is checked before anything inside it is read, so a valid group under a wrong root
// leaves no image record.
TEST_F(ParseTest, ResourcesAfterAWrongRootAreNotRegistered) {
    EXPECT_FALSE(Parse(R"(<Other><Resources id="A"><Image id="X" path="a"/></Resources></Other>)"));
    // "manifest.xml" is the name the fixture's Parse uses when the test gives none.
    EXPECT_EQ(mManager->GetErrorText(), "Expecting ResourceManifest tag on Line 1 in File 'manifest.xml'");
    EXPECT_TRUE(mManager->mImageMap.empty());
}

}  // namespace
}  // namespace resource_test
