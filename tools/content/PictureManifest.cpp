// Reading the picture list of a folder of SVG sources.
#include "tools/content/PictureManifest.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "tools/content/SourceLines.h"

namespace content {
namespace {

// Accepts digits of either case; both callers keep the colour in lower case, so that colours can
// be compared as plain text.
bool IsHexColour(const std::string& t) {
    return t.size() == 7 && t[0] == '#' &&
           std::all_of(t.begin() + 1, t.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Names of colours, part families and choices: they become CSS class names, so letters,
// digits, '_' and '-', beginning with a letter.
bool IsName(const std::string& t) {
    return !t.empty() && std::isalpha(static_cast<unsigned char>(t[0])) &&
           std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// The shortest name has five characters, one before ".svg". The name is later joined to the folder
// with '/', so a leading '/' and ".." are refused to keep the path from climbing out. Blanks,
// control characters, backslashes and bytes beyond ASCII are refused as well.
bool IsSourceName(const std::string& t) {
    if (t.size() < 5 || Lower(t.substr(t.size() - 4)) != ".svg" || t[0] == '/' || t.find("..") != std::string::npos)
        return false;
    return std::all_of(t.begin(), t.end(), [](unsigned char c) { return c > ' ' && c < 0x7F && c != '\\'; });
}

bool IsPictureExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = Lower(path.substr(dot));
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga";
}

// "WxH" with both sides in [1, limit].
bool ParsePair(const std::string& t, int limit, int* a, int* b) {
    // Splits at the first 'x' and wants both numbers to use up their whole side: "64x384" gives 64
    // and 384, while "64x384x2" fails because the second number stops before the end. The outputs
    // may already be written when false is returned.
    const size_t x = t.find('x');
    if (x == std::string::npos) return false;
    auto number = [limit](const char* from, const char* to, int* out) {
        const auto r = std::from_chars(from, to, *out);
        return r.ec == std::errc() && r.ptr == to && from != to && *out >= 1 && *out <= limit;
    };
    return number(t.data(), t.data() + x, a) && number(t.data() + x + 1, t.data() + t.size(), b);
}

// Named colours by source (the empty source: every source of the folder), each name to the
// colour it stands for in the source.
using ColourNames = std::map<std::string, std::map<std::string, std::string>>;
// Named lists of values that picture lines take by name.
using ValueSets = std::map<std::string, std::vector<std::string>>;

bool ReadColoursLine(const std::vector<std::string>& tokens, const std::string& folder, ColourNames* names,
                     std::string* message) {
    // A second word without '=' can only be a source name: "colours cat.svg fur=#b07a48" is for
    // one source, "colours fur=#b07a48" for the folder.
    const bool forOne = tokens.size() > 1 && tokens[1].find('=') == std::string::npos;
    if (tokens.size() < 2 || (forOne && !IsSourceName(tokens[1]))) {
        *message = "expected \"colours [SOURCE.svg] NAME=#rrggbb ...\"";
        return false;
    }
    // The key is built just as ReadPictureLine builds order->source, or NamedColour would not find
    // the source's own names. The folder's colours lie under the empty key.
    const std::string source = forOne ? folder + "/" + tokens[1] : std::string();
    if (names->count(source) != 0) {
        *message = forOne ? "the colours of " + tokens[1] + " are named twice" : "the folder's colours are named twice";
        return false;
    }
    std::map<std::string, std::string>& own = (*names)[source];
    for (size_t i = forOne ? 2 : 1; i < tokens.size(); ++i) {
        const size_t eq = tokens[i].find('=');
        // Without '=' the whole word becomes the name and the colour stays empty, which
        // IsHexColour refuses below.
        const std::string name = tokens[i].substr(0, eq);
        const std::string colour = eq == std::string::npos ? "" : Lower(tokens[i].substr(eq + 1));
        if (!IsName(name) || !IsHexColour(colour)) {
            *message = "expected NAME=#rrggbb, found \"" + tokens[i] + "\"";
            return false;
        }
        // Both directions are checked, hence a scan instead of a map lookup: with fur=#b07a48 and
        // tail=#b07a48 a replacement for one name would also hit the other. The check covers this
        // line's names; a source may use a name again that the folder has.
        for (const auto& [other, value] : own) {
            if (other == name || value == colour) {
                *message = "\"" + tokens[i] + "\": each name and each colour once, or the colours cannot be told apart";
                return false;
            }
        }
        own[name] = colour;
    }
    return true;
}

// The values are stored as written and are checked in ReadPictureLine, so a bad value is reported
// at the picture line that takes the set. A set that no picture line takes is not checked further.
bool ReadSetLine(const std::vector<std::string>& tokens, ValueSets* sets, std::string* message) {
    if (tokens.size() < 3 || !IsName(tokens[1])) {
        *message = "expected \"set NAME NAME=VALUE ...\"";
        return false;
    }
    if (!sets->emplace(tokens[1], std::vector<std::string>(tokens.begin() + 2, tokens.end())).second) {
        *message = "the set \"" + tokens[1] + "\" is given twice";
        return false;
    }
    return true;
}

// The colour the name stands for in the source: its own name first, then the folder's.
const std::string* NamedColour(const ColourNames& names, const std::string& source, const std::string& name,
                               bool* ownName) {
    // The source's own key comes before the empty one, so its meaning of a name hides the
    // folder's. The keys are temporary copies, but the returned pointer leads into the map and
    // stays valid while that map is unchanged.
    for (const std::string& key : {source, std::string()}) {
        const auto own = names.find(key);
        if (own == names.end()) continue;
        const auto found = own->second.find(name);
        if (found != own->second.end()) {
            *ownName = !key.empty();
            return &found->second;
        }
    }
    return nullptr;
}

bool ReadPictureLine(std::vector<std::string> tokens, const std::string& folder, const ColourNames& names,
                     const ValueSets& sets, PictureOrder* order, std::string* message) {
    if (tokens.size() < 3 || !IsSourceName(tokens[0])) {
        *message = "expected \"SOURCE.svg OUTPUT WIDTHxHEIGHT [cells CxR] [NAME=VALUE ...] [SET ...]\"";
        return false;
    }
    // The fields of the order are filled as the words are read, so after a false return it is half
    // filled; ParsePictureManifest drops it then.
    order->source = folder + "/" + tokens[0];
    order->path = tokens[1];
    if (!IsPictureExtension(order->path)) {
        *message = "a picture is written as .png, .jpg or .tga: \"" + order->path + "\"";
        return false;
    }
    if (!ParsePair(tokens[2], kMaxPictureSide, &order->width, &order->height)) {
        *message = "expected WIDTHxHEIGHT (1 to " + std::to_string(kMaxPictureSide) + "), found \"" + tokens[2] + "\"";
        return false;
    }
    size_t i = 3;
    if (i < tokens.size() && tokens[i] == "cells") {
        if (i + 1 >= tokens.size() || !ParsePair(tokens[i + 1], kMaxPictureSide, &order->columns, &order->rows)) {
            *message = "expected \"cells COLUMNSxROWS\"";
            return false;
        }
        // ParsePair has made sure that columns and rows are at least 1, so the remainders are
        // defined. 720x48 with cells 3x1 passes and gives cells of 240x48; 720x48 with cells 7x1
        // is refused.
        if (order->width % order->columns != 0 || order->height % order->rows != 0) {
            *message = "the cells " + tokens[i + 1] + " do not divide the size " + tokens[2];
            return false;
        }
        i += 2;
    }
    // A set's name stands for its values (sets hold no set names).
    std::vector<std::string> values;
    // Sets are opened in place, so the values keep the order in which the line gives them. A word
    // with '=' is taken as a value without asking whether a set has that name.
    for (; i < tokens.size(); ++i) {
        if (tokens[i].find('=') != std::string::npos) {
            values.push_back(tokens[i]);
            continue;
        }
        const auto set = sets.find(tokens[i]);
        if (set == sets.end()) {
            *message = "\"" + tokens[i] + "\" is no set of values (give it on a set line)";
            return false;
        }
        values.insert(values.end(), set->second.begin(), set->second.end());
    }
    // Values from sets and from the line itself are treated alike. A set therefore gives no
    // defaults to override: if the set "cat" holds fur=#8e96a8, then "cat fur=#d8b07a" is refused
    // as given twice.
    for (const std::string& token : values) {
        const size_t eq = token.find('=');
        const std::string name = token.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : token.substr(eq + 1);
        // The two kinds cannot be confused, since a colour begins with '#' and IsName wants a
        // letter first: fur=#d8b07a is a colour, ears=floppy a choice.
        if (IsName(name) && IsHexColour(value)) {
            bool ownName = false;
            const std::string* from = NamedColour(names, order->source, name, &ownName);
            if (from == nullptr) {
                *message = "\"" + name + "\" is no named colour of " + tokens[0] + " (name it on a colours line)";
                return false;
            }
            // Compares the colours of the source and not the names, so two names that lead to the
            // same source colour, one from the source and one from the folder, are also caught.
            if (std::any_of(order->colours.begin(), order->colours.end(), [&](const auto& c) { return c.from == *from; })) {
                *message = "the colour \"" + name + "\" is given twice";
                return false;
            }
            order->colours.push_back(PictureOrder::Colour{*from, Lower(value), ownName});
        } else if (IsName(name) && IsName(value)) {
            // Here the family name is compared, so ears=pointed and ears=floppy on one line clash.
            if (std::any_of(order->parts.begin(), order->parts.end(), [&](const auto& p) { return p.first == name; })) {
                *message = "the part \"" + name + "\" is chosen twice";
                return false;
            }
            order->parts.emplace_back(name, value);
        } else {
            *message = "expected NAME=#rrggbb or FAMILY=CHOICE, found \"" + token + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParsePictureManifest(const std::string& text, const std::string& fileName, const std::string& folder,
                          std::vector<PictureOrder>* orders, SourceError* error) {
    std::vector<SourceLine> lines;
    int errorLine = 0;
    std::string message;
    if (!ReadSourceLines(text, &lines, &errorLine, &message)) {
        *error = SourceError{fileName, errorLine, message};
        return false;
    }
    // The words are kept by line index, so both passes below use the same split and can still find
    // the line number for a message.
    std::vector<std::vector<std::string>> tokens(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<std::vector<std::string>> split = SplitTokens(lines[i].text, &message);
        if (!split) {
            *error = SourceError{fileName, lines[i].number, message};
            return false;
        }
        tokens[i] = std::move(*split);
    }
    // Colours and sets are named first, wherever their lines stand.
    ColourNames names;
    ValueSets sets;
    auto isNaming = [](const std::vector<std::string>& t) { return !t.empty() && (t[0] == "colours" || t[0] == "set"); };
    // First pass: ReadPictureLine needs the complete names and sets. A mistake on a naming line is
    // thus reported before one on a picture line higher up.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!isNaming(tokens[i])) continue;
        const bool read = tokens[i][0] == "colours" ? ReadColoursLine(tokens[i], folder, &names, &message)
                                                    : ReadSetLine(tokens[i], &sets, &message);
        if (!read) {
            *error = SourceError{fileName, lines[i].number, message};
            return false;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (tokens[i].empty() || isNaming(tokens[i])) continue;
        PictureOrder order;
        order.manifest = fileName;
        order.line = lines[i].number;
        if (!ReadPictureLine(tokens[i], folder, names, sets, &order, &message)) {
            *error = SourceError{fileName, lines[i].number, message};
            return false;
        }
        // Orders are added behind what the vector already holds. When a later line fails, those
        // read before it stay there.
        orders->push_back(std::move(order));
    }
    return true;
}

}  // namespace content
