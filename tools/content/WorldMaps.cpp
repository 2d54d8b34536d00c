/*
 * Turns each .world source into as many as five map and layer texts and adds them to the build's
 * file set. BuildWorldMaps takes the sources in sorted order and hands each to CompileWorldSource,
 * which feeds its lines one by one to a Compiler. The Compiler carries the current file kind, the
 * anims defined so far and the section names used, so a "file" line must precede sections and an
 * anim must precede the objects or tiles that use it. Sections and keys are written through
 * OpenSection and Write, which hold the checks. The first failure fills the SourceError and ends
 * the build.
 */
#include "tools/content/WorldMaps.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "tools/content/SourceLines.h"

namespace fs = std::filesystem;

namespace content {
namespace {

// These words serve both as the argument of a "file" line and as the extension of the output file.
const char* const kFileKinds[] = {"map", "bk0", "bk1", "obj", "frt"};

struct KeyValue {
    std::string key;
    std::string value;
};

// State for one source. outputs and error are borrowed and must be set before the first call of
// Line.
struct Compiler {
    std::string source;
    std::map<std::string, std::string>* outputs = nullptr;
    std::map<std::string, std::vector<KeyValue>> anims;
    // Names are unique within a kind, not within the source: [a] may stand in both obj and frt.
    // Returning to a kind with a second "file" line does not reset its names.
    std::map<std::string, std::set<std::string>> sections;  // per output kind
    std::string kind;
    SourceError* error = nullptr;

    // Returns false every time, so a caller can report and leave in one statement.
    bool Fail(int line, const std::string& message) {
        *error = SourceError{source, line, message};
        return false;
    }

    // Looks at characters, not at form: "-12.5" passes and so does "1-2", while a value with a
    // letter in it does not.
    bool IsNumberText(const std::string& value) const {
        if (value.empty()) return false;
        return std::all_of(value.begin(), value.end(),
                           [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+'; });
    }

    // The length limit applies to number-like values alone: "-1234.5678" has 10 characters and
    // passes, one more digit fails. Longer names and paths are accepted.
    bool CheckValue(int line, const KeyValue& kv) {
        if (kv.value.find('[') != std::string::npos || kv.value.find(']') != std::string::npos)
            return Fail(line, "a value may not hold '[' or ']': " + kv.key);
        if (IsNumberText(kv.value) && kv.value.size() > 10)
            return Fail(line, "a number longer than 10 characters is read as missing: " + kv.key);
        return true;
    }

    // The kind must be known first, since it selects both the set of used names and the text that
    // is appended to.
    bool OpenSection(int line, const std::string& name) {
        if (kind.empty()) return Fail(line, "a section before the first \"file\" line");
        if (name.empty()) return Fail(line, "an empty section name");
        if (kind != "map" && name == "default")
            return Fail(line, "a layer file may not hold a [default] section (it would become an object)");
        if (!sections[kind].insert(name).second) return Fail(line, "the section [" + name + "] is there twice");
        (*outputs)[kind] += "[" + name + "]\n";
        return true;
    }

    bool Write(int line, const KeyValue& kv) {
        if (!CheckValue(line, kv)) return false;
        (*outputs)[kind] += kv.key + "=" + kv.value + "\n";
        return true;
    }

    // Splits at the first '=', so a value may be empty or hold further '=' signs, but a key may
    // not be empty.
    bool ParsePairs(int line, const std::vector<std::string>& tokens, size_t first, std::vector<KeyValue>* pairs) {
        for (size_t i = first; i < tokens.size(); ++i) {
            const size_t eq = tokens[i].find('=');
            if (eq == std::string::npos || eq == 0) return Fail(line, "expected key=value: \"" + tokens[i] + "\"");
            pairs->push_back({tokens[i].substr(0, eq), tokens[i].substr(eq + 1)});
        }
        return true;
    }

    // Default stream format: six significant digits and no trailing zeros, so 420 gives "420" and
    // 1234.567 gives "1234.57".
    static std::string Number(float value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    // Keys are written in the order given, with an anim's keys put in at the place where anim=
    // stands. Keys inside the set are written as they are, without expanding anim or at again.
    bool WriteObject(int line, const std::string& name, const std::vector<KeyValue>& pairs) {
        if (!OpenSection(line, name)) return false;
        for (const KeyValue& kv : pairs) {
            if (kv.key == "anim") {
                auto it = anims.find(kv.value);
                if (it == anims.end()) return Fail(line, "no anim named \"" + kv.value + "\"");
                for (const KeyValue& a : it->second)
                    if (!Write(line, a)) return false;
            } else if (kv.key == "at") {
                // "-200,420" is read as x = -200 and y = 420 and written as x=500 and y=420; only
                // x is shifted.
                float x = 0, y = 0;
                char comma = 0;
                std::istringstream in(kv.value);
                if (!(in >> x >> comma >> y) || comma != ',') return Fail(line, "at= takes X,Y");
                if (!Write(line, {"x", Number(x + 700.0f)}) || !Write(line, {"y", Number(y)})) return false;
            } else if (!Write(line, kv)) {
                return false;
            }
        }
        return true;
    }

    // The text must not be empty, because front() is read before any other test. The directive
    // words are tried first and plain key=value last, so "file=abc" is a single token and ends up
    // as an ordinary key.
    bool Line(const SourceLine& line) {
        const std::string& text = line.text;
        if (text.front() == '[') {
            // A lone "[" fails here; "[]" passes and is refused by OpenSection for its empty name.
            if (text.back() != ']') return Fail(line.number, "a section line must end with ']'");
            return OpenSection(line.number, text.substr(1, text.size() - 2));
        }
        std::string message;
        auto tokens = SplitTokens(text, &message);
        if (!tokens || tokens->empty()) return Fail(line.number, message);
        const std::string& word = (*tokens)[0];
        if (word == "file" && tokens->size() == 2) {
            const std::string& k = (*tokens)[1];
            if (std::find(std::begin(kFileKinds), std::end(kFileKinds), k) == std::end(kFileKinds))
                return Fail(line.number, "unknown file kind \"" + k + "\"");
            // Indexing creates the entry, so a kind with nothing below its line still yields an
            // empty file. Naming a kind again continues its text.
            kind = k;
            (*outputs)[kind];
            return true;
        }
        // Needs no "file" line before it: anims belong to the whole source and can be used under
        // every kind.
        if (word == "anim" && tokens->size() >= 2) {
            std::vector<KeyValue> pairs;
            if (!ParsePairs(line.number, *tokens, 2, &pairs)) return false;
            if (!anims.emplace((*tokens)[1], pairs).second) return Fail(line.number, "anim named twice");
            return true;
        }
        if (word == "object" && tokens->size() >= 2) {
            std::vector<KeyValue> pairs;
            if (!ParsePairs(line.number, *tokens, 2, &pairs)) return false;
            return WriteObject(line.number, (*tokens)[1], pairs);
        }
        // Nine tokens: the word, the name, the anim, then x, y, the two steps, columns and rows.
        // Another count falls through to the tests below.
        if (word == "tiles" && tokens->size() == 9) {
            float v[6];
            for (int i = 0; i < 6; ++i) {
                std::istringstream in((*tokens)[3 + i]);
                if (!(in >> v[i])) return Fail(line.number, "tiles takes numbers after its name and anim");
            }
            // Fractions are cut off, so 4.9 columns count as 4 and 0.5 as 0, which is refused.
            const int columns = int(v[4]), rows = int(v[5]);
            if (columns < 1 || rows < 1 || columns > 100 || rows > 100) return Fail(line.number, "1 to 100 tiles a side");
            for (int r = 0; r < rows; ++r) {
                // With "tiles floor floor_tile -700 0 350 350 4 3", column 1 of row 2 becomes
                // floor_1_2 at -350,700, and WriteObject stores x=350 and y=700. The whole line
                // makes 12 sections.
                for (int c = 0; c < columns; ++c) {
                    const std::string name = (*tokens)[1] + "_" + std::to_string(c) + "_" + std::to_string(r);
                    const std::string at = Number(v[0] + float(c) * v[2]) + "," + Number(v[1] + float(r) * v[3]);
                    if (!WriteObject(line.number, name, {{"type", "base"}, {"at", at}, {"anim", (*tokens)[2]}}))
                        return false;
                }
            }
            return true;
        }
        // Copies from the raw line rather than the tokens, so spaces within the value survive.
        const size_t eq = text.find('=');
        if (eq != std::string::npos && eq > 0 && tokens->size() >= 1) {
            if (kind.empty()) return Fail(line.number, "a key before the first \"file\" line");
            return Write(line.number, {text.substr(0, eq), text.substr(eq + 1)});
        }
        return Fail(line.number, "cannot read \"" + text + "\"");
    }
};

}  // namespace

// outputs is not cleared here and the final test for "map" looks straight at it, so pass an empty
// map. After a failure it may hold partial text.
bool CompileWorldSource(const std::string& text, const std::string& sourceName,
                        std::map<std::string, std::string>* outputs, SourceError* error) {
    std::vector<SourceLine> lines;
    int errorLine = 0;
    std::string message;
    if (!ReadSourceLines(text, &lines, &errorLine, &message)) {
        *error = SourceError{sourceName, errorLine, message};
        return false;
    }
    Compiler compiler;
    compiler.source = sourceName;
    compiler.outputs = outputs;
    compiler.error = error;
    for (const SourceLine& line : lines) {
        if (!compiler.Line(line)) return false;
    }
    if (!outputs->contains("map")) {
        *error = SourceError{sourceName, 0, "no \"file map\" part"};
        return false;
    }
    return true;
}

bool BuildWorldMaps(const std::string& contentFolder, BuiltSet* files, SourceError* error) {
    const fs::path folder = fs::path(contentFolder) / "world";
    std::error_code ec;
    // A content folder without a world folder is not an error; it adds nothing.
    if (!fs::is_directory(folder, ec)) return true;
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".world") sources.push_back(entry.path());
    // Directory order is unspecified. Sorting makes the order of work, and so the error reported
    // first, the same on each run.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& file : sources) {
        const std::string name = "world/" + file.filename().string();
        std::string text;
        if (!ReadWholeFile(file.string(), &text)) return *error = SourceError{name, 0, "cannot be read"}, false;
        std::map<std::string, std::string> outputs;
        if (!CompileWorldSource(text, name, &outputs, error)) return false;
        for (const auto& [kind, body] : outputs) {
            // world/town.world with kind obj becomes data/maps/town.obj.
            const std::string path = "data/maps/" + file.stem().string() + "." + kind;
            BuiltFile out;
            out.source = name;
            out.bytes.assign(body.begin(), body.end());
            // emplace never replaces an entry, so a path already in the set is reported instead of
            // overwritten. Files added before a failure stay in the set.
            if (!files->emplace(path, std::move(out)).second)
                return *error = SourceError{name, 0, "\"" + path + "\" is already made elsewhere"}, false;
        }
    }
    return true;
}

}  // namespace content
