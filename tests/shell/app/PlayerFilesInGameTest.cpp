// The player files as the game meets them: damaged files found at start are kept and said
// once in the game's own notice, a save that fails at any save point is said the same way and
// tried again at the next one, and every purchase is on disk at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <iterator>
#include <map>

#include "game/GameHost.h"
#include "game/GameIds.h"
#include "game/level/cGame.h"
#include "game/shop/cUpgradeCatalog.h"
#include "base/StringConvert.h"
#include "gui/data/HighScores.h"
#include "gui/data/PlayerFolder.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/TextTable.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/dialogs/CDialogNotice.h"
#include "shell/dialogs/CDialogOptions.h"
#include "shell/dialogs/PlayerNotices.h"
#include "shell/screens/CShop.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::GameHarness;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The kept copies ("<name>.damaged-...") in the folder.
std::vector<std::string> KeptCopies(const std::string& folder, const std::string& name) {
    std::vector<std::string> kept;
    if (!fs::is_directory(folder)) return kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0) kept.push_back(entry.path().string());
    return kept;
}

std::u16string Text(const char* key) { return GetTextByKey(key); }

bool Contains(const std::u16string& text, const std::u16string& part) { return text.find(part) != std::u16string::npos; }

// The notice on top, or null.
CDialogNotice* Notice(GameHarness& game) { return dynamic_cast<CDialogNotice*>(game.TopDialog()); }

// Waits for the notice to fade in and closes it with its button.
void CloseNotice(GameHarness& game) {
    CDialogNotice* notice = Notice(game);
    ASSERT_NE(notice, nullptr);
    game.Step(60);
    ASSERT_TRUE(game.ClickObject("btnOK"));
    ASSERT_TRUE(game.StepUntil([&] { return Notice(game) != notice; }, 100));
}

// The game started on the folder, brought to the main menu, with the notices shown there in
// order (each closed), and what its profile list then holds.
struct StartResult {
    std::vector<CDialogNotice*> shown;
    std::vector<std::u16string> titles;
    std::vector<std::u16string> messages;
    std::vector<std::u16string> players;
    std::u16string current;
    // The game's texts of the notices (its text table goes with the game).
    std::map<std::string, std::u16string> texts;
    std::u16string Text(const char* key) const { return texts.count(key) != 0 ? texts.at(key) : u"?"; }
};

StartResult StartAtMainMenu(const std::string& folder) {
    GameHarness::Options options;
    options.playerFolder = folder;
    GameHarness game(options);
    StartResult result;
    game_test::StartAndLoad(game);
    // Nothing is shown over the splash.
    EXPECT_EQ(game.TopDialogId(), 0);
    game.app->RequestScreen(SCREEN_MAIN_MENU, SCREEN_SPLASH);
    EXPECT_TRUE(game.FinishFade());
    game.Step(1);
    for (int i = 0; i < 10 && Notice(game) != nullptr; ++i) {
        result.titles.push_back(Notice(game)->GetTitle());
        result.messages.push_back(Notice(game)->GetMessage());
        EXPECT_TRUE(game.DrawFrame());
        CloseNotice(game);
    }
    for (const sProfile& profile : gProfiles) result.players.push_back(NameOf(profile.name));
    if (gCurrentProfile != nullptr) result.current = NameOf(gCurrentProfile->name);
    for (const char* key : {"txtDamagedTitle", "txtDamagedRecords", "txtDamagedPlayers", "txtDamagedScores",
                            "txtRecordsRead", "txtPlayersRead", "txtLastPlayerCut", "txtNothingRead", "txtNoFolderTitle"})
        result.texts[key] = Text(key);
    return result;
}

}  // namespace

TEST(DamagedPlayerFilesAtStart, PlayersInAFileOfAnotherVersionSurviveAStartClosedAtTheSplashAndAreToldNextTime) {
    // Two whole players in records of 700 bytes: not ours to read, and not ours to wipe.
    Bytes file(kProfileHeaderSize + 2 * 700, 0);
    sProfileFileHeader header;
    header.count = 2;
    header.recordSize = 700;
    EncodeProfileHeader(header, file.data());
    for (size_t i = 0; i < 2; ++i) EncodeProfile(game_test::Profile(i == 0 ? u"Ann" : u"Bob"), file.data() + 48 + i * 700);
    testing_support::TempDir players;
    std::ofstream(players.Str() + "/profile.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    {
        GameHarness::Options options;
        options.playerFolder = players.Str();
        GameHarness game(options);
        EXPECT_TRUE(gProfiles.empty());
        EXPECT_TRUE(game.app->HasNotice());
    }
    // Not told yet: the file is as it was, and no empty list was saved over it.
    EXPECT_EQ(ReadBytes(players.Str() + "/profile.dat"), file);
    EXPECT_TRUE(KeptCopies(players.Str(), "profile.dat").empty());

    // The next start tells, and keeps the file aside as it does.
    const StartResult told = StartAtMainMenu(players.Str());
    ASSERT_EQ(told.messages.size(), 1u);
    EXPECT_TRUE(Contains(told.messages[0], told.Text("txtNothingRead")));
    const std::vector<std::string> kept = KeptCopies(players.Str(), "profile.dat");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), file);
}

TEST(DamagedPlayerFilesAtStart, EachDamagedFileIsSaidOnceInTurnAndWhatWasReadIsKept) {
    testing_support::TempDir players;
    // Three players, the header naming the last, whose record is cut short.
    const Bytes whole =
        game_test::ProfileFile({game_test::Profile(u"Ann"), game_test::Profile(u"Bob"), game_test::Profile(u"Cy")}, u"Cy");
    const Bytes cut(whole.begin(), whole.end() - 200);
    // A table whose scores are out of order, and records cut inside the second one.
    Bytes scores(kScoreFileSize, 0);
    scores[40] = 5;
    scores[44 + 40] = 9;
    const Bytes records(kDataRecordSize + 10, 1);
    for (const auto& [name, bytes] : {std::pair<const char*, const Bytes&>{"profile.dat", cut},
                                      {"highscore.dat", scores},
                                      {"data.dat", records}})
        std::ofstream(players.Str() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    const StartResult first = StartAtMainMenu(players.Str());
    // In the order the files are read: the records, the players, the scores.
    ASSERT_EQ(first.messages.size(), 3u);
    for (const std::u16string& title : first.titles) EXPECT_EQ(title, first.Text("txtDamagedTitle"));
    EXPECT_TRUE(Contains(first.messages[0], first.Text("txtDamagedRecords")));
    EXPECT_TRUE(Contains(first.messages[0], FillMarks(first.Text("txtRecordsRead"), {{u"{count}", u"1"}})));
    EXPECT_TRUE(Contains(first.messages[1], first.Text("txtDamagedPlayers")));
    EXPECT_TRUE(Contains(first.messages[1], FillMarks(first.Text("txtPlayersRead"), {{u"{count}", u"2"}})));
    EXPECT_TRUE(Contains(first.messages[1], first.Text("txtLastPlayerCut")));
    EXPECT_TRUE(Contains(first.messages[2], first.Text("txtDamagedScores")));
    EXPECT_TRUE(Contains(first.messages[2], first.Text("txtNothingRead")));
    EXPECT_EQ(first.players, (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(first.current, u"Ann");
    // Each message names where its original is kept, and the original is there unchanged.
    const std::pair<const char*, const Bytes*> originals[] = {
        {"data.dat", &records}, {"profile.dat", &cut}, {"highscore.dat", &scores}};
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<std::string> kept = KeptCopies(players.Str(), originals[i].first);
        ASSERT_EQ(kept.size(), 1u) << originals[i].first;
        EXPECT_EQ(ReadBytes(kept[0]), *originals[i].second);
        EXPECT_TRUE(Contains(first.messages[i], Utf8ToWString(fs::path(kept[0]).filename().string())));
        EXPECT_TRUE(Contains(first.messages[i], Utf8ToWString(players.Str())));
    }

    // Told once: the next start finds whole files and the same players.
    const StartResult second = StartAtMainMenu(players.Str());
    EXPECT_TRUE(second.messages.empty());
    EXPECT_EQ(second.players, (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(KeptCopies(players.Str(), "profile.dat").size(), 1u);
}

TEST(DamagedPlayerFilesAtStart, AFolderThatCannotTakeSavesIsSaidAtStart) {
    testing_support::TempDir dir;
    const std::string notAFolder = dir.WriteFile("players", "a file where the folder should be");
    const StartResult result = StartAtMainMenu(notAFolder);
    ASSERT_EQ(result.titles.size(), 1u);
    EXPECT_EQ(result.titles[0], result.Text("txtNoFolderTitle"));
    EXPECT_TRUE(Contains(result.messages[0], Utf8ToWString(notAFolder)));
}

namespace {

// Ways a save fails, each undone when its object goes: the folder, the file or the disk.
struct SaveFault {
    const char* what;
    std::function<std::shared_ptr<void>(const std::string& folder)> make;  // null: cannot here
};

std::shared_ptr<void> Undo(std::function<void()> undo) {
    return std::shared_ptr<void>(nullptr, [undo](void*) { undo(); });
}

std::vector<SaveFault> SaveFaults() {
    return {
        {"the player file is a folder",
         [](const std::string& folder) {
             fs::remove(folder + "/profile.dat");
             fs::create_directory(folder + "/profile.dat");
             return Undo([folder] { fs::remove(folder + "/profile.dat"); });
         }},
        {"the data folder is a file",
         [](const std::string& folder) {
             fs::rename(folder, folder + ".moved");
             std::ofstream(folder) << "x";
             return Undo([folder] {
                 fs::remove(folder);
                 fs::rename(folder + ".moved", folder);
             });
         }},
        {"the data folder is read-only",
         [](const std::string& folder) -> std::shared_ptr<void> {
             auto readOnly = std::make_shared<testing_support::ReadOnlyFolder>(folder);
             return readOnly->Active() ? readOnly : nullptr;
         }},
        {"the player file is immutable",
         [](const std::string& folder) -> std::shared_ptr<void> {
             auto stuck = std::make_shared<testing_support::Immutable>(folder + "/profile.dat");
             return stuck->Active() ? stuck : nullptr;
         }},
        {"the disk is full",
         [](const std::string&) { return std::make_shared<testing_support::DiskFullAt>(100); }},
    };
}

}  // namespace

TEST(FailedSaves, EveryWaySaveFailsIsSaidAndTheNextSaveWritesWhatWasKept) {
    GameHarness game(game_test::WithPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    ASSERT_TRUE(game.ClickObject("btnOptions"));
    ASSERT_EQ(game.TopDialogId(), DialogId::kOptions);
    game.Step(60);
    const std::string profile = game.PlayerFolder() + "/profile.dat";
    for (const SaveFault& fault : SaveFaults()) {
        SCOPED_TRACE(fault.what);
        ASSERT_EQ(game.TopDialogId(), DialogId::kOptions);
        const Bytes before = ReadBytes(profile);
        const uint8_t tips = gCurrentProfile->tips;
        {
            std::shared_ptr<void> undo = fault.make(game.PlayerFolder());
            if (undo == nullptr) continue;  // not on this system
            ASSERT_TRUE(game.ClickObject("btnTips"));
            EXPECT_NE(gCurrentProfile->tips, tips) << "the change is taken on screen";
            game.Step(1);
            ASSERT_NE(Notice(game), nullptr);
            EXPECT_EQ(Notice(game)->GetTitle(), Text("txtNotSavedTitle"));
            EXPECT_TRUE(Contains(Notice(game)->GetMessage(), Utf8ToWString(game.PlayerFolder())));
        }
        EXPECT_EQ(ReadBytes(profile), before) << "the last whole file is untouched";
        CloseNotice(game);
        // The next save point writes what was kept in memory, and says nothing.
        ASSERT_TRUE(game.ClickObject("btnCustomCursor"));
        game.Step(1);
        EXPECT_EQ(game.TopDialogId(), DialogId::kOptions);
        ASSERT_TRUE(LoadProfiles(profile));
        EXPECT_NE(gCurrentProfile->tips, tips);
    }
}

namespace {

// From the main menu through the loading dialog to the shop of the current level.
CShop* OpenShop(GameHarness& game) {
    game.app->OpenLoadingDialog(SCREEN_SHOP, SCREEN_MAIN_MENU);
    EXPECT_TRUE(game.StepUntil([&] { return game.app->IsLevelLoading(); }, 300));
    EXPECT_TRUE(game.WaitForLoadingThread());
    EXPECT_TRUE(game.StepUntil([&] { return game.app->GetLoadingDialog() == nullptr; }, 300));
    EXPECT_TRUE(game.FinishFade());
    return dynamic_cast<CShop*>(game.app->GetScreen(SCREEN_SHOP));
}

sProfile SavedProfile(const std::string& folder) {
    const Bytes saved = ReadBytes(folder + "/profile.dat");
    if (saved.size() != kProfileHeaderSize + kProfileRecordSize) return sProfile();
    return DecodeProfile(saved.data() + kProfileHeaderSize);
}

}  // namespace

TEST(FailedSaves, APurchaseThatCannotBeSavedIsSaidAndTheNextOneSavesBoth) {
    GameHarness game(game_test::WithPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    gCurrentProfile->money = 100000;
    CShop* shop = OpenShop(game);
    ASSERT_NE(shop, nullptr);
    cUpgrade* plant = shop->Catalogue().FindUpgrade("plant");
    cUpgrade* table = shop->Catalogue().FindUpgrade("table");
    ASSERT_TRUE(plant != nullptr && table != nullptr);

    const std::string profile = game.PlayerFolder() + "/profile.dat";
    fs::remove(profile);
    fs::create_directory(profile);
    ASSERT_TRUE(shop->BuyUpgradeItem(plant, 1));
    const int32_t money = gCurrentProfile->money;
    EXPECT_LT(money, 100000);
    game.Step(1);
    ASSERT_NE(Notice(game), nullptr);
    EXPECT_EQ(Notice(game)->GetTitle(), Text("txtNotSavedTitle"));
    CloseNotice(game);

    // Mended: the next purchase saves both.
    fs::remove(profile);
    ASSERT_TRUE(shop->BuyUpgradeItem(table, table->level + 1));
    game.Step(1);
    EXPECT_EQ(Notice(game), nullptr);
    const sProfile saved = SavedProfile(game.PlayerFolder());
    EXPECT_EQ(saved.GetUpgradeLevel(0, plant->id), 1);
    EXPECT_EQ(saved.GetUpgradeLevel(0, table->id), table->level);
    EXPECT_EQ(saved.money, gCurrentProfile->money);
}

TEST(FailedSaves, ALevelResultThatCannotBeSavedIsSaidOverTheMap) {
    // In the middle of the second episode: the result leads to the map.
    sProfile player = game_test::Profile(u"Anna");
    player.currentEpisode = 1;
    player.currentLevel = 3;
    player.furthestEpisode = 1;
    player.furthestLevel = 3;
    player.episodeUnlockCount = 4;
    player.money = 1000;
    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({player}, u"Anna")}};
    GameHarness game(options);
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    game.app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
    ASSERT_TRUE(game.StepUntil([&] { return game.app->IsLevelLoading(); }, 300));
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(game.StepUntil([&] { return game.app->GetRunningLevel() != nullptr; }, 300));
    ASSERT_TRUE(game.FinishFade());
    auto* level = dynamic_cast<cGame*>(game.app->GetRunningLevel());
    ASSERT_NE(level, nullptr);
    level->levelScore = 100;
    level->levelPaused = 1;
    GameDialogRequest request;
    request.dialogId = DialogId::kLevelUp;
    request.owner = level;
    request.fromLevel = true;
    ASSERT_TRUE(game.app->OpenDialog(request));
    const int32_t moneyBefore = gCurrentProfile->money;

    const std::string profile = game.PlayerFolder() + "/profile.dat";
    fs::remove(profile);
    fs::create_directory(profile);
    ASSERT_TRUE(game.StepUntil([&] { return game.FindObject("btnDone") != nullptr && game.FindObject("btnDone")->IsVisible(); }, 100));
    game.Step(400);
    ASSERT_TRUE(game.ClickObject("btnDone"));
    // The notice waits for the map to be on screen.
    ASSERT_TRUE(game.StepUntil([&] { return Notice(game) != nullptr; }, 400));
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_MAP);
    EXPECT_TRUE(game.app->IsScreenFadeFinished());
    EXPECT_EQ(Notice(game)->GetTitle(), Text("txtNotSavedTitle"));
    EXPECT_GT(gCurrentProfile->money, moneyBefore) << "the result is kept in memory";
    CloseNotice(game);
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_MAP);
}

TEST(SavePoints, APurchaseIsOnDiskAtOnce) {
    GameHarness game(game_test::WithPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    gCurrentProfile->money = 1000;
    CShop* shop = OpenShop(game);
    ASSERT_NE(shop, nullptr);
    cUpgrade* plant = shop->Catalogue().FindUpgrade("plant");
    const Vector2 marker = ViewWorldToScreen(*shop->GetPreviewWorld(), Vector2(plant->x, plant->y));
    game.Click(int(marker.x), int(marker.y));
    ASSERT_EQ(game.TopDialogId(), DialogId::kBuy);
    game.Step(60);
    ASSERT_TRUE(game.ClickObject("btnOK"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() != DialogId::kBuy; }, 100));
    ASSERT_EQ(gCurrentProfile->money, 700);

    // Read as the next start would, while the game still runs.
    const sProfile onDisk = SavedProfile(game.PlayerFolder());
    EXPECT_EQ(onDisk.money, 700);
    EXPECT_EQ(onDisk.GetUpgradeLevel(0, plant->id), 1);
}
