// What the running game plays, recorded through SDL's disk audio driver while the game keeps
// pace with real time: the main menu, then the first level of each of the four episodes (the
// first long enough for its menu board), back to the main menu after each. Every sound the game
// asks for is logged with its time; afterwards the recording is matched against the built
// files: the tune heard at each moment is the one the game faded in, at one steady level; each
// effect is heard where it was asked for, starting a steady moment after the request; nothing
// clips. Slow (two minutes of real time), so it runs on request:
//   VORN_SOUND_RECORDING=FOLDER test_shell --gtest_filter='SoundRecording.*' --gtest_also_run_disabled_tests
// leaves recording.raw (16-bit stereo, 44100 Hz) and report.txt in FOLDER.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <algorithm>
#include <thread>

#include "framework/AppAudioBackends.h"
#include "framework/audio/SoundManager.h"
#include "framework/audio/SoundReaders.h"
#include "framework/resources/ResourceManager.h"
#include "game/level/cGame.h"
#include "shell/app/NamedResources.h"
#include "shell/minigames/CDialogMini.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/players/LevelPlayer.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Event {
    double seconds;    // real time since the audio device opened
    double frames;     // what the device had written by then (its own clock)
    std::string what;  // "music N" or a sound's resource name
};

struct Log {
    Clock::time_point start = Clock::now();
    std::function<double()> deviceFrames = [] { return 0.0; };
    std::vector<Event> events;
    std::map<int, std::string> soundNames;
    void Add(const std::string& what) {
        events.push_back({std::chrono::duration<double>(Clock::now() - start).count(), deviceFrames(), what});
    }
};

// The game's effects manager, logging each sound it is asked to play.
class LoggingSoundManager final : public audio::SoundManager {
public:
    LoggingSoundManager(audio::SoundManager* inner, Log& log) : mInner(inner), mLog(log) {}
    ~LoggingSoundManager() override { delete mInner; }
    bool Initialized() override { return mInner->Initialized(); }
    int FindOrLoadSound(const std::string& name) override { return mInner->FindOrLoadSound(name); }
    bool LoadSoundIntoSlot(int id, const std::string& name) override { return mInner->LoadSoundIntoSlot(id, name); }
    void ReleaseSound(int id) override { mInner->ReleaseSound(id); }
    void SetVolume(double volume) override { mInner->SetVolume(volume); }
    bool SetBaseVolume(int id, double volume) override { return mInner->SetBaseVolume(id, volume); }
    bool SetBasePan(int id, int pan) override { return mInner->SetBasePan(id, pan); }
    audio::SoundInstance* GetSoundInstance(int id) override {
        const auto name = mLog.soundNames.find(id);
        mLog.Add(name != mLog.soundNames.end() ? name->second : "sound " + std::to_string(id));
        return mInner->GetSoundInstance(id);
    }
    void ReleaseSounds() override { mInner->ReleaseSounds(); }
    void ReleaseChannels() override { mInner->ReleaseChannels(); }
    double GetMasterVolume() override { return mInner->GetMasterVolume(); }
    void SetMasterVolume(double volume) override { mInner->SetMasterVolume(volume); }
    void SetCooperativeWindow(void* window, bool windowed) override { mInner->SetCooperativeWindow(window, windowed); }
    void StopAllSounds() override { mInner->StopAllSounds(); }
    int GetFreeSoundId() override { return mInner->GetFreeSoundId(); }
    int GetNumSounds() override { return mInner->GetNumSounds(); }

private:
    audio::SoundManager* mInner;
    Log& mLog;
};

// The game's music engine, logging each tune it fades in.
class LoggingMusic final : public audio::MusicInterface {
public:
    LoggingMusic(audio::MusicInterface* inner, Log& log) : mInner(inner), mLog(log) {}
    ~LoggingMusic() override { delete mInner; }
    bool LoadMusic(int id, const std::string& path) override { return mInner->LoadMusic(id, path); }
    void PlayMusic(int id, int offset, bool noLoop) override { mInner->PlayMusic(id, offset, noLoop); }
    void StopMusic(int id) override { mInner->StopMusic(id); }
    void PauseMusic(int id) override { mInner->PauseMusic(id); }
    void ResumeMusic(int id) override { mInner->ResumeMusic(id); }
    void StopAllMusic() override { mInner->StopAllMusic(); }
    void UnloadMusic(int id) override { mInner->UnloadMusic(id); }
    void UnloadAllMusic() override { mInner->UnloadAllMusic(); }
    void PauseAllMusic() override { mInner->PauseAllMusic(); }
    void ResumeAllMusic() override { mInner->ResumeAllMusic(); }
    void FadeIn(int id, int offset, double speed, bool noLoop) override {
        mLog.Add("music " + std::to_string(id));
        mInner->FadeIn(id, offset, speed, noLoop);
    }
    void FadeOut(int id, bool stop, double speed) override { mInner->FadeOut(id, stop, speed); }
    void FadeOutAll(bool stop, double speed) override { mInner->FadeOutAll(stop, speed); }
    void SetSongVolume(int id, double volume) override { mInner->SetSongVolume(id, volume); }
    void SetSongMaxVolume(int id, double volume) override { mInner->SetSongMaxVolume(id, volume); }
    bool IsPlaying(int id) override { return mInner->IsPlaying(id); }
    void SetVolume(double volume) override { mInner->SetVolume(volume); }
    void SetMusicAmplify(int id, double amplify) override { mInner->SetMusicAmplify(id, amplify); }
    void Update() override { mInner->Update(); }

private:
    audio::MusicInterface* mInner;
    Log& mLog;
};

constexpr int kRate = 44100;
constexpr int kDecimate = 8;  // matching runs on 5512 Hz mono
constexpr const char* kTracks[] = {"music1", "music2", "music3", "music4", "menu"};  // by music id

std::vector<float> MonoDecimated(const std::vector<int16_t>& samples, int channels) {
    std::vector<float> out(samples.size() / size_t(channels) / kDecimate);
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < kDecimate; ++k)
            for (int c = 0; c < channels; ++c) sum += samples[(i * kDecimate + size_t(k)) * size_t(channels) + size_t(c)];
        out[i] = sum / float(kDecimate * channels * 32768);
    }
    return out;
}

std::vector<float> DecodeBuilt(const std::string& name) {
    const std::string path = std::string(VORN_GAME_DIR) + "/../generated-content/data/sound/" + name;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    platform::AudioPcm pcm;
    const bool read = name.ends_with(".ogg")
                          ? audio::ReadOgg(std::make_unique<audio::SoundMemorySource>(data, bytes.size()), pcm)
                          : audio::ReadWav(*std::make_unique<audio::SoundMemorySource>(data, bytes.size()), pcm,
                                           [](const std::string&) { return uint64_t{0}; });
    if (!read) return {};
    std::vector<int16_t> samples(pcm.bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(pcm.bytes[2 * i] | pcm.bytes[2 * i + 1] << 8);
    return MonoDecimated(samples, pcm.channels);
}

// The best normalised correlation of `part` (a loop when cyclic) against the recording at
// `at`, for shifts of the part's start within `from`..`to` samples of its own.
struct Match {
    double score = 0;
    long shift = 0;
};
Match BestMatch(const std::vector<float>& recording, size_t at, size_t length, const std::vector<float>& part,
                long from, long to, bool cyclic) {
    Match best;
    if (at + length > recording.size() || part.empty()) return best;
    double recEnergy = 0;
    for (size_t i = 0; i < length; ++i) recEnergy += double(recording[at + i]) * recording[at + i];
    const long n = long(part.size());
    for (long shift = from; shift <= to; ++shift) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < length; ++i) {
            long k = shift + long(i);
            if (cyclic) k = ((k % n) + n) % n;
            else if (k < 0 || k >= n) continue;
            dot += double(recording[at + i]) * part[size_t(k)];
            energy += double(part[size_t(k)]) * part[size_t(k)];
        }
        const double score = energy > 0 && recEnergy > 0 ? dot / std::sqrt(energy * recEnergy) : 0;
        if (score > best.score) best = {score, shift};
    }
    return best;
}

// The gain of `part` in the recording where BestMatch placed it, in dB: the least-squares
// scale of the part onto the recording.
double GainDb(const std::vector<float>& recording, size_t at, size_t length, const std::vector<float>& part, long shift,
              bool cyclic) {
    double dot = 0, energy = 0;
    const long n = long(part.size());
    for (size_t i = 0; i < length && at + i < recording.size(); ++i) {
        long k = shift + long(i);
        if (cyclic) k = ((k % n) + n) % n;
        else if (k < 0 || k >= n) continue;
        dot += double(recording[at + i]) * part[size_t(k)];
        energy += double(part[size_t(k)]) * part[size_t(k)];
    }
    return dot > 0 && energy > 0 ? 20 * std::log10(dot / energy) : -120.0;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

TEST(SoundRecording, DISABLED_TheMenuALevelOfEachEpisodeAndABoardSoundAsTheyShould) {
    testing_support::TempDir temporary;
    const char* folder = std::getenv("VORN_SOUND_RECORDING");
    const std::string out = folder != nullptr ? folder : temporary.Str();
    const std::string raw = out + "/recording.raw";
    std::remove(raw.c_str());
    testing_support::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    testing_support::ScopedEnv file("SDL_DISKAUDIOFILE", raw.c_str());

    Log log;
    auto options = game_test::WithPlayer();
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({game_test::Profile(u"Anna", 0.5f, 0.7f)}, u"Anna")}};
    options.startLoading = false;
    testing_support::GameHarness game(options);
    // The game's own music engine and effects manager, logged; the device opens now.
    delete game.app->mMusicInterface;
    game.music = nullptr;
    game.app->mMusicInterface = new LoggingMusic(
        CreateAppMusicInterface(false, false, game.app->mProductName, [](const std::string&, const std::string&) {}), log);
    game.app->mSoundManager = new LoggingSoundManager(game.app->mSoundManager, log);
    // The profile's music volume, for the new engine.
    game.app->SetMusicVolume(0.5);
    // The recording's clock is the device's, which runs off real time, the more so on a busy
    // machine: each event is placed by the file's growth when it came.
    log.deviceFrames = [&] {
        std::error_code ec;
        return double(std::filesystem::file_size(raw, ec) / 4);
    };
    log.start = Clock::now();
    const double framesAtStart = log.deviceFrames();
    const Clock::time_point paceStart = Clock::now();
    int paced = 0;
    game.app->afterUpdate = [&] {
        ++paced;
        std::this_thread::sleep_until(paceStart + std::chrono::milliseconds(10 * paced));
    };
    game.app->StartLoadingThread();
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    for (int id = kFirstSoundResourceId; id < kResourceIdCount; ++id)
        log.soundNames[game.app->mResourceManager->GetSoundId(GetResourceIdName(id))] = GetResourceIdName(id);
    game.Step(800);  // eight seconds of the main menu

    // The first level of each episode, played for a while by the scripted player's rules:
    // seat, order (the menu board opens), serve; then the level menu's way out to the main menu.
    int minigames = 0;
    for (int episode = 0; episode < 4; ++episode) {
        gCurrentProfile->currentEpisode = episode;
        gCurrentProfile->currentLevel = 0;
        game.app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
        ASSERT_TRUE(game.StepUntil([&] { return game.app->GetLoadingDialog() == nullptr; }, 3000)) << episode;
        ASSERT_TRUE(game.FinishFade());
        ASSERT_NE(dynamic_cast<cGame*>(game.app->GetScreen(SCREEN_GAME)), nullptr) << episode;
        // The first episode's level long enough for its menu board, the others 15 seconds; the
        // player stops between boards and dialogs.
        const int32_t start = game.app->mUpdateCount, updates = episode == 0 ? 4500 : 1500;
        level_player::LevelPlayer::Options playerOptions;
        playerOptions.maxUpdates = updates + 3000;
        playerOptions.stop = [&] { return game.app->mUpdateCount - start >= updates && game.TopDialog() == nullptr; };
        level_player::LevelPlayer player(game, playerOptions);
        const level_player::LevelOutcome outcome = player.Play();
        ASSERT_EQ(outcome.failure, "stopped") << episode;
        minigames += outcome.minigames;
        ASSERT_TRUE(game.ClickObject("btnMenu")) << episode;
        ASSERT_TRUE(game.StepUntil([&] { return game.TopDialog() != nullptr; }, 100)) << episode;
        game.Step(60);  // the game menu fades in
        ASSERT_TRUE(game.ClickObject("btnExit")) << episode;
        ASSERT_TRUE(game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_MAIN_MENU; }, 1000)) << episode;
        ASSERT_TRUE(game.FinishFade());
        game.Step(400);  // four seconds of the main menu
    }
    game.app->afterUpdate = nullptr;
    EXPECT_GE(minigames, 1) << "the menu board opened";
    game.Step(50);
    const double endSeconds = std::chrono::duration<double>(Clock::now() - log.start).count();
    const double framesAtEnd = log.deviceFrames();
    game.app->mSoundManager->StopAllSounds();

    // ---- The recording against the built files ----
    // Read after the device is closed with the game's end; the harness goes out of scope first.
    std::ifstream in(raw, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), size_t(kRate) * 4 * 20) << "the recording holds less than 20 seconds";
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    const std::vector<float> recording = MonoDecimated(samples, 2);
    const double rate = double(kRate) / kDecimate;
    // Where an event lies in the recording, in decimated samples.
    const double framesPerSecond = (framesAtEnd - framesAtStart) / endSeconds;
    const auto place = [&](const Event& e) { return e.frames / kDecimate; };
    std::ofstream report(out + "/report.txt");
    report << "recording " << double(samples.size() / 2) / kRate << " s, game ran " << endSeconds << " s; the log starts "
           << framesAtStart / kRate << " s in, the device plays " << framesPerSecond << " frames a second\n";

    // Which tune plays, every 4 seconds: the one faded in last should match best, near the
    // position it has reached since.
    std::map<int, std::vector<float>> tunes;
    for (int id = 0; id < 5; ++id) tunes[id] = DecodeBuilt(std::string(kTracks[id]) + ".ogg");
    int tuneChecks = 0, tuneRight = 0;
    std::vector<double> musicGains;  // dB, the recording over the built tune where it matched
    for (double t = 2.0; (framesAtStart / kRate + t + 1.5) * rate < double(recording.size()); t += 4.0) {
        const double at = (framesAtStart / kRate + t) * rate;  // decimated samples
        // The tune faded in last, once its fade (and the last one's fade-out) is over; moments
        // where another starts within the half second matched are left out.
        const Event* faded = nullptr;
        bool changing = false;
        for (const Event& e : log.events) {
            if (e.what.rfind("music ", 0) != 0) continue;
            if (place(e) + 1.5 * rate < at) faded = &e;
            else changing = changing || place(e) <= at + 0.5 * rate;
        }
        if (faded == nullptr || changing) continue;
        const int expected = std::stoi(faded->what.substr(6));
        // The tune plays at the device's pace, as the recording does.
        const long position = long(at - place(*faded));
        int best = -1;
        Match bestMatch;
        std::string scores;
        for (const auto& [id, tune] : tunes) {
            const Match m = BestMatch(recording, size_t(at), size_t(rate / 2), tune, position - long(rate / 4),
                                      position + long(rate / 4), true);
            scores += std::string(" ") + kTracks[id] + "=" + std::to_string(m.score).substr(0, 4);
            if (m.score > bestMatch.score) bestMatch = m, best = id;
        }
        ++tuneChecks;
        tuneRight += best == expected && bestMatch.score > 0.5;
        report << "at " << t << " s expected " << kTracks[expected] << ":" << scores;
        if (best == expected) {
            musicGains.push_back(GainDb(recording, size_t(at), size_t(rate / 2), tunes[best], bestMatch.shift, true));
            report << ", played at " << musicGains.back() << " dB";
        }
        report << "\n";
    }
    EXPECT_GT(tuneChecks, 20);
    EXPECT_EQ(tuneRight, tuneChecks) << "see " << out << "/report.txt";
    // Every tune plays at the one level the music volume sets, in the menu and in each episode.
    const double musicGain = Median(musicGains);
    report << "music played at " << musicGain << " dB (median)\n";
    for (const double gain : musicGains) EXPECT_NEAR(gain, musicGain, 2.0) << "see " << out << "/report.txt";

    // Each effect: where the game asked for it (found within 150 ms before and 350 ms after, as
    // the device writes in blocks and mixes ahead), it matches its own file better than any other
    // effect. The scripted player clicks fast, so only effects with no other one within half a
    // second count; the loops (the cook at work) play quietly under the music for as long as
    // they last and are only reported.
    std::map<std::string, std::vector<float>> effects;
    for (const auto& [id, name] : log.soundNames) {
        std::string file = name.substr(6);
        for (char& c : file) c = char(std::tolower(static_cast<unsigned char>(c)));
        effects[name] = DecodeBuilt(file + ".wav");
    }
    int effectChecks = 0, effectRight = 0;
    std::vector<double> onsets;  // seconds from the request to where the effect starts
    std::vector<double> effectGains;
    for (const Event& e : log.events) {
        if (!effects.count(e.what) || e.seconds + 1 > endSeconds) continue;
        bool alone = true;
        for (const Event& other : log.events)
            alone = alone && (&other == &e || !effects.count(other.what) || std::fabs(other.seconds - e.seconds) > 0.5);
        const size_t at = size_t(place(e));
        const size_t length = std::min<size_t>(effects[e.what].size(), size_t(rate * 0.2));
        std::string best;
        double bestScore = 0;
        Match own;
        for (const auto& [name, wave] : effects) {
            const Match m = BestMatch(recording, at, length, wave, -long(rate * 0.35), long(rate * 0.15), false);
            if (name == e.what) own = m;
            if (m.score > bestScore) bestScore = m.score, best = name;
        }
        // The recording at `at` holds the effect's sample `shift`: it started shift samples earlier.
        const double onset = -double(own.shift) / rate;
        const double gain = GainDb(recording, at, length, effects[e.what], own.shift, false);
        report << "effect " << e.what << " at " << e.seconds << " s" << (alone ? "" : " (with others)") << ": own "
               << own.score << ", best " << best << " " << bestScore << ", starts " << onset << " s later at " << gain
               << " dB\n";
        if (!alone || e.what == "SOUND_COOK_WORK" || e.what == "SOUND_RECHARGE_PROCESS") continue;
        ++effectChecks;
        effectRight += best == e.what;
        if (best == e.what) onsets.push_back(onset), effectGains.push_back(gain);
    }
    EXPECT_GE(effectChecks, 5);
    EXPECT_GE(effectRight * 10, effectChecks * 9) << "see " << out << "/report.txt";
    // Each effect starts where it was asked for, after the device's steady delay: the onsets
    // spread no wider than the clock's reading allows.
    ASSERT_FALSE(onsets.empty());
    const auto [earliest, latest] = std::minmax_element(onsets.begin(), onsets.end());
    report << "effects start " << *earliest << " to " << *latest << " s after the request, at " << Median(effectGains)
           << " dB (median); the music at " << musicGain << " dB\n";
    EXPECT_LT(*latest - *earliest, 0.2) << "see " << out << "/report.txt";
    // The mix does not clip, unless the scripted player asked for three sounds or more within
    // 50 ms (faster than a hand clicks: the same click sound three times over adds 9.5 dB).
    const auto burstBefore = [&](double frame) {
        for (size_t i = 0; i + 2 < log.events.size(); ++i) {
            const Event& first = log.events[i];
            if (first.frames > frame || first.frames + 0.5 * kRate < frame) continue;
            if (log.events[i + 2].seconds - first.seconds < 0.05 && log.events[i + 2].what.rfind("music ", 0) != 0)
                return true;
        }
        return false;
    };
    size_t clipped = 0, clippedInBursts = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] < 32767 && samples[i] > -32767) continue;
        ++clipped;
        clippedInBursts += burstBefore(double(i / 2));
    }
    report << clipped << " samples clipped, " << clippedInBursts << " of them after a burst of sounds\n";
    EXPECT_EQ(clipped, clippedInBursts) << "see " << out << "/report.txt";
}

}  // namespace
