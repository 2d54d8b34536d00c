// Reading picture descriptions.
#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "tools/content/Pictures.h"
#include "tools/content/SourceLines.h"

namespace content {
namespace {

// The alpha is in the top byte, as the painter expects. "none" has alpha 0, which FillShape takes
// as no outline or no fill.
struct NamedColour {
    const char* name;
    uint32_t argb;
};

constexpr NamedColour kColours[] = {
    {"white", 0xFFFFFFFF}, {"black", 0xFF000000}, {"red", 0xFFD83A3A},    {"green", 0xFF3AAA4A},
    {"blue", 0xFF3A6AD8},  {"yellow", 0xFFF2D03A}, {"orange", 0xFFF08A2A}, {"purple", 0xFF8A4AC8},
    {"brown", 0xFF8A5A32}, {"grey", 0xFF8A8A8A},  {"gray", 0xFF8A8A8A},   {"pink", 0xFFF08AB8},
    {"cyan", 0xFF3AC8D8},  {"navy", 0xFF1C2C5C},  {"none", 0x00000000},
};

// A cursor over the words of one line. The readers take their words through Next, which gives an
// empty string past the end, so a missing word fails as a malformed one and the callers need no
// check of their own. Peek has no such guard and must follow a check of AtEnd.
class LineParser {
public:
    LineParser(std::vector<std::string> tokens, size_t start) : mTokens(std::move(tokens)), mPos(start) {}

    bool AtEnd() const { return mPos >= mTokens.size(); }
    const std::string& Peek() const { return mTokens[mPos]; }
    std::string Next() { return AtEnd() ? std::string() : mTokens[mPos++]; }

    bool Int(int* value, std::string* message) {
        const std::string t = Next();
        const auto r = std::from_chars(t.data(), t.data() + t.size(), *value);
        // The whole word must be used up, so "12px" is refused, as is a number too large for an
        // int. A leading '-' is read, a '+' is not.
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
            *message = "expected a whole number, found \"" + t + "\"";
            return false;
        }
        return true;
    }
    // Three forms: "50%" is a share of the cell, "-10" counts from the far edge and anything else
    // from the near one. The far-edge value stays negative, because Cell::Resolve adds it to the
    // extent; "-0" is therefore the far edge itself.
    bool CoordValue(Coord* c, std::string* message) {
        std::string t = Next();
        c->percent = !t.empty() && t.back() == '%';
        if (c->percent) t.pop_back();
        c->fromFarEdge = !c->percent && !t.empty() && t[0] == '-';
        const char* b = t.data();
        // from_chars does not take a '+', so it is stepped over.
        if (!t.empty() && *b == '+') ++b;
        const auto r = std::from_chars(b, t.data() + t.size(), c->value);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
            *message = "expected a coordinate (pixels, -pixels from the far edge, or N%)";
            return false;
        }
        return true;
    }
    // The order is left, top, right, bottom: the painter resolves entries 0 and 2 against the
    // width, 1 and 3 against the height. PlaceStep relies on the same order.
    bool Box(Coord box[4], std::string* message) {
        for (int i = 0; i < 4; ++i) {
            if (!CoordValue(&box[i], message)) return false;
        }
        return true;
    }
    bool Colour(uint32_t* argb, std::string* message) {
        const std::string t = Next();
        for (const NamedColour& c : kColours) {
            if (t == c.name) {
                *argb = c.argb;
                return true;
            }
        }
        // Seven or nine characters mean six or eight digits, so the number fits 32 bits. Names are
        // compared exactly, so "White" is not found.
        if ((t.size() == 7 || t.size() == 9) && t[0] == '#') {
            uint32_t v = 0;
            const auto r = std::from_chars(t.data() + 1, t.data() + t.size(), v, 16);
            if (r.ec == std::errc() && r.ptr == t.data() + t.size()) {
                *argb = t.size() == 7 ? (0xFF000000u | v) : ((v & 0xFF) << 24 | v >> 8);
                return true;
            }
        }
        *message = "expected a colour (#rrggbb, #rrggbbaa or a name such as white), found \"" + t + "\"";
        return false;
    }

private:
    std::vector<std::string> mTokens;
    size_t mPos;
};

// Checks the form but no range: zero and negative numbers pass, so the caller must test the limits
// before dividing by them.
bool ParseSize(const std::string& text, int* a, int* b) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const char* s = text.data();
    const auto r1 = std::from_chars(s, s + x, *a);
    const auto r2 = std::from_chars(s + x + 1, s + text.size(), *b);
    return r1.ec == std::errc() && r1.ptr == s + x && r2.ec == std::errc() && r2.ptr == s + text.size();
}

// The style words after a shape's box.
bool ParseStyle(LineParser& p, DrawStep* step, std::string* message) {
    // Reads to the end of the line in any order of words; a repeated word replaces the earlier
    // value.
    while (!p.AtEnd()) {
        const std::string word = p.Next();
        if (word == "fill") {
            if (!p.Colour(&step->fill, message)) return false;
        } else if (word == "outline") {
            if (!p.Colour(&step->outline, message)) return false;
            // The width after an outline colour is optional, so the next word is looked at without
            // taking it: in "outline black 3" the 3 is the width, in "outline black fill red" the
            // word "fill" is left for the loop.
            if (!p.AtEnd() && !p.Peek().empty() && std::isdigit(static_cast<unsigned char>(p.Peek()[0]))) {
                if (!p.Int(&step->outlineWidth, message)) return false;
            }
        } else if (word == "shade") {
            if (!p.Int(&step->shade, message)) return false;
        } else if (word == "radius" && step->kind == DrawStep::kRoundRect) {
            if (!p.Int(&step->radius, message)) return false;
        } else {
            *message = "unknown word \"" + word + "\" (fill, outline, shade" +
                       (step->kind == DrawStep::kRoundRect ? ", radius" : "") + ")";
            return false;
        }
    }
    // Tested once after the loop, so values that came with the step are covered as well as those
    // read here. The shade is a percentage for Shaded, where 100 reaches white and -100 black.
    if (step->outlineWidth < 0 || step->outlineWidth > 64 || step->radius < 0 || step->shade < -100 ||
        step->shade > 100) {
        *message = "outline width 0-64, radius not negative, shade -100 to 100";
        return false;
    }
    return true;
}

bool ParseLabel(LineParser& p, DrawStep* step, std::string* message) {
    if (p.AtEnd()) {
        *message = "a label needs its text";
        return false;
    }
    // The first word is the text whatever it says, so a label may read "in" or "bold". White is
    // set before the loop, so a "color" word can replace it.
    step->text = p.Next();
    step->fill = 0xFFFFFFFF;
    while (!p.AtEnd()) {
        const std::string word = p.Next();
        if (word == "in") {
            if (!p.Box(step->box, message)) return false;
            step->hasBox = true;
        } else if (word == "font") {
            step->font = p.Next();
        } else if (word == "size") {
            if (!p.Int(&step->size, message)) return false;
        } else if (word == "bold") {
            step->bold = true;
        } else if (word == "color") {
            if (!p.Colour(&step->fill, message)) return false;
        } else if (word == "outline") {
            if (!p.Colour(&step->outline, message)) return false;
        } else {
            *message = "unknown word \"" + word + "\" (in, font, size, bold, color, outline)";
            return false;
        }
    }
    // PlaceStep holds scaled labels to the same limits; change the two together.
    if (step->size < 4 || step->size > 200) {
        *message = "a label size is 4 to 200 points";
        return false;
    }
    return true;
}

// Reads one line after its blocks are resolved. The first words choose the cells, the next one the
// kind, and the rest goes to the parser of that kind. "each" leaves step->cell untouched, and
// PaintPicture draws a step with cell 0 in all cells.
bool ParseStep(const std::vector<std::string>& tokens, DrawStep* step, std::string* message) {
    size_t at = 0;
    if (tokens[0] == "each") {
        at = 1;
    } else if (tokens[0] == "cell" && tokens.size() > 1) {
        const auto r = std::from_chars(tokens[1].data(), tokens[1].data() + tokens[1].size(), step->cell);
        // Only the lower limit can be tested here, as the number of cells belongs to the picture;
        // ParsePictures tests the upper one.
        if (r.ec != std::errc() || r.ptr != tokens[1].data() + tokens[1].size() || step->cell < 1) {
            *message = "\"cell N\" numbers cells from 1";
            return false;
        }
        at = 2;
    } else {
        *message = "a drawing line begins with \"each\" or \"cell N\"";
        return false;
    }
    if (at >= tokens.size()) {
        *message = "what to draw is missing";
        return false;
    }
    LineParser p(tokens, at + 1);
    const std::string& what = tokens[at];
    if (what == "fill") {
        step->kind = DrawStep::kFill;
        if (!p.Colour(&step->fill, message)) return false;
    } else if (what == "rect" || what == "roundrect" || what == "ellipse") {
        step->kind = what == "rect" ? DrawStep::kRect : what == "ellipse" ? DrawStep::kEllipse : DrawStep::kRoundRect;
        if (!p.Box(step->box, message) || !ParseStyle(p, step, message)) return false;
        step->hasBox = true;
    } else if (what == "line") {
        step->kind = DrawStep::kLine;
        // A line keeps its colour in fill and its width in outlineWidth, which is where the
        // painter looks for them. It has no outline of its own.
        step->fill = 0xFF000000;
        if (!p.Box(step->box, message)) return false;
        step->hasBox = true;
        while (!p.AtEnd()) {
            const std::string word = p.Next();
            if (word == "color") {
                if (!p.Colour(&step->fill, message)) return false;
            } else if (word == "width") {
                if (!p.Int(&step->outlineWidth, message)) return false;
            } else {
                *message = "unknown word \"" + word + "\" (color, width)";
                return false;
            }
        }
        if (step->outlineWidth < 1 || step->outlineWidth > 64) {
            *message = "a line width is 1 to 64";
            return false;
        }
    } else if (what == "label") {
        step->kind = DrawStep::kLabel;
        if (!ParseLabel(p, step, message)) return false;
    } else {
        *message = "unknown drawing \"" + what + "\" (fill, rect, roundrect, ellipse, line, label)";
        return false;
    }
    // The other kinds read up to the end of the line, so this catches extra words after a plain
    // fill: "each fill red blue" stops at "blue".
    if (!p.AtEnd()) {
        *message = "unexpected \"" + p.Peek() + "\"";
        return false;
    }
    return true;
}


// A named block of source lines: "define NAME [VAR=VALUE ...]" and the lines indented under
// it, dedented. Its "$VAR" words are replaced where it is used.
struct Macro {
    // The same lines serve two uses. "expand" replaces variables in this text and splits it
    // afterwards, so a value may turn into several words; "use" takes the ready words below, where
    // a value remains one word. Both lists must keep the same length and order.
    std::vector<SourceLine> body;
    // The body lines split into words once (none for a line that does not split), for "use".
    std::vector<std::optional<std::vector<std::string>>> words;
    // Kept in the order written. They are laid over the values of the place of use, then the
    // values given there are laid over them.
    std::vector<std::pair<std::string, std::string>> defaults;
};
using Macros = std::map<std::string, Macro>;
using Variables = std::vector<std::pair<std::string, std::string>>;

// Also ends blocks that use themselves, which would otherwise recurse without end. ExpandLines and
// ParseDrawing count their depth separately, both from 0.
constexpr int kMaxMacroDepth = 16;
// Blocks that use blocks many times over could grow without end: a file gives at most this many
// lines and drawing steps after the expansions.
constexpr size_t kMaxExpandedItems = 100000;

// Replaces in place or appends, so a name occurs once and the last value given wins. The order of
// the callers' calls therefore decides which value takes precedence.
void SetVariable(Variables* vars, const std::string& name, const std::string& value) {
    for (auto& [n, v] : *vars) {
        if (n == name) {
            v = value;
            return;
        }
    }
    vars->emplace_back(name, value);
}

bool IsVariableChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with every "$NAME" replaced by its value; false naming an unknown one.
bool Substitute(const std::string& text, const Variables& vars, std::string* out, std::string* message) {
    // Takes the longest run of letters, digits and '_' as the name: with x=5, "$x-1" gives "5-1",
    // while "$x1" asks for a variable x1. A lone '$' has an empty name and normally fails.
    // Inserted values are not searched for further variables, so a value cannot make this loop run
    // on.
    out->clear();
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '$') {
            out->push_back(text[i++]);
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && IsVariableChar(text[end])) ++end;
        const std::string name = text.substr(i + 1, end - i - 1);
        const auto it = std::find_if(vars.begin(), vars.end(), [&](const auto& v) { return v.first == name; });
        if (it == vars.end()) {
            *message = "no value for \"$" + name + "\"";
            return false;
        }
        out->append(it->second);
        i = end;
    }
    return true;
}

// Reads "NAME=VALUE" words from tokens[from...] into vars; false at another word.
bool ReadAssignments(const std::vector<std::string>& tokens, size_t from, Variables* vars, std::string* message) {
    for (size_t i = from; i < tokens.size(); ++i) {
        // Split at the first '=', so "a=b=c" gives a the value "b=c". An empty value is accepted,
        // an empty name is not.
        const size_t eq = tokens[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            *message = "expected NAME=VALUE, found \"" + tokens[i] + "\"";
            return false;
        }
        SetVariable(vars, tokens[i].substr(0, eq), tokens[i].substr(eq + 1));
    }
    return true;
}

// The macro's variables: its defaults, then the given values.
bool MacroVariables(const Macro& macro, const std::vector<std::string>& tokens, size_t from, Variables* vars,
                    std::string* message) {
    // The variables passed in already hold the values of the surrounding lines, so a default hides
    // a "set" value of the same name, and a value given on the line hides both.
    for (const auto& [name, value] : macro.defaults) SetVariable(vars, name, value);
    return ReadAssignments(tokens, from, vars, message);
}

// A source line after the expansions, with the values its blocks see.
struct ExpandedLine {
    SourceLine line;
    // Shared by the lines that see the same values. The set is const: a later "set" line makes a
    // new one, and lines already put out keep the old.
    std::shared_ptr<const Variables> vars;
};

// Collects the "define" blocks, keeps the "set" values and replaces every "expand NAME
// VAR=VALUE ..." line with the macro's lines, recursively.
bool ExpandLines(const std::vector<SourceLine>& in, Macros* macros, Variables current, int depth,
                 std::vector<ExpandedLine>* out, SourceError* error, const std::string& fileName) {
    // The variables come by value, so a "set" inside an expanded block ends with that block. The
    // macros come by pointer, so a "define" inside it stays known afterwards.
    if (depth > kMaxMacroDepth) {
        *error = SourceError{fileName, in.empty() ? 0 : in[0].number, "expansions nest too deep"};
        return false;
    }
    // Tested before the lines are handled, with the incoming ones counted in, so the output cannot
    // grow far past the limit before the next call notices.
    if (out->size() + in.size() > kMaxExpandedItems) {
        *error = SourceError{fileName, in.empty() ? 0 : in[0].number, "the expansions give too many lines"};
        return false;
    }
    std::string message;
    auto values = std::make_shared<const Variables>(current);
    for (size_t i = 0; i < in.size(); ++i) {
        const SourceLine& line = in[i];
        auto fail = [&](const std::string& m) {
            *error = SourceError{fileName, line.number, m};
            return false;
        };
        // Indented lines are drawing lines and pass through unread, along with the values in force
        // here. Directives are recognised at indent 0 alone.
        if (line.indent != 0) {
            out->push_back({line, values});
            continue;
        }
        const std::optional<std::vector<std::string>> tokens = SplitTokens(line.text, &message);
        if (!tokens) return fail(message);
        const std::vector<std::string>& t = *tokens;
        if (t[0] == "set") {
            if (!ReadAssignments(t, 1, &current, &message)) return fail(message);
            // A fresh copy, because lines already in the output still point to the old one.
            values = std::make_shared<const Variables>(current);
            continue;
        }
        if (t[0] == "define") {
            if (t.size() < 2) return fail("expected \"define NAME [VAR=VALUE ...]\"");
            Macro macro;
            if (!ReadAssignments(t, 2, &macro.defaults, &message)) return fail(message);
            size_t base = 0;
            // The inner loop moves i on, so the block's lines are not handled again as ordinary
            // lines.
            while (i + 1 < in.size() && in[i + 1].indent > 0) {
                const SourceLine& body = in[++i];
                // 0 means that no line has been seen yet, which works because block lines have an
                // indent above 0. The smallest indent wins: 4, 8, 4 become 0, 4, 0, so picture
                // lines and the drawing lines under them keep their relation.
                if (base == 0 || body.indent < base) base = body.indent;
                macro.body.push_back(body);
            }
            for (SourceLine& body : macro.body) {
                body.indent -= std::min(body.indent, base);
                // A line that does not split is no mistake yet, as "expand" may still complete it
                // by its values. ParseDrawing reports it if the block is used as a shape.
                macro.words.push_back(SplitTokens(body.text, &message));
            }
            if (!macros->emplace(t[1], std::move(macro)).second) return fail("\"" + t[1] + "\" is defined twice");
            continue;
        }
        if (t[0] == "expand") {
            if (t.size() < 2) return fail("expected \"expand NAME [VAR=VALUE ...]\"");
            const auto it = macros->find(t[1]);
            if (it == macros->end()) return fail("no \"define " + t[1] + "\" above");
            // Starts from the values at this line, so a block can read "set" values that it does
            // not name itself.
            Variables vars = current;
            if (!MacroVariables(it->second, t, 2, &vars, &message)) return fail(message);
            // A copy, so the stored block keeps its variables for the next expansion. The lines
            // keep their numbers from the definition, and the message below adds the line of the
            // expansion.
            std::vector<SourceLine> body = it->second.body;
            for (SourceLine& b : body) {
                std::string text;
                if (!Substitute(b.text, vars, &text, &message)) {
                    *error = SourceError{fileName, b.number,
                                         message + " (expanded at line " + std::to_string(line.number) + ")"};
                    return false;
                }
                b.text = std::move(text);
            }
            // The block's lines are treated like top-level ones, so they may define, set and
            // expand in turn. They go to the same output, which keeps the order of the source and
            // lets the size limit count them all.
            if (!ExpandLines(body, macros, std::move(vars), depth + 1, out, error, fileName)) return false;
            continue;
        }
        out->push_back({line, values});
    }
    return true;
}

// Where a used shape goes: mirrored about x = mirrorWidth / 2 (when set), scaled, then moved.
struct Placement {
    float dx = 0, dy = 0, scale = 1;
    // Negative means no mirroring; 0 is a real value and mirrors about x = 0.
    float mirrorWidth = -1;
    // Mirroring comes before the scale, so the width is given in the block's own units. With
    // mirrorWidth 100, scale 2 and dx 10, an x of 30 becomes 70, then 140, then 150.
    float X(float x) const { return (mirrorWidth >= 0 ? mirrorWidth - x : x) * scale + dx; }
    float Y(float y) const { return y * scale + dy; }
};

// The lower limit keeps small shapes visible where needed: a line of width 3 at scale 0.1 rounds
// to 0 and is raised to 1, while an outline may vanish.
int Scaled(int value, float scale, int least) { return std::max(least, int(std::lround(float(value) * scale))); }

// Moves a step of a block to where the block is used: its pixel coordinates (percentages stay;
// a minus is a plain offset there) and its widths and sizes.
void PlaceStep(DrawStep* step, const Placement& at) {
    if (step->hasBox) {
        for (int i = 0; i < 4; ++i) {
            Coord& c = step->box[i];
            if (c.percent) continue;
            // Cleared because the value is now an offset from the cell's corner. If it stayed set,
            // the painter would add the cell's extent to it.
            c.fromFarEdge = false;
            c.value = i % 2 == 0 ? at.X(c.value) : at.Y(c.value);
        }
        // Mirroring turns the sides round: 10 and 30 under a width of 100 become 90 and 70, and a
        // box needs its left side first. A line is left alone, as swapping just the x values would
        // turn it into the other diagonal.
        if (at.mirrorWidth >= 0 && step->kind != DrawStep::kLine) std::swap(step->box[0], step->box[2]);
    }
    if (at.scale != 1) {
        step->outlineWidth = Scaled(step->outlineWidth, at.scale, step->kind == DrawStep::kLine ? 1 : 0);
        step->radius = Scaled(step->radius, at.scale, 0);
        if (step->kind == DrawStep::kLabel) step->size = std::clamp(Scaled(step->size, at.scale, 4), 4, 200);
    }
}

bool ParseFloatWord(const std::string& t, float* value) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), *value);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// A drawing line: a plain step, or "use NAME [at DX DY] [scale S] [mirror W] [VAR=VALUE ...]"
// that adds the shape's steps (on the same cells) placed so.
bool ParseDrawing(const std::vector<std::string>& tokens, const Macros& macros, const Variables& outer, int depth,
                  int lineNumber, std::vector<DrawStep>* steps, size_t* budget, std::string* message) {
    // The cell words take one place for "each" and two for "cell N". Any other beginning is also
    // sent on, and ParseStep reports it.
    const size_t at = tokens[0] == "each" ? 1 : 2;
    if (tokens.size() <= at || tokens[at] != "use") {
        // The budget is shared by all drawing lines of the file and counts plain steps, not the
        // blocks around them. Without it, blocks that use others several times could multiply
        // within the allowed depth.
        if (*budget == 0) {
            *message = "the blocks give too many drawing steps";
            return false;
        }
        --*budget;
        DrawStep step;
        step.line = lineNumber;
        if (!ParseStep(tokens, &step, message)) return false;
        steps->push_back(std::move(step));
        return true;
    }
    if (depth > kMaxMacroDepth) {
        *message = "shapes nest too deep";
        return false;
    }
    if (tokens.size() <= at + 1) {
        *message = "expected \"use NAME [at DX DY] [scale S] [mirror W] [VAR=VALUE ...]\"";
        return false;
    }
    const auto it = macros.find(tokens[at + 1]);
    if (it == macros.end()) {
        *message = "no \"define " + tokens[at + 1] + "\" above";
        return false;
    }
    Placement inner;
    Variables vars = outer;
    // Later values replace earlier ones: first those around the "use" line, then the block's
    // defaults, then those given on the line itself.
    for (const auto& [name, value] : it->second.defaults) SetVariable(&vars, name, value);
    for (size_t i = at + 2; i < tokens.size(); ++i) {
        const std::string& w = tokens[i];
        bool ok = true;
        // The placing words can stand in any order and mixed with assignments, since Placement
        // fixes the order of the arithmetic. A repeated one replaces the earlier value.
        if (w == "at") {
            ok = i + 2 < tokens.size() && ParseFloatWord(tokens[i + 1], &inner.dx) &&
                 ParseFloatWord(tokens[i + 2], &inner.dy);
            i += 2;
        } else if (w == "scale") {
            ok = i + 1 < tokens.size() && ParseFloatWord(tokens[i + 1], &inner.scale) && inner.scale > 0 &&
                 inner.scale <= 64;
            ++i;
        } else if (w == "mirror") {
            ok = i + 1 < tokens.size() && ParseFloatWord(tokens[i + 1], &inner.mirrorWidth) && inner.mirrorWidth >= 0;
            ++i;
        } else {
            // Any other word must be an assignment, so a misspelt placing word is refused here.
            const size_t eq = w.find('=');
            ok = eq != std::string::npos && eq > 0;
            if (ok) SetVariable(&vars, w.substr(0, eq), w.substr(eq + 1));
        }
        if (!ok) {
            *message = "after \"use NAME\": at DX DY, scale S (above 0), mirror W or VAR=VALUE; not \"" + w + "\"";
            return false;
        }
    }
    const Macro& macro = it->second;
    for (size_t n = 0; n < macro.body.size(); ++n) {
        const SourceLine& body = macro.body[n];
        // The words were dropped at the definition, so the line is split once more to get its
        // message; the result is false.
        if (!macro.words[n]) return static_cast<bool>(SplitTokens(body.text, message));
        // Each word's values replaced in place: a value is one word, blanks and all.
        std::vector<std::string> full(tokens.begin(), tokens.begin() + long(at));
        for (const std::string& word : *macro.words[n]) {
            full.emplace_back();
            if (word.find('$') == std::string::npos) {
                full.back() = word;
            } else if (!Substitute(word, vars, &full.back(), message)) {
                return false;
            }
        }
        // A list of its own, so that this block's placement touches only the steps just added.
        // Nested blocks have been placed by the inner call already, so the placements apply from
        // the innermost outwards.
        std::vector<DrawStep> added;
        // The line number passed down is that of the outermost "use", so errors point to the place
        // of use. The block's name and own line are appended on the way out, innermost first.
        if (!ParseDrawing(full, macros, vars, depth + 1, lineNumber, &added, budget, message)) {
            *message += " (in \"" + tokens[at + 1] + "\", line " + std::to_string(body.number) + ")";
            return false;
        }
        for (DrawStep& step : added) {
            PlaceStep(&step, inner);
            steps->push_back(std::move(step));
        }
    }
    return true;
}

}  // namespace

bool ParsePictures(const std::string& text, const std::string& fileName, std::vector<Picture>* pictures,
                   SourceError* error) {
    std::vector<SourceLine> lines;
    int errorLine = 0;
    std::string message;
    if (!ReadSourceLines(text, &lines, &errorLine, &message)) {
        *error = SourceError{fileName, errorLine, message};
        return false;
    }
    Macros macros;
    std::vector<ExpandedLine> expanded;
    // Runs over the whole file before a drawing line is read, so the loop below meets just picture
    // lines and drawing lines, each with its values.
    if (!ExpandLines(lines, &macros, {}, 0, &expanded, error, fileName)) return false;
    size_t budget = kMaxExpandedItems;
    for (const ExpandedLine& entry : expanded) {
        // Named references, not a structured binding: lambdas may not capture those everywhere.
        const SourceLine& line = entry.line;
        const auto& values = entry.vars;
        auto fail = [&](const std::string& m) {
            *error = SourceError{fileName, line.number, m};
            return false;
        };
        const std::optional<std::vector<std::string>> tokens = SplitTokens(line.text, &message);
        if (!tokens) return fail(message);
        // The indent decides the kind: an unindented line opens a picture, and indented ones draw
        // on the picture opened last.
        if (line.indent == 0) {
            Picture picture;
            picture.sourceFile = fileName;
            picture.sourceLine = line.number;
            const std::vector<std::string>& t = *tokens;
            if (t[0] != "picture" || t.size() < 3) return fail("expected \"picture PATH WIDTHxHEIGHT [cells COLUMNSxROWS]\"");
            picture.path = t[1];
            if (!ParseSize(t[2], &picture.width, &picture.height) || picture.width < 1 || picture.height < 1 ||
                picture.width > 4096 || picture.height > 4096)
                return fail("a size is WIDTHxHEIGHT, each 1 to 4096");
            if (t.size() == 5 && t[3] == "cells") {
                // The tests for less than 1 must come before the remainders, which would divide by
                // zero. PaintPicture relies on the exact division for its cell sizes.
                if (!ParseSize(t[4], &picture.columns, &picture.rows) || picture.columns < 1 || picture.rows < 1 ||
                    picture.width % picture.columns != 0 || picture.height % picture.rows != 0)
                    return fail("cells are COLUMNSxROWS and must divide the size evenly");
            } else if (t.size() != 3) {
                return fail("after the size only \"cells COLUMNSxROWS\" may follow");
            }
            pictures->push_back(std::move(picture));
            continue;
        }
        if (pictures->empty()) return fail("a drawing line must follow a \"picture\" line");
        std::vector<DrawStep> steps;
        if (!ParseDrawing(*tokens, macros, *values, 0, line.number, &steps, &budget, &message)) return fail(message);
        Picture& picture = pictures->back();
        for (DrawStep& step : steps) {
            // The upper limit for "cell N" is tested here, where the grid is known: with cells
            // 3x1, cell 4 is refused.
            if (step.cell > picture.columns * picture.rows) return fail("the picture has fewer cells");
            picture.steps.push_back(std::move(step));
        }
    }
    return true;
}

}  // namespace content
