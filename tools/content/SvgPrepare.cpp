// Named colours and part choices applied to the text of an SVG source.
#include "tools/content/SvgPrepare.h"

#include <algorithm>
#include <cctype>

namespace content {
namespace {

// Compares without regard to case, so "#FF8800" matches "#ff8800". A word that would run past the
// end of the text is no match, which keeps the loop in range.
bool SameLetters(const std::string& text, size_t at, const std::string& word) {
    if (at + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

// Replaces the colour everywhere; the count of places.
size_t ReplaceColour(std::string* text, const std::string& from, const std::string& to) {
    size_t count = 0;
    // Only places with a '#' are tried, so the colour must begin with one. The search goes on
    // after the '#' just written, so a replacement is not itself replaced in the same pass.
    for (size_t at = text->find('#'); at != std::string::npos; at = text->find('#', at + 1)) {
        if (!SameLetters(*text, at, from)) continue;
        const size_t end = at + from.size();
        // A further hex digit means a longer colour: #fff is left alone inside #ffffff.
        if (end < text->size() && std::isxdigit(static_cast<unsigned char>((*text)[end]))) continue;
        text->replace(at, from.size(), to);
        ++count;
    }
    return count;
}

// The position just after the '>' of the root <svg ...> start tag; npos when there is none.
size_t AfterRootStartTag(const std::string& text) {
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        // Skips comments whole, so an <svg> tag written inside one is not taken for the root.
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
            if (at == std::string::npos) return at;
            continue;
        }
        if (text.compare(at, 4, "<svg") == 0 && at + 4 < text.size() &&
            (std::isspace(static_cast<unsigned char>(text[at + 4])) || text[at + 4] == '>')) {
            // Holds the open quote character, so a '>' inside an attribute value does not end the
            // tag, and neither does the other kind of quote end the value.
            char quote = 0;
            for (size_t i = at + 4; i < text.size(); ++i) {
                const char c = text[i];
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    // A self-closing root has no inside to put a style into, so it counts as not
                    // found.
                    return text[i - 1] == '/' ? std::string::npos : i + 1;
                }
            }
            return std::string::npos;
        }
        // Moves past any other tag, such as an XML declaration before the root.
        ++at;
    }
    return std::string::npos;
}

// True when a class attribute of the text holds the class name as one of its words, or with
// prefix set, a word that begins with it.
bool HasClass(const std::string& text, const std::string& name, bool prefix = false) {
    for (size_t at = text.find("class=", 0); at != std::string::npos; at = text.find("class=", at + 6)) {
        const size_t open = at + 6;
        if (open >= text.size() || (text[open] != '"' && text[open] != '\'')) continue;
        const size_t close = text.find(text[open], open + 1);
        if (close == std::string::npos) return false;
        const std::string value = text.substr(open + 1, close - open - 1);
        size_t pos = 0;
        while (pos < value.size()) {
            // The last word has no blank after it, so npos is cut to the end of the value.
            const size_t end = std::min(value.find(' ', pos), value.size());
            const size_t length = end - pos;
            // For the name "hat-red" the word "hat-redder" fails on length; with prefix set, the
            // name "hat-" accepts both.
            if (value.compare(pos, std::min(length, name.size()), name) == 0 &&
                (prefix ? length >= name.size() : length == name.size()))
                return true;
            pos = end + 1;
        }
    }
    return false;
}

}  // namespace

bool PrepareSvgSource(const std::string& svg, const PictureOrder& order, std::string* prepared, std::string* message) {
    *prepared = svg;
    // Used only as a check on the source. The colours may change the text's length, so the
    // position is found again before inserting.
    const size_t insertAt = AfterRootStartTag(svg);
    if (insertAt == std::string::npos) {
        *message = "no <svg> root element with content";
        return false;
    }
    size_t replaced = 0;
    for (const PictureOrder::Colour& colour : order.colours) {
        // Each colour works on the text the earlier ones left, so their order in the list matters.
        const size_t places = ReplaceColour(prepared, colour.from, colour.to);
        // Only a colour with ownName set must appear by itself; the others need just one match
        // among all the colours, tested after the loop.
        if (places == 0 && colour.ownName) {
            *message = "the colour " + colour.from + " to replace does not appear in the source";
            return false;
        }
        replaced += places;
    }
    if (!order.colours.empty() && replaced == 0) {
        *message = "none of the named colours to replace appears in the source";
        return false;
    }
    if (order.parts.empty()) return true;
    // The class selectors: every element of a family hidden, the chosen one shown again.
    std::string style = "<style>";
    for (const auto& [family, choice] : order.parts) {
        // Fails only when the family has elements but not the chosen one. A source without that
        // family passes, and its rules then match nothing.
        if (!HasClass(svg, family + "-" + choice) && HasClass(svg, family + "-", true)) {
            *message = "no element of class \"" + family + "-" + choice + "\" for the part " + family + "=" + choice;
            return false;
        }
        // Two selectors are needed because the family's class may be the first word of the
        // attribute or a later one after a blank.
        style += "[class^=\"" + family + "-\"],[class*=\" " + family + "-\"]{display:none!important}";
        // Attribute and class selectors weigh the same in CSS and both rules are marked important,
        // so the later one wins. This rule must stay after the hiding one.
        style += "." + family + "-" + choice + "{display:inline!important}";
    }
    style += "</style>";
    // Placed directly inside the root, at a position measured in the recoloured text.
    prepared->insert(AfterRootStartTag(*prepared), style);
    return true;
}

std::vector<std::string> ReferencedFiles(const std::string& svg) {
    std::vector<std::string> files;
    // The search text also matches the end of "xlink:href=", so both spellings are found.
    for (size_t at = svg.find("href="); at != std::string::npos; at = svg.find("href=", at + 5)) {
        const size_t open = at + 5;
        if (open >= svg.size() || (svg[open] != '"' && svg[open] != '\'')) continue;
        const size_t close = svg.find(svg[open], open + 1);
        if (close == std::string::npos) break;
        std::string target = svg.substr(open + 1, close - open - 1);
        // Cuts the fragment: "shared.svg#leaf" becomes "shared.svg", while "#leaf" becomes empty
        // and is skipped as a reference within the same file.
        target = target.substr(0, target.find('#'));
        // librsvg reads only files beside the source or below: other names are not files here.
        if (target.empty() || target.find(':') != std::string::npos || target[0] == '/' ||
            target.find("..") != std::string::npos)
            continue;
        // Keeps each file once, in the order first named, which the cache key depends on.
        if (std::find(files.begin(), files.end(), target) == files.end()) files.push_back(target);
    }
    return files;
}

}  // namespace content
