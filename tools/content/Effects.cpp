/*
 * Compiles text descriptions of particle emitters into binary effect files and adds them to the
 * built set. BuildEffects splits each source into lines and tokens; a lone "emitter" starts a new
 * record, and ReadField stores each other line in the latest record. Numbers does the strict
 * number parsing beneath ReadField. Helpers hand back a bare message, to which BuildEffects adds
 * the file and line. The first error ends the whole step, and a file's records are written out
 * only after its last line has been read.
 */
#include "tools/content/Effects.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gui/particles/CEmmiterRecord.h"
#include "tools/content/SourceLines.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// Succeeds only when exactly count tokens follow position from and each is a number to its last
// character: "1.5x" fails because stof stops after three characters, while text with no number, or
// one out of range, makes it throw. On failure out may hold some values, so callers use it only on
// success.
bool Numbers(const std::vector<std::string>& tokens, size_t from, size_t count, std::vector<float>* out) {
    if (tokens.size() != from + count) return false;
    out->clear();
    for (size_t i = from; i < tokens.size(); ++i) {
        size_t used = 0;
        try {
            out->push_back(std::stof(tokens[i], &used));
        } catch (...) {
            return false;
        }
        if (used != tokens[i].size()) return false;
    }
    return true;
}

bool ReadField(const std::vector<std::string>& t, CEmmiterRecord* r, std::string* message) {
    static const std::map<std::string, uint32_t> kFlags = {
        {"rotate", kParticleRotate},       {"scale", kParticleScale},         {"additive", kParticleAdditive},
        {"to_centre", kParticleToCentre}, {"from_centre", kParticleFromCentre}};
    static const std::map<std::string, int32_t> kKinds = {
        {"point", kShapePoint},    {"line", kShapeLine},         {"box", kShapeBox},
        {"parallelogram", kShapeParallelogram}, {"ring", kShapeEllipseRing}, {"ring_range", kShapeRingRange}};
    const std::string& name = t[0];
    std::vector<float> v;
    // Writes the field only when the line holds exactly one number, so a bad line leaves the
    // record's value alone.
    auto one = [&](float* field) {
        if (!Numbers(t, 1, 1, &v)) return false;
        *field = v[0];
        return true;
    };
    if (name == "flags") {
        for (size_t i = 1; i < t.size(); ++i) {
            auto it = kFlags.find(t[i]);
            if (it == kFlags.end()) return *message = "unknown flag \"" + t[i] + "\"", false;
            // Flags are added to those already set, so several flags lines in one emitter combine.
            // A line with no names is valid and changes nothing.
            r->flags |= it->second;
        }
        return true;
    }
    // The comma expression stores the usage text and yields false, so it runs only when one() has
    // failed.
    if (name == "particle_life") return one(&r->particleLife) || (*message = "particle_life SECONDS", false);
    if (name == "drag") return one(&r->drag) || (*message = "drag FACTOR", false);
    if (name == "middle") return one(&r->middlePoint) || (*message = "middle FRACTION", false);
    if (name == "emitter_life") return one(&r->emitterLife) || (*message = "emitter_life SECONDS", false);
    if (name == "delay") return one(&r->startDelay) || (*message = "delay SECONDS", false);
    if (name == "repeats" || name == "rate") {
        float value = 0;
        // A value that changes on the way through int32_t is not whole: 2.5 becomes 2 and is
        // refused, while "3.0" passes as 3.
        if (!one(&value) || value != float(int32_t(value))) return *message = name + " takes a whole number", false;
        (name == "rate" ? r->rate : r->repeats) = int32_t(value);
        return true;
    }
    if (name == "acceleration") {
        if (!Numbers(t, 1, 2, &v)) return *message = "acceleration X Y", false;
        r->accelerationX = v[0];
        r->accelerationY = v[1];
        return true;
    }
    if (name == "start" || name == "middle_state" || name == "end") {
        if (!Numbers(t, 1, 6, &v)) return *message = name + " SCALE ANGLE RED GREEN BLUE ALPHA", false;
        CEmmiterState& s = name == "start" ? r->start : name == "end" ? r->end : r->middle;
        s = {v[0], v[1], v[2], v[3], v[4], v[5]};
        return true;
    }
    if (name == "position" || name == "velocity") {
        auto kind = t.size() > 1 ? kKinds.find(t[1]) : kKinds.end();
        // The count passed to Numbers is simply what remains, so that call checks spelling only;
        // the size tests keep it between two and ten numbers. "position box 1 2 3" has five tokens
        // and gives three.
        if (kind == kKinds.end() || t.size() < 4 || !Numbers(t, 2, t.size() - 2, &v) || v.size() > 10)
            return *message = name + " KIND X Y [up to eight more numbers]", false;
        // Missing numbers become zero, so a second position line replaces the whole shape and
        // keeps nothing of the first.
        v.resize(10, 0.0f);
        CEmmiterShape& s = name == "position" ? r->positionShape : r->velocityShape;
        s = {kind->second, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
        return true;
    }
    if (name == "image") {
        if (t.size() != 2 || t[1].size() >= kEmmiterImageNameSize) return *message = "image PATH (under 128 bytes)", false;
        r->imageName = t[1];
        return true;
    }
    *message = "unknown field \"" + name + "\"";
    return false;
}

}  // namespace

bool BuildEffects(const fs::path& root, BuiltSet* files, SourceError* error) {
    std::vector<fs::path> sources;
    std::error_code ec;
    // No effects folder means no sources, and the step succeeds. Subfolders are not searched.
    if (fs::is_directory(root / "effects", ec))
        for (const auto& entry : fs::directory_iterator(root / "effects", ec))
            if (entry.path().extension() == ".effect") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    for (const fs::path& file : sources) {
        const std::string name = file.lexically_relative(root).generic_string();
        std::string text;
        if (!ReadWholeFile(file.string(), &text)) return *error = SourceError{name, 0, "cannot be read"}, false;
        std::vector<SourceLine> lines;
        int errorLine = 0;
        std::string message;
        if (!ReadSourceLines(text, &lines, &errorLine, &message)) return *error = SourceError{name, errorLine, message}, false;
        std::vector<CEmmiterRecord> records;
        for (const SourceLine& line : lines) {
            auto tokens = SplitTokens(line.text, &message);
            if (!tokens || tokens->empty()) return *error = SourceError{name, line.number, message}, false;
            // "emitter" with anything after it is not a start line; it falls through and is
            // reported as a misplaced or unknown field.
            if ((*tokens)[0] == "emitter" && tokens->size() == 1) {
                records.emplace_back();
                continue;
            }
            if (records.empty()) return *error = SourceError{name, line.number, "a field before the first emitter"}, false;
            if (!ReadField(*tokens, &records.back(), &message)) return *error = SourceError{name, line.number, message}, false;
        }
        if (records.empty()) return *error = SourceError{name, 0, "no emitter"}, false;
        BuiltFile out;
        out.source = name;
        out.bytes = WriteEffectFile(records);
        const std::string path = "data/effect/" + file.stem().string() + ".eff";
        // The source's base name picks the output: effects/spark.effect becomes
        // data/effect/spark.eff. An entry already there is kept and reported.
        auto [it, added] = files->emplace(path, std::move(out));
        if (!added) return *error = SourceError{name, 0, "\"" + path + "\" is already made from " + it->second.source}, false;
    }
    return true;
}

}  // namespace content
