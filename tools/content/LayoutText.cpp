// Reading and writing the text form of layouts and of the image table.
#include "tools/content/LayoutText.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "tools/content/SourceLines.h"
#include "tools/content/TypeNames.h"

namespace content {
namespace {

// Converts layouts and the image table between source text and the model, in both directions. For
// a layout, the text is split into lines with their indents, each line is taken as a property or
// an object, and a stack of open objects decides which one it belongs to. The image table is flat
// and handled line by line. The formatting functions leave out what equals the parser's defaults,
// so a change to a default or to the syntax has to be made on both sides. The line parsers return
// only a message; the public functions add file and line through Fail.
bool Fail(SourceError* error, const std::string& file, int line, const std::string& message) {
    *error = SourceError{file, line, message};
    return false;
}

bool ParseFloat(const std::string& text, float* value) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto result = std::from_chars(begin, end, *value);
    // The whole text must be consumed, so "12px" fails. std::from_chars also accepts "inf" and
    // "nan", which the last test refuses. A leading plus is skipped above because from_chars does
    // not take one.
    return result.ec == std::errc() && result.ptr == end && begin != end && std::isfinite(*value);
}

// Unlike ==, this tells 0.0 from -0.0, so the formatter does not choose a shorter form that would
// lose the sign.
bool SameBits(float a, float b) {
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

// True when the left corners share x (0 and 6), the right corners share x (2 and 4), the top ones
// share y (1 and 3) and the bottom ones share y (5 and 7). Only then do four numbers rebuild all
// eight exactly.
bool IsUpright(const std::array<float, 8>& c) {
    return SameBits(c[0], c[6]) && SameBits(c[2], c[4]) && SameBits(c[1], c[3]) && SameBits(c[5], c[7]);
}

bool AllZero(const std::array<float, 8>& c) {
    for (const float v : c) {
        if (!SameBits(v, 0.0f)) return false;
    }
    return true;
}

bool CheckName(const std::string& name, const char* what, std::string* message) {
    // Counts bytes, not characters, and leaves the 24th byte of the binary name field for its NUL.
    if (name.size() > kMaxNameLength) {
        *message = std::string(what) + " \"" + name + "\" is longer than 23 bytes";
        return false;
    }
    if (name.find('\0') != std::string::npos) {
        *message = std::string(what) + " holds a NUL byte";
        return false;
    }
    return true;
}

// An object line: TYPE NAME [at L T R B | quad X0 Y0 ... Y3].
bool ParseObjectLine(const std::vector<std::string>& tokens, LayoutObject* object, std::string* message) {
    // Expects at least one token in the line.
    const std::optional<uint32_t> type = TypeFromName(tokens[0]);
    if (!type) {
        *message = "unknown object type \"" + tokens[0] + "\"";
        return false;
    }
    object->type = *type;
    if (tokens.size() < 2) {
        *message = "an object needs a name (\"\" for none)";
        return false;
    }
    object->name = tokens[1];
    if (!CheckName(object->name, "object name", message)) return false;
    // Without corners the object keeps the zeros it was created with.
    if (tokens.size() == 2) return true;
    std::array<float, 8> values{};
    // Seven tokens are type, name, "at" and four numbers; "quad" needs eleven. A wrong count in
    // either form ends at the shared message at the bottom.
    if (tokens[2] == "at" && tokens.size() == 7) {
        for (int i = 0; i < 4; ++i) {
            if (!ParseFloat(tokens[3 + i], &values[i])) {
                *message = "\"" + tokens[3 + i] + "\" is not a number";
                return false;
            }
        }
        const float left = values[0], top = values[1], right = values[2], bottom = values[3];
        // "at 412 500 612 548" becomes 412,500, 612,500, 612,548, 412,548: clockwise from the top
        // left.
        object->corners = {left, top, right, top, right, bottom, left, bottom};
        return true;
    }
    if (tokens[2] == "quad" && tokens.size() == 11) {
        for (int i = 0; i < 8; ++i) {
            if (!ParseFloat(tokens[3 + i], &values[i])) {
                *message = "\"" + tokens[3 + i] + "\" is not a number";
                return false;
            }
        }
        object->corners = values;
        return true;
    }
    *message = "after the name: \"at LEFT TOP RIGHT BOTTOM\" or \"quad\" and eight numbers";
    return false;
}

// A property line: KEY = VALUE (the value is the rest of the line, or one quoted text).
bool ParsePropertyLine(const std::string& text, Property* property, std::string* message) {
    // ReadToken moves pos past the key, so an equals sign inside a quoted key is not taken for the
    // separator.
    size_t pos = 0;
    std::optional<std::string> key = ReadToken(text, &pos, message);
    if (!key) return false;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size() || text[pos] != '=') {
        *message = "expected KEY = VALUE";
        return false;
    }
    size_t v = pos + 1;
    while (v < text.size() && text[v] == ' ') ++v;
    // Nothing after the equals sign is allowed and gives an empty value, since v then equals the
    // length of the text.
    std::string value = text.substr(v);
    if (!value.empty() && value[0] == '"') {
        std::optional<std::string> quoted = ParseQuoted(value, message);
        if (!quoted) return false;
        value = std::move(*quoted);
    }
    // Measured after the quotes and escapes are resolved, because the limit applies to the bytes
    // stored in the binary file.
    if (key->size() > kMaxPropertyLength || value.size() > kMaxPropertyLength) {
        *message = "a key or value is longer than 127 bytes";
        return false;
    }
    *property = Property{std::move(*key), std::move(value)};
    return true;
}

// A line whose first token is followed by "=" (outside quotes).
bool IsPropertyLine(const std::string& text) {
    // A token that cannot be read makes this false and its message is dropped; the line then goes
    // through SplitTokens like an object line.
    size_t pos = 0;
    std::string ignored;
    if (!ReadToken(text, &pos, &ignored)) return false;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos < text.size() && text[pos] == '=';
}

// Writes properties before children, as ParseLayoutText demands. Both are indented two blanks more
// than their object: at depth 1 the object has 2 blanks and its properties and children have 4.
void FormatObject(const LayoutObject& object, size_t depth, std::string* out) {
    const std::string indent(depth * 2, ' ');
    *out += indent + TypeName(object.type) + " " + QuoteToken(object.name);
    const std::array<float, 8>& c = object.corners;
    // Nothing is written for all-zero corners, because an object line without corners is read back
    // as zeros.
    if (AllZero(c)) {
    } else if (IsUpright(c)) {
        *out += " at " + FormatFloat(c[0]) + " " + FormatFloat(c[1]) + " " + FormatFloat(c[2]) + " " + FormatFloat(c[5]);
    } else {
        *out += " quad";
        for (const float v : c) *out += " " + FormatFloat(v);
    }
    *out += "\n";
    for (const Property& p : object.properties) {
        // An empty value ends the line right at the equals sign, without a trailing blank.
        const std::string value = QuoteValue(p.second);
        *out += indent + "  " + QuoteToken(p.first) + " =" + (value.empty() ? "" : " " + value) + "\n";
    }
    for (const LayoutObject& child : object.children) FormatObject(child, depth + 1, out);
}

}  // namespace

std::string FormatFloat(float value) {
    char buffer[64];
    // Without a precision argument std::to_chars gives the shortest text that restores the float.
    // That is far shorter than 64 characters even with sign and exponent, so the buffer cannot run
    // out.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool ParseLayoutText(const std::string& text, const std::string& fileName, Layout* layout, SourceError* error) {
    std::vector<SourceLine> lines;
    int errorLine = 0;
    std::string message;
    if (!ReadSourceLines(text, &lines, &errorLine, &message)) return Fail(error, fileName, errorLine, message);
    if (lines.empty()) return Fail(error, fileName, 0, "no \"layout NAME\" line");

    // An object that can still receive properties or children. The pointer leads into the layout's
    // own tree. Adding a sibling may move earlier siblings in memory, but those have left the
    // stack by then, so no remaining entry points at a moved object.
    struct Open {
        size_t indent;
        LayoutObject* object;
        bool hasChildren;
    };
    // Indents grow strictly from bottom to top. A line first removes every entry indented as far
    // as itself or further: with 0, 2 and 4 open, a line at 2 removes the 4 and the 2 and belongs
    // to the object at 0.
    std::vector<Open> open;
    bool haveRoot = false;
    *layout = Layout{};
    for (size_t i = 0; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        // The first line is never taken as a property, so its tokens are there for the header
        // check. Property lines are not split, because an unquoted value is the rest of the line,
        // blanks included.
        const bool isProperty = i > 0 && IsPropertyLine(line.text);
        std::optional<std::vector<std::string>> tokens;
        if (!isProperty) {
            tokens = SplitTokens(line.text, &message);
            if (!tokens) return Fail(error, fileName, line.number, message);
        }
        if (i == 0) {
            if (line.indent != 0 || tokens->size() != 2 || (*tokens)[0] != "layout")
                return Fail(error, fileName, line.number, "the file must begin with \"layout NAME\"");
            layout->name = (*tokens)[1];
            if (layout->name.empty()) return Fail(error, fileName, line.number, "a layout needs a name");
            if (!CheckName(layout->name, "layout name", &message)) return Fail(error, fileName, line.number, message);
            continue;
        }
        while (!open.empty() && line.indent <= open.back().indent) open.pop_back();
        if (isProperty) {
            // Happens when the property comes before the root object or is indented no further
            // than the root.
            if (open.empty()) return Fail(error, fileName, line.number, "a property must be indented below its object");
            Open& owner = open.back();
            // Once a child has been added the parent takes no more properties, matching the order
            // in which text and binary records are written.
            if (owner.hasChildren)
                return Fail(error, fileName, line.number, "properties of \"" + owner.object->name + "\" must come before its children");
            // Tested before adding, so exactly 65535 are accepted, the largest count a 16-bit
            // field holds.
            if (owner.object->properties.size() >= kMaxCount)
                return Fail(error, fileName, line.number, "more than 65535 properties");
            Property property;
            if (!ParsePropertyLine(line.text, &property, &message)) return Fail(error, fileName, line.number, message);
            owner.object->properties.push_back(std::move(property));
            continue;
        }
        LayoutObject object;
        if (!ParseObjectLine(*tokens, &object, &message)) return Fail(error, fileName, line.number, message);
        LayoutObject* placed = nullptr;
        // With nothing open the line can only be the root, and a second object at indent 0 ends
        // here as well.
        if (open.empty()) {
            if (haveRoot) return Fail(error, fileName, line.number, "a layout has one root object; indent this one below it");
            if (line.indent != 0) return Fail(error, fileName, line.number, "the root object must not be indented");
            layout->root = std::move(object);
            placed = &layout->root;
            haveRoot = true;
        } else {
            // This refers to an element of the stack, so it must not be used after the push at the
            // end of the loop, which may move the entries.
            Open& parent = open.back();
            if (parent.object->children.size() >= kMaxCount)
                return Fail(error, fileName, line.number, "more than 65535 children");
            parent.hasChildren = true;
            parent.object->children.push_back(std::move(object));
            placed = &parent.object->children.back();
        }
        open.push_back(Open{line.indent, placed, false});
    }
    if (!haveRoot) return Fail(error, fileName, 0, "the layout has no root object");
    return true;
}

std::string FormatLayoutText(const Layout& layout) {
    std::string out = "layout " + QuoteToken(layout.name) + "\n";
    FormatObject(layout.root, 0, &out);
    return out;
}

// Entries keep the order of their lines, indentation is ignored, and a repeated key makes a second
// entry. After a failure the list may hold the entries before the faulty line.
bool ParseImageTableText(const std::string& text, const std::string& fileName, std::vector<ImageEntry>* images,
                         SourceError* error) {
    std::vector<SourceLine> lines;
    int errorLine = 0;
    std::string message;
    if (!ReadSourceLines(text, &lines, &errorLine, &message)) return Fail(error, fileName, errorLine, message);
    images->clear();
    for (const SourceLine& line : lines) {
        std::optional<std::vector<std::string>> tokens = SplitTokens(line.text, &message);
        if (!tokens) return Fail(error, fileName, line.number, message);
        if (tokens->size() < 2) return Fail(error, fileName, line.number, "expected KEY PATH [COLUMNSxROWS] [lazy]");
        ImageEntry entry;
        entry.key = (*tokens)[0];
        entry.path = (*tokens)[1];
        if (entry.key.size() > kMaxPropertyLength || entry.path.size() > kMaxPropertyLength)
            return Fail(error, fileName, line.number, "a key or path is longer than 127 bytes");
        bool haveCells = false;
        // The cell count and "lazy" may come in either order but only once each; a repeated one
        // falls through to the "unexpected" error.
        for (size_t i = 2; i < tokens->size(); ++i) {
            const std::string& t = (*tokens)[i];
            const size_t x = t.find('x');
            if (t == "lazy" && entry.preload) {
                entry.preload = false;
            } else if (!haveCells && x != std::string::npos) {
                // For "3x1", x is 1: the first number must end exactly at the x and the second at
                // the end of the token. So "3x" and "3x1x2" fail, and so does "0x1", because
                // counts start at 1.
                const char* b = t.data();
                const auto c = std::from_chars(b, b + x, entry.columns);
                const auto r = std::from_chars(b + x + 1, b + t.size(), entry.rows);
                if (c.ec != std::errc() || c.ptr != b + x || r.ec != std::errc() || r.ptr != b + t.size() ||
                    entry.columns < 1 || entry.rows < 1)
                    return Fail(error, fileName, line.number, "cells are written COLUMNSxROWS, for example 3x1");
                haveCells = true;
            } else {
                return Fail(error, fileName, line.number, "unexpected \"" + t + "\" (expected COLUMNSxROWS or lazy)");
            }
        }
        if (images->size() >= kMaxCount) return Fail(error, fileName, line.number, "more than 65535 images");
        images->push_back(std::move(entry));
    }
    return true;
}

std::string FormatImageTableText(const std::vector<ImageEntry>& images) {
    std::string out;
    for (const ImageEntry& e : images) {
        out += QuoteToken(e.key) + " " + QuoteToken(e.path);
        // One cell is the parser's default and is left out; if either count differs, both are
        // written, as in "3x1".
        if (e.columns != 1 || e.rows != 1) out += " " + std::to_string(e.columns) + "x" + std::to_string(e.rows);
        if (!e.preload) out += " lazy";
        out += "\n";
    }
    return out;
}

}  // namespace content
