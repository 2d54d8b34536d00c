/*
 * Runs the parser over small documents and compares what it delivers as text. Parse writes the
 * bytes to a temporary file and hands it with a new parser to ParseFile, which reads until the
 * parser stops; Render turns each element into one line, so a document compares as a list of
 * strings. Failure flag, message and line number are collected after the last read, so they
 * describe the place where reading ended. Utf16 makes the byte forms for the encoding cases, and
 * the archive test mounts its documents instead of writing them.
 */
#include "files/XMLParser.h"

#include <gtest/gtest.h>

#include "files/PakInterface.h"
#include "tests/support/PakTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// UTF-8 for readable failure output; lone surrogates shown as \uXXXX.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The increment consumes the low half too, so the loop does not meet it again as a
            // lone surrogate. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Backslash, u, four digits and the terminator take 7 of the 8 bytes, as c is at most
            // DFFF here.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", c);
            out += buffer;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Shifts bind tighter than & and |, so these lines need no more brackets. U+00E9 gives
            // 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Render(const XMLElement& e) {
    // The element type is the index, so the letters must stay in the numeric order of the type
    // constants.
    static const char* kinds[] = {"?", "S", "E", "T", "P", "C"};
    std::string out = std::string(kinds[e.type]) + " " + Narrow(e.section) + "|" + Narrow(e.value);
    if (e.type == XMLElement::kInstruction || e.type == XMLElement::kComment) out += "|" + Narrow(e.instruction);
    // Walking the order list prints a repeated name once per entry, each time with the one value
    // the map holds: k="1" k="2" gives "k=2 k=2". A listed name that the map lacks would make at()
    // throw.
    for (const auto& name : e.attributeOrder) out += " " + Narrow(name) + "=" + Narrow(e.attributes.at(name));
    return out;
}

struct ParseResult {
    std::vector<std::string> elements;
    bool failed = false;
    std::string error;
    int line = 0;
};

ParseResult ParseFile(XMLParser& parser, const std::string& path) {
    ParseResult r;
    // A failed open skips the reading, but the failure fields below are still filled in.
    if (parser.OpenFile(path)) {
        // One element serves all reads, so the expected lists also prove that nothing carries
        // over: the end of c3 prints without the k of its start.
        XMLElement e;
        while (parser.ReadNextElement(&e)) r.elements.push_back(Render(e));
    }
    r.failed = parser.HasFailed();
    r.error = Narrow(parser.GetErrorText());
    r.line = parser.GetLineNumber();
    return r;
}

ParseResult Parse(const std::string& bytes, int encoding = -1) {
    // Has to live until ParseFile returns, since the file is read from this folder.
    testing_support::TempDir dir;
    const std::string path = dir.WriteFile("t.xml", bytes);
    XMLParser parser;
    // The default of -1 leaves the choice of encoding to the parser.
    if (encoding >= 0) parser.SetEncodingType(encoding);
    return ParseFile(parser, path);
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(XMLParser, ReadsTagsTextInstructionsAndSkipsComments) {
    // The expected list holds several less obvious rules. Runs of white space in text shrink to
    // one space and the ends are trimmed, single quotes stay part of a value, and an unknown
    // entity such as &bogus; leaves a bare ampersand. A slash right after a quoted value lists the
    // last attribute twice, so c3 renders as "k=v k=v".
    const ParseResult r = Parse(
        "<?xml version=\"1.0\"?>\n"
        "<root a=\"1\" b = \"x y\" c=\"a=b\">\n"
        "  some   text\t&lt;here&gt;  \n"
        "  <!-- a comment <with> \"quotes\" -->\n"
        "  <child/><c2 /><c3 k=\"v\"/>\n"
        "  <d k='v' e=\"&amp;&bogus;AT&T\" empty=\"\"/>\n"
        "</root>\n");
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.elements, (Lines{
                              "P |xml| version=\"1.0\"",
                              "S |root a=1 b=x y c=a=b",
                              "T root|some text <here>",
                              "S root|child",
                              "E root/child|child",
                              "S root|c2",
                              "E root/c2|c2",
                              "S root|c3 k=v k=v",
                              "E root/c3|c3",
                              "S root|d k='v' e=&&AT&T empty= empty=",
                              "E root/d|d",
                              "E root|root",
                          }));
    // Counting starts at 1 and the document has seven line feeds, the last one after the closing
    // tag.
    EXPECT_EQ(r.line, 8);
}

TEST(XMLParser, EdgeCasesOfTags) {
    const struct {
        const char* xml;
        Lines elements;
    } cases[] = {
        // A comment opened without whitespace is a start tag whose name begins with "!--".
        {"<!--x-->", {"S |!--x--"}},
        // A slash after whitespace closes the tag; the "/" stays out of the attribute order.
        {"<a b=\"1\" />", {"S |a b=1", "E a|a"}},
        {"<a/ >", {"S |a", "E a|a"}},
        {"<a>\"x < y\"</a>", {"S |a", "T a|\"x < y\"", "E a|a"}},
        {"<a>x<!-- c -->y</a>", {"S |a", "T a|x", "T a|y", "E a|a"}},
        {"<?pi?>", {"P |pi|"}},
        {"<a k=\"1\" k=\"2\">", {"S |a k=2 k=2"}},
        {"<a\tk=\"1\"\nj=\"2\">", {"S |a k=1 j=2"}},
    };
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.xml);
        // An element still open at the end of the input is no failure by itself: <a k="1" k="2">
        // never closes a. In the failure test, "<a>trailing" does fail, because the input ends
        // within a run of text.
        EXPECT_FALSE(r.failed) << c.xml << ": " << r.error;
        EXPECT_EQ(r.elements, c.elements) << c.xml;
    }
}

TEST(XMLParser, SelfClosingTagKeepsSlashAttributeInMapOnly) {
    testing_support::TempDir dir;
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(dir.WriteFile("t.xml", "<a b=\"1\" />")));
    XMLElement e;
    ASSERT_TRUE(parser.ReadNextElement(&e));
    // The map holds b and "/", while the order list below holds b alone.
    EXPECT_EQ(e.attributes.size(), 2u);
    EXPECT_EQ(e.attributes.count(u"/"), 1u);
    EXPECT_EQ(e.attributeOrder, (std::vector<std::u16string>{u"b"}));

    XMLElement fresh;
    EXPECT_TRUE(parser.AddAttribute(&fresh, u"k", u"1"));
    // The result tells whether the name was new, not whether the call took effect: the second k
    // returns false, yet it replaces the value and is listed again.
    EXPECT_FALSE(parser.AddAttribute(&fresh, u"k", u"2"));
    // The slash counts as new and returns true, but it is kept out of the order list, which
    // therefore still reads k, k.
    EXPECT_TRUE(parser.AddAttribute(&fresh, u"/", u""));
    EXPECT_EQ(fresh.attributeOrder, (std::vector<std::u16string>{u"k", u"k"}));
    EXPECT_EQ(fresh.attributes.at(u"k"), u"2");
}

TEST(XMLParser, FailuresGiveTheirTextAndLine) {
    const struct {
        const char* xml;
        const char* error;
        int line;
        // Elements delivered before the failure. The mismatched </b> is not delivered, so its case
        // counts only the start of a.
        size_t elements;
    } cases[] = {
        {"<a>\n</b>", "End 'b' Doesn't Match Start 'a'", 2, 1},
        {"<a></a>\n\n</a>", "Unexpected End", 3, 2},
        {"<a>\n<b", "Unexpected End of File", 2, 1},
        {"<a b=\"x>\n", "Unexpected End of File", 2, 0},
        {"<a>\n<!-- open\n", "Unexpected End of File", 3, 1},
        {"<?xml version=\"1.0\"", "Unexpected End of File", 1, 0},
        {"<a>\n\n\x01", "Illegal Character", 3, 1},
        {"<a<", "Unexpected '<'", 1, 0},
        {"<a>x > y</a>", "Unexpected '>'", 1, 1},
        {"x >", "Unexpected '>'", 1, 0},
        {"<a>trailing", "Unexpected End of File", 1, 1},
    };
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.xml);
        EXPECT_TRUE(r.failed) << c.xml;
        EXPECT_EQ(r.error, c.error) << c.xml;
        EXPECT_EQ(r.line, c.line) << c.xml;
        EXPECT_EQ(r.elements.size(), c.elements) << c.xml;
    }
    // A well-formed end is no failure.
    const ParseResult ok = Parse("<a></a>\n\n");
    EXPECT_FALSE(ok.failed);
    EXPECT_EQ(ok.elements.size(), 2u);
}

TEST(XMLParser, MissingFileIsReported) {
    XMLParser parser;
    EXPECT_FALSE(parser.OpenFile("no/such/file.xml"));
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_EQ(parser.GetErrorText(), u"Unable to open file no/such/file.xml");
    XMLElement e;
    // A read after a failed open returns false, so a plain read loop ends at once.
    EXPECT_FALSE(parser.ReadNextElement(&e));
}

namespace {

// Works on single code units without checking pairs, so it can also write the lone surrogate that
// the illegal cases need. Unit 0x010D becomes 0D 01 in little-endian order and 01 0D in
// big-endian.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark) {
    std::string out;
    auto put = [&](char16_t unit) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    // The mark goes through put like the text, so it comes out as FF FE or FE FF to match the
    // chosen byte order.
    if (mark) put(0xFEFF);
    for (char16_t c : text) put(c);
    return out;
}

}  // namespace

TEST(XMLParser, DecodesTheThreeEncodings) {
    // U+00E9, U+010D (a 0x0D byte in UTF-16), U+1F600 outside the basic plane, CR LF lines.
    const std::u16string text = u"<r t=\"\u00e9\">\r\n\u010d \U0001F600</r>";
    // Narrow yields UTF-8, so these literals match only when the compiler's execution character
    // set is UTF-8 as well.
    const Lines expected = {"S |r t=\u00e9", "T r|\u010d \U0001F600", "E r|r"};
    const std::string utf8 = "<r t=\"\xC3\xA9\">\r\n\xC4\x8D \xF0\x9F\x98\x80</r>";
    const struct {
        const char* what;
        std::string bytes;
        int encoding;
        Lines elements;
        // Fits the shared text, whose single CR LF counts as one line end; the cases on one line
        // override it with 1.
        int line = 2;
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8, -1, expected},
        {"UTF-8 set", utf8, XMLParser::kUtf8, expected},
        {"UTF-8 set with mark", "\xEF\xBB\xBF" + utf8, XMLParser::kUtf8, expected},
        {"UTF-8 unmarked is read byte by byte", "<r t=\"\xC3\xA9\"/>", -1, {"S |r t=\u00c3\u00a9 t=\u00c3\u00a9", "E r|r"}, 1},
        {"single byte", "<r t=\"\xE9\"/>", -1, {"S |r t=\u00e9 t=\u00e9", "E r|r"}, 1},
        {"single byte set", "<r t=\"\xE9\"/>", XMLParser::kSingleByte, {"S |r t=\u00e9 t=\u00e9", "E r|r"}, 1},
        {"UTF-16LE with mark", Utf16(text, false, true), -1, expected},
        {"UTF-16BE with mark", Utf16(text, true, true), -1, expected},
        {"UTF-16 set, LE mark", Utf16(text, false, true), XMLParser::kUtf16, expected},
        {"UTF-16 set, unmarked", Utf16(text, false, false), XMLParser::kUtf16, expected},
        {"UTF-16LE set", Utf16(text, false, false), XMLParser::kUtf16LittleEndian, expected},
        {"UTF-16BE set", Utf16(text, true, false), XMLParser::kUtf16BigEndian, expected},
    };
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.bytes, c.encoding);
        EXPECT_FALSE(r.failed) << c.what << ": " << r.error;
        EXPECT_EQ(r.elements, c.elements) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what;
    }
}

TEST(XMLParser, IllegalSequencesFail) {
    // The literal with the lone surrogate is split in two because a hex escape takes in all hex
    // digits that follow, and b is one.
    const struct {
        const char* what;
        std::string bytes;
        int encoding;
        // Malformed UTF-8 is an illegal character, while malformed UTF-16 reads as the end of the
        // input. Unmarked UTF-16 is taken as single bytes, so the zero byte after "<" is what
        // fails there.
        const char* error;
    } cases[] = {
        {"stray continuation byte", "<a>\x80</a>", XMLParser::kUtf8, "Illegal Character"},
        {"overlong two bytes", "<a>\xC0\x80</a>", XMLParser::kUtf8, "Illegal Character"},
        {"overlong three bytes", "<a>\xE0\x80\x80</a>", XMLParser::kUtf8, "Illegal Character"},
        {"encoded surrogate", "<a>\xED\xA0\x80</a>", XMLParser::kUtf8, "Illegal Character"},
        {"U+FFFE", "<a>\xEF\xBF\xBE</a>", XMLParser::kUtf8, "Illegal Character"},
        {"beyond U+10FFFF", "<a>\xF4\x90\x80\x80</a>", XMLParser::kUtf8, "Illegal Character"},
        {"five bytes", "<a>\xF8\x88\x80\x80\x80</a>", XMLParser::kUtf8, "Illegal Character"},
        {"lead FE", "<a>\xFE</a>", XMLParser::kUtf8, "Illegal Character"},
        {"cut short at the end", "<a>\xE4\xB8", XMLParser::kUtf8, "Illegal Character"},
        {"UTF-16 high surrogate without low", Utf16(u"<a\xD83D" u"b/>", false, true), -1, "Unexpected End of File"},
        {"UTF-16 odd trailing byte", Utf16(u"<a", false, true) + "x", -1, "Unexpected End of File"},
        {"unmarked UTF-16 read byte by byte", Utf16(u"<a/>", false, false), -1, "Illegal Character"},
    };
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.bytes, c.encoding);
        EXPECT_TRUE(r.failed) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

TEST(XMLParser, ReadsFromTheArchive) {
    PakInterface pak;
    ASSERT_TRUE(pak.MountPakArchiveBytes(
        "t.pak", pak_test::BuildArchive({{"data\\scene.xml", "\r\n<s a=\"x\r\ny\">\r\n</s>\r\n", {}},
                                         {"data\\wide.xml", Utf16(u"<w>\u010d\r\n</w>", false, true), {}}})));
    XMLParser parser;
    // The parser is not given pak; opening by name finds the mounted archive, although case and
    // separator differ from the stored name. pak must stay alive while the parsers read.
    const ParseResult r = ParseFile(parser, "DATA/Scene.xml");
    EXPECT_FALSE(r.failed) << r.error;
    // Text reads drop carriage returns, also inside quotes.
    EXPECT_EQ(r.elements, (Lines{"S |s a=x\ny", "E s|s"}));
    // Four line feeds, the one inside the quoted value included.
    EXPECT_EQ(r.line, 5);
    // The name is returned as it was passed in, not in the form used for the lookup.
    EXPECT_EQ(parser.GetFileName(), "DATA/Scene.xml");

    XMLParser wide;
    // The low byte of U+010D is 0x0D, so dropping carriage returns byte by byte, before decoding,
    // would tear this text apart.
    const ParseResult w = ParseFile(wide, "data/wide.xml");
    EXPECT_FALSE(w.failed) << w.error;
    EXPECT_EQ(w.elements, (Lines{"S |w", "T w|\u010d", "E w|w"}));
}
