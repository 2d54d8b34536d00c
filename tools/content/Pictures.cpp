// Reading picture descriptions.
#include <charconv>
#include <cctype>
#include <cstdlib>

#include "tools/content/Pictures.h"
#include "tools/content/SourceLines.h"

namespace content {
namespace {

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

class LineParser {
public:
    LineParser(std::vector<std::string> tokens, size_t start) : mTokens(std::move(tokens)), mPos(start) {}

    bool AtEnd() const { return mPos >= mTokens.size(); }
    const std::string& Peek() const { return mTokens[mPos]; }
    std::string Next() { return AtEnd() ? std::string() : mTokens[mPos++]; }

    bool Int(int* value, std::string* message) {
        const std::string t = Next();
        const auto r = std::from_chars(t.data(), t.data() + t.size(), *value);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
            *message = "expected a whole number, found \"" + t + "\"";
            return false;
        }
        return true;
    }
    bool CoordValue(Coord* c, std::string* message) {
        std::string t = Next();
        c->percent = !t.empty() && t.back() == '%';
        if (c->percent) t.pop_back();
        const char* b = t.data();
        if (!t.empty() && *b == '+') ++b;
        const auto r = std::from_chars(b, t.data() + t.size(), c->value);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
            *message = "expected a coordinate (pixels, -pixels from the far edge, or N%)";
            return false;
        }
        return true;
    }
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
    while (!p.AtEnd()) {
        const std::string word = p.Next();
        if (word == "fill") {
            if (!p.Colour(&step->fill, message)) return false;
        } else if (word == "outline") {
            if (!p.Colour(&step->outline, message)) return false;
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
    if (step->size < 4 || step->size > 200) {
        *message = "a label size is 4 to 200 points";
        return false;
    }
    return true;
}

bool ParseStep(const std::vector<std::string>& tokens, DrawStep* step, std::string* message) {
    size_t at = 0;
    if (tokens[0] == "each") {
        at = 1;
    } else if (tokens[0] == "cell" && tokens.size() > 1) {
        const auto r = std::from_chars(tokens[1].data(), tokens[1].data() + tokens[1].size(), step->cell);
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
    if (!p.AtEnd()) {
        *message = "unexpected \"" + p.Peek() + "\"";
        return false;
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
    for (const SourceLine& line : lines) {
        auto fail = [&](const std::string& m) {
            *error = SourceError{fileName, line.number, m};
            return false;
        };
        const std::optional<std::vector<std::string>> tokens = SplitTokens(line.text, &message);
        if (!tokens) return fail(message);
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
        DrawStep step;
        step.line = line.number;
        if (!ParseStep(*tokens, &step, &message)) return fail(message);
        Picture& picture = pictures->back();
        if (step.cell > picture.columns * picture.rows) return fail("the picture has fewer cells");
        picture.steps.push_back(std::move(step));
    }
    return true;
}

}  // namespace content
