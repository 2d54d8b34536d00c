// vorn_sound: renders the game's sounds with a SoundFont.
//   vorn_sound --soundfont FILE music SCORE.mid OUT
//       a music track (Ogg Vorbis by OUT's extension) from the MIDI file of a score
//   vorn_sound --soundfont FILE effects DESCRIPTION.sounds FOLDER LIST
//       every effect of a description file, each to FOLDER/ its path (data/sound/NAME.wav);
//       LIST names the files written, and files an earlier run listed that are no longer made
//       are removed, so a renamed effect leaves nothing stale behind.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tools/sound/EffectRender.h"
#include "tools/sound/EffectScript.h"
#include "tools/sound/MidiFile.h"
#include "tools/sound/MusicRender.h"
#include "tools/sound/SoundFiles.h"
#include "tools/sound/SoundFontSynth.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

// False when the file cannot be opened; an empty file succeeds and leaves *bytes empty. Binary
// mode matters because the MIDI score also comes through here, and text mode on Windows would
// alter its bytes.
bool ReadFile(const fs::path& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written beside the target and renamed over it: a build stopped half-way leaves no half file.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The error code is not looked at here: if the folder could not be made, the stream below
    // fails to open and the flush check returns false.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The suffix goes after the whole name, so "a.wav" becomes "a.wav.part" in the same folder and
    // the rename never has to cross file systems.
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // One check covers all three steps, since a failed open or write leaves the stream in a
        // failed state. The enclosing block then closes the file before it is renamed.
        if (!out.flush()) return false;
    }
    fs::rename(temporary, path, ec);
    return !ec;
}

// The steady clock keeps the measured time right even if the system clock is set during a run.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Music(const std::string& soundFont, const std::string& scorePath, const std::string& outPath) {
    const auto start = std::chrono::steady_clock::now();
    std::string bytes, error;
    if (!ReadFile(scorePath, &bytes)) {
        std::fprintf(stderr, "vorn_sound: cannot read %s\n", scorePath.c_str());
        return 1;
    }
    sound::MidiScore score;
    sound::RenderedMusic music;
    std::vector<uint8_t> file;
    const std::unique_ptr<sound::SoundFontSynth> synth = sound::SoundFontSynth::Open(soundFont, kRate, true, &error);
    // Each step fills what the next one reads: score, then music, then file. The chain stops at
    // the first failure, whose reason is in error. Nothing has been written by then, so an earlier
    // output file stays as it was.
    if (!synth || !sound::ReadMidiFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &score, &error) ||
        !sound::RenderMusic(score, *synth, sound::MusicLevels{}, &music, &error) ||
        !sound::EncodeForPath(outPath, music.samples, 2, kRate, &file, &error)) {
        std::fprintf(stderr, "vorn_sound: %s: %s\n", scorePath.c_str(), error.c_str());
        return 1;
    }
    if (!WriteFile(outPath, file)) {
        std::fprintf(stderr, "vorn_sound: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("vorn_sound: %s: %.1f s, %.1f LUFS, peak %.1f dBFS, rendered in %.1f s\n",
                fs::path(outPath).filename().c_str(), music.seconds, music.loudness, music.peak, Seconds(start));
    return 0;
}

int Effects(const std::string& soundFont, const std::string& sourcePath, const fs::path& folder, const fs::path& list) {
    const auto start = std::chrono::steady_clock::now();
    std::string text, error;
    if (!ReadFile(sourcePath, &text)) {
        std::fprintf(stderr, "vorn_sound: cannot read %s\n", sourcePath.c_str());
        return 1;
    }
    std::vector<sound::Effect> effects;
    content::SourceError sourceError;
    if (!sound::ParseEffects(text, sourcePath, &effects, &sourceError)) {
        std::fprintf(stderr, "vorn_sound: %s\n", sourceError.Text().c_str());
        return 1;
    }
    // Opened once and shared by all effects, and only after the description has parsed, so a
    // mistake in the text is reported before the SoundFont is loaded.
    const std::unique_ptr<sound::SoundFontSynth> synth = sound::SoundFontSynth::Open(soundFont, kRate, false, &error);
    if (!synth) {
        std::fprintf(stderr, "vorn_sound: %s\n", error.c_str());
        return 1;
    }
    std::set<std::string> written;
    for (const sound::Effect& effect : effects) {
        // Returns the exit code, so that "return fail(...)" both prints the message with the
        // effect's source line and ends the run.
        const auto fail = [&](const std::string& message) {
            std::fprintf(stderr, "vorn_sound: %s:%d: %s\n", sourcePath.c_str(), effect.sourceLine, message.c_str());
            return 1;
        };
        // rfind with position 0 is a prefix test: "data/sound/a.wav" passes, "sound/data/a.wav"
        // does not. An absolute path would replace the folder in "folder / effect.path", and ".."
        // could climb out of it. The ".." test matches anywhere, so "data/a..b.wav" is refused as
        // well.
        if (effect.path.rfind("data/", 0) != 0 || effect.path.find("..") != std::string::npos ||
            effect.path.find('\\') != std::string::npos)
            return fail("a sound's path must lie under data/ and use '/'");
        // Checked before rendering, so a second effect with the same path cannot overwrite the
        // first one's file.
        if (!written.insert(effect.path).second) return fail("\"" + effect.path + "\" is made twice");
        sound::RenderedEffect rendered;
        std::vector<uint8_t> file;
        if (!sound::RenderEffect(effect, *synth, sound::EffectLevels{}, &rendered, &error) ||
            !sound::EncodeForPath(effect.path, rendered.samples, 1, kRate, &file, &error))
            return fail(error);
        if (!WriteFile(folder / effect.path, file)) return fail("cannot write " + (folder / effect.path).string());
    }
    // Files the last run made that this one did not.
    std::string previous;
    // On a first run there is no list yet, and nothing is removed.
    if (ReadFile(list, &previous)) {
        size_t from = 0;
        // Takes the text between newlines. For "data/a.wav\ndata/b.wav\n" at is 10, then 21, and
        // the search from 22 ends the loop. Text after the last newline is ignored, so each name
        // in the list has to end with one.
        for (size_t at; (at = previous.find('\n', from)) != std::string::npos; from = at + 1) {
            const std::string path = previous.substr(from, at - from);
            std::error_code ec;
            // Names made again in this run are kept. Passing an error code keeps a failed removal
            // from throwing, so it does not stop the run.
            if (!path.empty() && !written.count(path) && path.rfind("data/", 0) == 0 && path.find("..") == std::string::npos)
                fs::remove(folder / path, ec);
        }
    }
    // The set is sorted, so the same effects give the same list whatever their order in the
    // description. Each name ends with the newline that the loop above looks for in the next run.
    std::string names;
    for (const std::string& path : written) names += path + "\n";
    // Written last: a run that ended early through fail leaves the previous list in place.
    if (!WriteFile(list, std::vector<uint8_t>(names.begin(), names.end()))) {
        std::fprintf(stderr, "vorn_sound: cannot write %s\n", list.c_str());
        return 1;
    }
    std::printf("vorn_sound: %s: %zu effects in %.1f s\n", fs::path(sourcePath).filename().c_str(), effects.size(),
                Seconds(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name, and copes with an argc of 0, where there is none to skip.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The argument count must match exactly. The exit code is 0 on success, 1 when the work fails
    // and 2 when the command line fits neither form.
    if (args.size() == 5 && args[0] == "--soundfont" && args[2] == "music") return Music(args[1], args[3], args[4]);
    if (args.size() == 6 && args[0] == "--soundfont" && args[2] == "effects")
        return Effects(args[1], args[3], args[4], args[5]);
    std::fprintf(stderr,
                 "usage: vorn_sound --soundfont FILE music SCORE.mid OUT\n"
                 "       vorn_sound --soundfont FILE effects DESCRIPTION.sounds FOLDER LIST\n");
    return 2;
}
