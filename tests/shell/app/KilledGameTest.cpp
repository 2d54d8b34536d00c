// The game killed at random moments (while a level is played, during a purchase, at a level's
// result, while it exits) never loses a save it had made, never leaves a player file the next
// start cannot read, and the next start always reaches the main menu.
//
// The test starts the game in a child process (this program, running the disabled test
// KilledGame.DISABLED_PlaysUntilKilled), which plays with the scripted player on a player
// folder kept between children and reports on a pipe what it does and every new state of the
// player files it sees on disk. The parent picks a moment of the kind it wants, kills the
// child with SIGKILL and checks the folder with the game's own readers. Nothing waits a fixed
// time: the parent waits for the child's reports; only the moment of the kill is random.
// VORN_KILL_ROUNDS sets the number of kills (default 2) and VORN_KILL_PHASES the moments aimed
// at (default "buy,exit", the ones reached soon; scripts/killtest.sh runs 200 kills at
// "play,buy,result,exit").
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/GameIds.h"
#include "gui/data/PlayerFolder.h"
#include "gui/data/HighScores.h"
#include "gui/data/ProfileStore.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/players/PlayThrough.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::GameHarness;

namespace {

constexpr const char* kFolderVariable = "VORN_KILL_FOLDER";
constexpr const char* kReportVariable = "VORN_KILL_REPORT_FD";
constexpr const char* kSeedVariable = "VORN_KILL_SEED";
constexpr const char* kExitVariable = "VORN_KILL_EXIT_AFTER";
constexpr const char* kChildTest = "KilledGame.DISABLED_PlaysUntilKilled";


int EnvNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The state of the player files on disk, as one text (FNV-1a of their bytes).
std::string FolderState(const std::string& folder) {
    uint64_t hash = 1469598103934665603ull;
    for (const char* name : {kProfileFileName, kScoreFileName}) {
        const std::string bytes = std::string(name) + ":" + FileText(folder + "/" + name);
        for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// ---- The child: plays until it is killed ----

class Reporter {
public:
    explicit Reporter(int fd) : mFd(fd) {}
    void Say(const std::string& line) const {
        const std::string text = line + "\n";
        if (mFd >= 0) [[maybe_unused]] const ssize_t written = write(mFd, text.data(), text.size());
    }

private:
    int mFd;
};

// Watches the game after every update: the phase it is in, notices, and new states on disk.
class Watcher {
public:
    Watcher(GameHarness& game, const Reporter& report, const std::string& folder)
        : mGame(game), mReport(report), mFolder(folder), mState(FolderState(folder)) {}

    void Update() {
        const int32_t dialog = mGame.TopDialogId();
        const bool inLevel = mGame.app->GetRunningLevel() != nullptr;
        if (!mMenuSeen && mGame.CurrentScreenSlot() == SCREEN_MAIN_MENU && mGame.app->IsScreenFadeFinished()) {
            mMenuSeen = true;
            mReport.Say("menu");
        }
        if (dialog == DialogId::kNotice && !mNoticeSaid) mReport.Say("notice");
        mNoticeSaid = dialog == DialogId::kNotice;
        const char* phase = dialog == DialogId::kLevelUp ? "result"
                            : dialog == DialogId::kBuy   ? "buy"
                            : inLevel                    ? "play"
                                                         : "";
        if (phase != mPhase) {
            if (!mPhase.empty()) mReport.Say("end " + mPhase);
            if (*phase != '\0') mReport.Say(std::string("begin ") + phase);
            if (mPhase == "result") mResults += 1;
            mPhase = phase;
        }
        CheckDisk();
    }

    void CheckDisk() {
        const std::string state = FolderState(mFolder);
        if (state == mState) return;
        mState = state;
        mReport.Say("ack " + state);
    }

    bool MenuSeen() const { return mMenuSeen; }
    int Results() const { return mResults; }
    bool InLevel() const { return !mPhase.empty(); }

private:
    GameHarness& mGame;
    const Reporter& mReport;
    std::string mFolder;
    std::string mState;
    std::string mPhase;
    bool mMenuSeen = false;
    bool mNoticeSaid = false;
    int mResults = 0;
};

}  // namespace

TEST(KilledGame, DISABLED_PlaysUntilKilled) {
    const char* folderValue = std::getenv(kFolderVariable);
    if (folderValue == nullptr) GTEST_SKIP() << "run by KilledGame.NeverLosesASaveAndAlwaysStartsAgain";
    const std::string folder = folderValue;
    const Reporter report(EnvNumber(kReportVariable, -1));
    const int seed = EnvNumber(kSeedVariable, 1);
    // The child leaves the game (as closing its window does) once this many level results
    // have passed and it is in no level; a negative number: never.
    const int exitAfter = EnvNumber(kExitVariable, -1);
    std::mt19937 random{uint32_t(seed)};
    for (int run = 0;; ++run) {
        report.Say("start");
        std::unique_ptr<Watcher> watcher;
        {
            GameHarness::Options options;
            options.playerFolder = folder;
            options.randomSeed = uint32_t(seed * 1000 + run);
            GameHarness game(options);
            watcher = std::make_unique<Watcher>(game, report, folder);
            // A few hundred updates more before leaving, so that the exit falls anywhere.
            int linger = int(random() % 300);
            game.app->afterUpdate = [&] {
                watcher->Update();
                if (exitAfter < 0 || !watcher->MenuSeen() || watcher->InLevel() || watcher->Results() < exitAfter)
                    return;
                if (--linger <= 0 && !game.app->mShutdown) game.app->Shutdown();
            };
            play_through::Options play;
            play.attemptsPerLevel = 1000;
            const play_through::Result result = play_through::Run(game, play);
            if (!game.app->mShutdown) report.Say("stopped " + result.failure);
            game.app->afterUpdate = nullptr;
            report.Say("begin exit");
        }
        watcher->CheckDisk();
        report.Say("end exit");
    }
}

namespace {

// ---- The parent: kills children and checks what they leave ----

class Child {
public:
    Child(const std::string& folder, int seed, int exitAfter) {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        mReadFd = fds[0];
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        env.push_back(std::string(kFolderVariable) + "=" + folder);
        env.push_back(std::string(kReportVariable) + "=" + std::to_string(fds[1]));
        env.push_back(std::string(kSeedVariable) + "=" + std::to_string(seed));
        env.push_back(std::string(kExitVariable) + "=" + std::to_string(exitAfter));
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = fs::read_symlink("/proc/self/exe");
        std::string filter = std::string("--gtest_filter=") + kChildTest;
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
    }
    ~Child() {
        Kill();
        if (mReadFd >= 0) close(mReadFd);
    }

    bool Started() const { return mPid > 0; }

    // The next report line, or "" when the child ended or the deadline passed.
    std::string NextLine(Clock::time_point deadline) {
        for (;;) {
            const size_t end = mBuffer.find('\n');
            if (end != std::string::npos) {
                std::string line = mBuffer.substr(0, end);
                mBuffer.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || mReadFd < 0) return "";
            pollfd p{mReadFd, POLLIN, 0};
            if (poll(&p, 1, int(std::min<int64_t>(left, 1000))) <= 0) continue;
            char chunk[4096];
            const ssize_t got = read(mReadFd, chunk, sizeof chunk);
            if (got <= 0) {
                close(mReadFd);
                mReadFd = -1;
                return "";
            }
            mBuffer.append(chunk, size_t(got));
        }
    }

    void Kill() {
        if (mPid <= 0) return;
        kill(mPid, SIGKILL);
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = -1;
    }

private:
    pid_t mPid = -1;
    int mReadFd = -1;
    std::string mBuffer;
};

// The states the children have shown on disk, in order; a state seen again later counts at
// its last place.
class Acknowledged {
public:
    void Add(const std::string& state) {
        mOrder.push_back(state);
        mLast[state] = mOrder.size() - 1;
    }
    // Empty when the state on disk is the last one seen, or one never seen (a save that
    // completed just before the kill, too late to be reported); else what was lost.
    std::string Lost(const std::string& onDisk) const {
        if (mOrder.empty() || onDisk == mOrder.back()) return "";
        const auto found = mLast.find(onDisk);
        if (found == mLast.end()) return "";
        return "the files went back to state " + std::to_string(found->second) + " of " +
               std::to_string(mOrder.size()) + ": a save that was made is lost";
    }
    void Settle(const std::string& onDisk) {
        if (mOrder.empty() || onDisk != mOrder.back()) Add(onDisk);
    }

private:
    std::vector<std::string> mOrder;
    std::map<std::string, size_t> mLast;
};

// What the next start would say about the folder: "" when every player file reads whole.
std::string Unreadable(const std::string& folder) {
    std::string problems;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (name.find(".damaged-") != std::string::npos) problems += " " + name + " was kept aside;";
    }
    // Read with the game's own readers, on copies, so that nothing here moves a file.
    testing_support::TempDir copy;
    for (const char* name : {kDataRecordFileName, kProfileFileName, kScoreFileName})
        if (fs::exists(folder + "/" + name)) fs::copy_file(folder + "/" + name, copy.Path() / name);
    const sPlayerFolderCheck check = LoadPlayerFolder(copy.Str());
    for (const sPlayerFileCheck* file : {&check.records, &check.profiles, &check.scores})
        if (file->IsDamaged()) problems += " " + file->path + " " + file->problem + ";";
    ResetProfileStore();
    ResetHighScores();
    return problems;
}

// A player at the episode map with money to spend: the shop, a level and its result come soon.
std::vector<uint8_t> PlayerWithMoney() {
    sProfile player = game_test::Profile(u"Kim");
    player.currentEpisode = 0;
    player.currentLevel = 2;
    player.furthestLevel = 2;
    player.levelStartFlag = 0;
    player.money = 5000;
    for (int l = 0; l < 2; ++l) player.SetLevelRating(0, l, 2);
    return game_test::ProfileFile({player}, u"Kim");
}

}  // namespace

TEST(KilledGame, NeverLosesASaveAndAlwaysStartsAgain) {
    const int rounds = std::max(1, EnvNumber("VORN_KILL_ROUNDS", 2));
    // The moments a kill aims at, as the child names them.
    std::vector<std::string> phases;
    {
        const char* value = std::getenv("VORN_KILL_PHASES");
        std::string list = value != nullptr && *value != '\0' ? value : "buy,exit";
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            if (comma > at) phases.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
    }
    testing_support::TempDir folder;
    {
        const std::vector<uint8_t> bytes = PlayerWithMoney();
        std::ofstream(folder.Str() + "/" + kProfileFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Acknowledged acknowledged;
    acknowledged.Add(FolderState(folder.Str()));
    std::mt19937 random(uint32_t(EnvNumber("VORN_KILL_SEED", 20240601)));
    // How long each phase lasted when seen (seconds), so that kills fall anywhere inside one,
    // and when in it the files changed on disk, so that half the kills fall about then.
    std::map<std::string, double> spans = {{"play", 5.0}, {"buy", 1.0}, {"result", 1.0}, {"exit", 0.5}};
    std::map<std::string, double> saveAt;
    std::map<std::string, int> killed;
    const auto startLimit = std::chrono::seconds(EnvNumber("VORN_KILL_START_SECONDS", 400));
    const auto phaseLimit = std::chrono::seconds(EnvNumber("VORN_KILL_PHASE_SECONDS", 400));

    for (int round = 0; round <= rounds; ++round) {
        const bool last = round == rounds;  // only shows that the last kill left a game that starts
        const std::string target = phases[size_t(round) % phases.size()];
        SCOPED_TRACE("round " + std::to_string(round) + ", aiming at " + target);
        Child child(folder.Str(), round + 1, target == "exit" ? int(random() % 2) : -1);
        ASSERT_TRUE(child.Started());

        // Every start reaches the main menu, and finds nothing to tell.
        const Clock::time_point startDeadline = Clock::now() + startLimit;
        std::map<std::string, Clock::time_point> began;
        bool menu = false;
        bool aimed = false;
        std::string current;  // the phase the child is in
        auto handle = [&](const std::string& line) {
            if (line.rfind("ack ", 0) == 0) {
                acknowledged.Add(line.substr(4));
                for (const auto& [phase, when] : began)
                    if (phase == current) saveAt[phase] = std::chrono::duration<double>(Clock::now() - when).count();
            }
            if (line == "menu") menu = true;
            if (line == "notice") ADD_FAILURE() << "a start or a save had something to tell the player";
            if (line.rfind("stopped ", 0) == 0) ADD_FAILURE() << "the scripted player " << line;
            if (line.rfind("begin ", 0) == 0) {
                current = line.substr(6);
                began[current] = Clock::now();
                if (menu && line.substr(6) == target) aimed = true;
            }
            if (line.rfind("end ", 0) == 0) current.clear();
            if (line.rfind("end ", 0) == 0 && began.count(line.substr(4)) != 0) {
                const double seconds = std::chrono::duration<double>(Clock::now() - began[line.substr(4)]).count();
                spans[line.substr(4)] = std::max(spans[line.substr(4)] * 0.9, seconds);
            }
        };
        while (!menu) {
            const std::string line = child.NextLine(startDeadline);
            ASSERT_FALSE(line.empty()) << "the start after a kill did not reach the main menu";
            handle(line);
        }
        if (last) break;

        // Then the moment aimed at, and a random time inside it.
        const Clock::time_point phaseDeadline = Clock::now() + phaseLimit;
        while (!aimed) {
            const std::string line = child.NextLine(phaseDeadline);
            if (line.empty()) break;  // not reached in time: killed where it is
            handle(line);
        }
        double seconds = std::uniform_real_distribution<double>(0.0, spans[target])(random);
        if (saveAt.count(target) != 0 && random() % 2 == 0)
            seconds = std::uniform_real_distribution<double>(0.7, 1.1)(random) * saveAt[target];
        const auto delay = std::chrono::microseconds(int64_t(seconds * 1e6));
        const Clock::time_point killAt = Clock::now() + delay;
        while (Clock::now() < killAt) {
            const std::string line = child.NextLine(killAt);
            if (!line.empty()) handle(line);
        }
        child.Kill();
        for (std::string line = child.NextLine(Clock::now()); !line.empty(); line = child.NextLine(Clock::now()))
            handle(line);
        killed[aimed ? target : "elsewhere"] += 1;

        const std::string onDisk = FolderState(folder.Str());
        EXPECT_EQ(acknowledged.Lost(onDisk), "");
        acknowledged.Settle(onDisk);
        EXPECT_EQ(Unreadable(folder.Str()), "");
        if (HasFailure()) break;
    }
    std::string summary = "kills:";
    for (const auto& [phase, count] : killed) summary += " " + phase + " " + std::to_string(count);
    std::printf("%s\n", summary.c_str());
}
