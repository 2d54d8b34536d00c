// The sounds the build rendered, decoded by the game's own readers: every music track plays
// at least a minute, at the music's loudness, unclipped, and loops without a jump or a gap;
// every sound the resource manifest names was rendered by the sound pipeline with its peak
// below -1 dBFS, the effects of frequent events last at most 1.5 s, and the looping effects
// join seamlessly too. Each file is decoded once.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "framework/audio/SoundReaders.h"
#include "tools/sound/Loudness.h"

namespace sound {
namespace {

namespace fs = std::filesystem;

struct Decoded {
    std::vector<int16_t> samples;  // interleaved
    int channels = 0, rate = 0;
    size_t Frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Decode(const fs::path& path, Decoded* out) {
    const std::string bytes = ReadFile(path);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    platform::AudioPcm pcm;
    const bool read = path.extension() == ".ogg"
                          ? audio::ReadOgg(std::make_unique<audio::SoundMemorySource>(data, bytes.size()), pcm)
                          : audio::ReadWav(*std::make_unique<audio::SoundMemorySource>(data, bytes.size()), pcm,
                                           [](const std::string&) { return uint64_t{0}; });
    if (!read || pcm.bits != 16) return false;
    out->channels = pcm.channels;
    out->rate = pcm.rate;
    out->samples.resize(pcm.bytes.size() / 2);
    for (size_t i = 0; i < out->samples.size(); ++i)
        out->samples[i] = int16_t(pcm.bytes[2 * i] | pcm.bytes[2 * i + 1] << 8);
    return true;
}

struct Join {
    double click = 0;    // the prediction error where the loop joins, over its usual size
    double endDb = 0;    // the level of the last 50 ms, dBFS
    double startDb = 0;  // and of the first
};

// How well the end of a loop predicts its start, channel by channel (the worst of them): a
// linear predictor of order 32 fitted to the 2048 frames before the join, its error over the
// first frames after the join against its RMS error over the fitted frames. Music that flows on
// keeps the error small; a jump, a cut or a missing ring leaves a spike.
Join MeasureJoin(const Decoded& d) {
    constexpr int kOrder = 32;
    constexpr long long kWindow = 2048;
    const long long n = (long long)d.Frames();
    const size_t c = size_t(d.channels);
    Join join;
    for (size_t k = 0; k < c; ++k) {
        const auto x = [&](long long i) { return double(d.samples[size_t(((i % n) + n) % n) * c + k]) / 32768.0; };
        // Autocorrelation of the window, then the predictor by the Levinson-Durbin recursion.
        double r[kOrder + 1] = {};
        for (int lag = 0; lag <= kOrder; ++lag)
            for (long long i = n - kWindow + lag; i < n; ++i) r[lag] += x(i) * x(i - lag);
        r[0] *= 1.0 + 1e-9;
        double a[kOrder + 1] = {1}, previous[kOrder + 1];
        double error = r[0];
        for (int i = 1; i <= kOrder && error > 0; ++i) {
            double acc = r[i];
            for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
            const double reflection = -acc / error;
            std::copy(a, a + kOrder + 1, previous);
            for (int j = 1; j < i; ++j) a[j] = previous[j] + reflection * previous[i - j];
            a[i] = reflection;
            error *= 1 - reflection * reflection;
        }
        const auto residual = [&](long long i) {
            double e = x(i);
            for (int j = 1; j <= kOrder; ++j) e += a[j] * x(i - j);
            return e;
        };
        double usual = 0;
        for (long long i = n - kWindow + kOrder; i < n; ++i) usual += residual(i) * residual(i);
        usual = std::sqrt(usual / double(kWindow - kOrder));
        for (long long i = n; i < n + 3; ++i) join.click = std::max(join.click, std::fabs(residual(i)) / std::max(usual, 1e-9));
    }
    const size_t edge = size_t(d.rate) / 20;
    double endPower = 0, startPower = 0;
    for (size_t i = 0; i < edge * c; ++i) {
        const double end = double(d.samples[d.samples.size() - edge * c + i]) / 32768.0;
        const double start = double(d.samples[i]) / 32768.0;
        endPower += end * end;
        startPower += start * start;
    }
    join.endDb = 10 * std::log10(endPower / double(edge * c) + 1e-20);
    join.startDb = 10 * std::log10(startPower / double(edge * c) + 1e-20);
    return join;
}

void ExpectSeamless(const std::string& name, const Decoded& d) {
    const Join join = MeasureJoin(d);
    EXPECT_LT(join.click, 12.0) << name << ": a click where the loop joins";
    EXPECT_GT(join.endDb, -50.0) << name << ": silence before the join";
    EXPECT_GT(join.startDb, -50.0) << name << ": silence after the join";
}

std::vector<float> ToFloat(const Decoded& d) {
    std::vector<float> f(d.samples.size());
    for (size_t i = 0; i < f.size(); ++i) f[i] = float(d.samples[i]) / 32768.0f;
    return f;
}

const fs::path kSounds = fs::path(VORN_GENERATED_CONTENT_DIR) / "data" / "sound";

class BuiltSounds : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* name : {"menu", "music1", "music2", "music3", "music4"}) {
            Decoded d;
            if (Decode(kSounds / (std::string(name) + ".ogg"), &d)) tracks[name] = std::move(d);
        }
    }
    static void TearDownTestSuite() { tracks.clear(); }
    static std::map<std::string, Decoded> tracks;
};
std::map<std::string, Decoded> BuiltSounds::tracks;

TEST_F(BuiltSounds, EveryMusicTrackPlaysAMinuteAtTheMusicsLoudnessUnclipped) {
    ASSERT_EQ(tracks.size(), 5u) << "the game loads menu.ogg and music1.ogg to music4.ogg";
    for (const auto& [name, d] : tracks) {
        EXPECT_EQ(d.channels, 2) << name;
        EXPECT_EQ(d.rate, 44100) << name;
        EXPECT_GE(double(d.Frames()) / d.rate, 60.0) << name;
        EXPECT_NEAR(IntegratedLoudness(ToFloat(d), d.channels, d.rate), -16.0, 1.5) << name;
        size_t clipped = 0;
        for (const int16_t s : d.samples) clipped += s >= 32767 || s <= -32767;
        EXPECT_EQ(clipped, 0u) << name;
    }
}

TEST_F(BuiltSounds, EveryMusicTrackLoopsWithoutAJumpOrAGap) {
    ASSERT_FALSE(tracks.empty());
    for (const auto& [name, d] : tracks) ExpectSeamless(name, d);
    // The measure sees a join that is not one: the same track cut short anywhere, or ending
    // in a pause.
    const Decoded& menu = tracks.begin()->second;
    for (const size_t cut : {441u, 2000u, 7777u}) {
        Decoded shortened = menu;
        shortened.samples.resize(shortened.samples.size() - cut * 2);
        EXPECT_GT(MeasureJoin(shortened).click, 12.0) << "cut by " << cut;
    }
    Decoded paused = menu;
    paused.samples.resize(paused.samples.size() + size_t(paused.rate) / 5 * 2, 0);
    EXPECT_LT(MeasureJoin(paused).endDb, -50.0);
}

TEST(BuiltSoundEffects, EveryNamedSoundIsRenderedWithItsPeakBelowMinusOneDecibel) {
    // The sounds of the resource manifest, and what the sound renderer's runs wrote.
    const std::string manifest = ReadFile(fs::path(VORN_CONTENT_DIR) / "data" / "data.xml");
    std::set<std::string> rendered;
    for (const auto& list : fs::directory_iterator(VORN_SOUND_LISTS_DIR)) {
        std::istringstream lines(ReadFile(list.path()));
        for (std::string line; std::getline(lines, line);) rendered.insert(line);
    }
    const std::regex sound("<Sound id=\"(SOUND_[A-Z_]+)\" path=\"([a-z_0-9]+)\"/>");
    size_t named = 0;
    for (std::sregex_iterator it(manifest.begin(), manifest.end(), sound), end; it != end; ++it, ++named) {
        const std::string path = "data/sound/" + (*it)[2].str() + ".wav", id = (*it)[1];
        EXPECT_TRUE(rendered.count(path)) << id << ": " << path << " was not rendered by the sound pipeline";
        Decoded d;
        ASSERT_TRUE(Decode(fs::path(VORN_GENERATED_CONTENT_DIR) / path, &d)) << id;
        EXPECT_EQ(d.rate, 44100) << id;
        EXPECT_GE(d.Frames(), size_t(d.rate) / 50) << id;
        int peak = 0;
        for (const int16_t s : d.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 3000) << id << " is nearly silent";
        EXPECT_LT(20 * std::log10(peak / 32768.0), -1.0) << id;
        if (id == "SOUND_COOK_WORK" || id == "SOUND_RECHARGE_PROCESS") ExpectSeamless(id, d);  // played in loops
        // Events that come many times a level sound short, so that the next one is not
        // muddied; only the loops and the fanfares of goals and results may run longer.
        static const std::set<std::string> kMayRunLonger = {"SOUND_COOK_WORK", "SOUND_RECHARGE_PROCESS",
                                                           "SOUND_LEVEL_UP",  "SOUND_LOOSE",
                                                           "SOUND_MASTER_COMPLETE", "SOUND_EXPERT_COMPLETE"};
        if (!kMayRunLonger.count(id)) {
            EXPECT_LE(double(d.Frames()) / d.rate, 1.5) << id << " lasts too long";
        }
    }
    EXPECT_EQ(named, 37u);
}

}  // namespace
}  // namespace sound
