/*
 * Feeds descriptor text to a parser as UTF-16 bytes and checks the commands, line numbers, values
 * and error texts that come out. Text passes through two stages: the reader splits it into
 * commands of nested tokens with quotes kept, then evaluation replaces names by earlier defines
 * and removes quotes. A recording subclass sits between them, storing each command as text and
 * carrying out Define and Eval itself. Defines live in the parser, so they must be loaded before
 * anything that names them, and nearly every case starts with a new parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/StringConvert.h"
#include "graphics/text/DescParser.h"
#include "tests/support/TempDir.h"

namespace {

// Writes the low byte first, so 'A' becomes 41 00. No byte order mark is added; cases that want
// one put it in their text.
std::vector<uint8_t> Utf16Le(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// Records every command it is handed as text, with the line it started on.
class RecordingParser : public DescParser {
public:
    // Returning false stops the load. The cast of the first parameter is valid because the reader
    // refuses a command that begins with a list, with "Missing Command".
    bool HandleCommand(ListDataElement& params) override {
        // Recorded before anything can fail, so a refused command still appears in the list.
        commands.push_back(WStringToString(ValueToText(&params)));
        lines.push_back(GetCurrentLine());
        const auto& name = static_cast<const SingleDataElement&>(*params.At(0)).mValue;
        if (name == u"Define" && params.Size() == 3) {
            const auto& key = static_cast<const SingleDataElement&>(*params.At(1)).mValue;
            if (params.At(2)->IsList()) {
                auto list = std::make_unique<ListDataElement>();
                // A list is evaluated before it is stored, so names inside it are replaced by
                // their contents now and later changes to those defines do not reach it.
                if (!EvaluateList(static_cast<const ListDataElement&>(*params.At(2)), *list)) return false;
                return SetDefine(key, std::move(list));
            }
            // A single value is copied because the parameters keep their own. It is stored as
            // written, quotes included, which is why 'hello' still has them when evaluated.
            return SetDefine(key, std::unique_ptr<DataElement>(params.At(2)->Duplicate()));
        }
        if (name == u"Eval") {
            ListDataElement rest, out;
            // Starts at 1 to leave out the command name, which would otherwise be looked up as a
            // define.
            for (size_t i = 1; i < params.Size(); ++i) rest.Append(params.At(i)->Duplicate());
            if (!EvaluateList(rest, out)) return false;
            evaluated.push_back(WStringToString(ValueToText(&out)));
        }
        // Error records the text and its false result ends the load; any other command counts as
        // handled.
        return name != u"Fail" || Error("failed here");
    }

    bool Load(const std::u16string& text) {
        const auto bytes = Utf16Le(text);
        return LoadDescriptorFromBytes(bytes.data(), bytes.size());
    }

    std::vector<std::string> commands;
    std::vector<int32_t> lines;
    std::vector<std::string> evaluated;
};

struct ReaderCase {
    const char16_t* text;
    std::vector<std::string> commands;  // as the tokenizer gives them
    const char* error;                  // "" when loading succeeds
};

TEST(DescriptorLanguageTest, ReadsCommandsAndTokens) {
    // Commas and blanks separate alike. A # starts a comment only at the beginning of a line or
    // after a finished command, and a semicolon inside a comment ends nothing. Elsewhere # is an
    // ordinary token. A command with a syntax error is never handed over, and the last row shows
    // that nothing after a failing command is read.
    const std::vector<ReaderCase> cases = {
        {u"A 1; B 2", {"(A, 1)", "(B, 2)"}, ""},
        {u"Cmd (1, 2) (3 4);", {"(Cmd, (1, 2), (3, 4))"}, ""},
        {u"Cmd ((1 2) (3,4)),x", {"(Cmd, ((1, 2), (3, 4)), x)"}, ""},
        {u"Cmd a(1)", {}, "Unexpected List Start"},
        {u"Cmd 1)", {}, "Unexpected List End"},
        {u"Cmd (1 2", {}, "Unterminated List"},
        {u"Cmd 'abc", {}, "Unterminated Single Quotes"},
        {u"Cmd \"abc", {}, "Unterminated Double Quotes"},
        {u"(1 2) Cmd", {}, "Missing Command"},
        {u"Cmd ';' x;", {"(Cmd, ';', x)"}, ""},
        {u"Cmd 'it''s' \"a'b\" 'x,(y)'", {"(Cmd, 'it''s', \"a'b\", 'x,(y)')"}, ""},
        {u"Cmd 'a\\'b';", {"(Cmd, 'a'b')"}, ""},
        {u"Cmd a\\(b", {"(Cmd, a(b)"}, ""},
        {u"Cmd x # not a comment;", {"(Cmd, x, #, not, a, comment)"}, ""},
        {u"Cmd 1;  # a comment; still\nB 2;", {"(Cmd, 1)", "(B, 2)"}, ""},
        {u"Cmd 1\n# comment line ; skipped\n  2;", {"(Cmd, 1, 2)"}, ""},
        {u"\xFEFF" u"Cmd\r\n 1\r\n;", {"(Cmd, 1)"}, ""},
        {u";;  ;\n\n", {}, ""},
        {u"A; Fail 1; B;", {"(A)", "(Fail, 1)"}, "failed here"},
    };
    for (const auto& c : cases) {
        RecordingParser parser;
        const bool ok = parser.Load(c.text);
        const std::string label = WStringToString(c.text);
        EXPECT_EQ(ok, std::string(c.error).empty()) << label;
        EXPECT_EQ(parser.commands, c.commands) << label;
        EXPECT_EQ(parser.GetErrorText(), c.error) << label;
        // The line number goes back to 0 after loading, whether it succeeded or not, so it only
        // has meaning inside HandleCommand.
        EXPECT_EQ(parser.GetCurrentLine(), 0) << label;
    }
}

TEST(DescriptorLanguageTest, CommandsCarryTheLineTheyStartOn) {
    RecordingParser parser;
    ASSERT_TRUE(parser.Load(u"# header\n\nA 1;\nB\n 2; C\n;\n\n  D"));
    EXPECT_EQ(parser.commands, (std::vector<std::string>{"(A, 1)", "(B, 2)", "(C)", "(D)"}));
    EXPECT_EQ(parser.lines, (std::vector<int32_t>{3, 4, 5, 8}));
}

TEST(DescriptorLanguageTest, OddTrailingByteEndsReadingCleanly) {
    RecordingParser parser;
    auto bytes = Utf16Le(u"A 1; B 2");
    // Eight characters give 16 bytes, so this 17th is half a character. It is dropped, and B is
    // still completed by the end of the text.
    bytes.push_back('C');
    EXPECT_TRUE(parser.LoadDescriptorFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(parser.commands, (std::vector<std::string>{"(A, 1)", "(B, 2)"}));
}

TEST(DescriptorLanguageTest, ReadsAFile) {
    testing_support::TempDir dir;
    const auto bytes = Utf16Le(u"\xFEFF" u"A 1;\r\nB 'x';\r\n");
    // Built from a byte range, since every second byte is zero and a plain C string would stop at
    // the first.
    const std::string path = dir.WriteFile("Fonts/Desc.txt", std::string(bytes.begin(), bytes.end()));
    RecordingParser parser;
    // The data names files in any letter case and with either separator.
    EXPECT_TRUE(parser.LoadDescriptor(dir.Str() + "\\fonts\\DESC.TXT"));
    EXPECT_EQ(parser.commands, (std::vector<std::string>{"(A, 1)", "(B, 'x')"}));
    EXPECT_FALSE(parser.LoadDescriptor(dir.Str() + "/missing.txt"));
}

TEST(DescriptorLanguageTest, Unquote) {
    // Only text that begins with a quote is changed, so x'y' stays. A doubled quote gives one and
    // a single one is dropped. Pairs are matched from the very start, so '' alone gives one quote
    // and not an empty text.
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"plain", u"plain"},      {u"'it''s'", u"it's"}, {u"''", u"'"},
        {u"'say \"hi\"'", u"say \"hi\""}, {u"\"a\"\"b\"", u"a\"b"}, {u"'", u""},
        {u"x'y'", u"x'y'"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DescParser::Unquote(in), out) << WStringToString(in);
}

TEST(DescriptorLanguageTest, EscapedQuoteIsKeptByTokenizerAndRemovedByUnquote) {
    RecordingParser parser;
    ASSERT_TRUE(parser.Load(u"Eval 'a\\'b'"));
    // The tokenizer drops the backslash and keeps the quote; unquoting then drops the lone quote.
    EXPECT_EQ(parser.evaluated, (std::vector<std::string>{"(ab)"}));
}

TEST(DescriptorLanguageTest, EvaluatesDefinesAndImmediates) {
    RecordingParser parser;
    ASSERT_TRUE(parser.Load(
        u"Define pair (1 2); Define Word 'hello';"
        u"Eval PAIR Pair word; Eval 12 -3 +4 'q' \"\"; Eval (pair ('y'))"));
    ASSERT_EQ(parser.evaluated.size(), 3u);
    // Names are found in any letter case. A define holding a list is put in as a nested list, not
    // spread into the outer one.
    EXPECT_EQ(parser.evaluated[0], "((1, 2), (1, 2), 'hello')");
    EXPECT_EQ(parser.evaluated[1], "(12, -3, +4, q, \")");  // two quotes give one
    // Evaluation also goes into nested lists: pair is replaced inside the brackets and 'y' loses
    // its quotes there.
    EXPECT_EQ(parser.evaluated[2], "(((1, 2), (y)))");

    RecordingParser undefined;
    EXPECT_FALSE(undefined.Load(u"Define a (1); Eval a (b) c"));
    // Evaluation stops at the first unknown name, so c is never reported, and the text gives the
    // name without its list.
    EXPECT_EQ(undefined.GetErrorText(), "Unable to Dereference \"b\"");
}

TEST(DescriptorLanguageTest, TypedConversions) {
    RecordingParser parser;
    ASSERT_TRUE(parser.Load(u"Define nums (1 -2 0x10); Define name 'a''b'; Define nested ((1) 2); Define plus (+4)"));
    ListDataElement args;
    // Positions used below: 0 nums, 1 name, 2 nested, 3 (3 '4'), 4 plus, 5 unknown, 6 'lit'. They
    // hold the names as written; each conversion looks them up itself.
    ASSERT_TRUE(parser.TokenizeLine(u"nums name nested (3 '4') plus unknown 'lit' (a)", args, false));

    std::vector<int32_t> ints;
    EXPECT_TRUE(parser.ValueToInts(args.At(0), ints));
    EXPECT_EQ(ints, (std::vector<int32_t>{1, -2, 16}));
    EXPECT_TRUE(parser.ValueToInts(args.At(3), ints));
    // The quoted 4 is unquoted before it is converted. The result also replaces the three earlier
    // numbers and is not added to them.
    EXPECT_EQ(ints, (std::vector<int32_t>{3, 4}));
    EXPECT_FALSE(parser.ValueToInts(args.At(4), ints));  // '+' never converts
    EXPECT_FALSE(parser.ValueToInts(args.At(2), ints));  // a list inside
    EXPECT_FALSE(parser.ValueToInts(args.At(1), ints));  // a single define is no list

    std::vector<double> reals;
    EXPECT_TRUE(parser.ValueToReals(args.At(3), reals));
    EXPECT_EQ(reals, (std::vector<double>{3, 4}));
    EXPECT_FALSE(parser.ValueToReals(args.At(0), reals));  // hexadecimal is no real

    std::u16string text;
    EXPECT_TRUE(parser.DataToString(args.At(1), text));
    EXPECT_EQ(text, u"a'b");
    EXPECT_TRUE(parser.DataToString(args.At(6), text));
    EXPECT_EQ(text, u"lit");
    EXPECT_FALSE(parser.DataToString(args.At(0), text));  // names a list
    EXPECT_FALSE(parser.DataToString(args.At(3), text));  // is a list

    std::vector<std::u16string> strings;
    EXPECT_FALSE(parser.ValueToStrings(args.At(5), strings));
    EXPECT_EQ(parser.GetErrorText(), "Unable to Dereference \"unknown\"");

    ListDataElement list;
    EXPECT_TRUE(parser.ValueToList(args.At(2), list));
    EXPECT_EQ(WStringToString(DescParser::ValueToText(&list)), "((1), 2)");
    // A define holding a single value is not turned into a list of one.
    EXPECT_FALSE(parser.ValueToList(args.At(1), list));

    parser.ClearDefines();
    EXPECT_EQ(parser.GetDefine(u"nums"), nullptr);
    // The argument still holds only the name nums, so once the defines are gone it leads nowhere.
    EXPECT_FALSE(parser.ValueToInts(args.At(0), ints));
}

TEST(DescriptorLanguageTest, RefusesValuesBeyondTheLimits) {
    RecordingParser deep;
    // The brackets are never closed either, but the depth limit is met first and decides the error
    // text.
    EXPECT_FALSE(deep.Load(u"Cmd " + std::u16string(100000, u'(')));
    EXPECT_EQ(deep.GetErrorText(), "List Nested Too Deeply");

    // Each define doubles the one before: without a limit this would take gigabytes.
    std::u16string text = u"Define d0 (1 2 3 4 5 6 7 8);";
    // Define evaluates its list, so d1 holds 16 numbers, d10 holds 8192 and d39 would hold 8 *
    // 2^39. The load has to stop long before that.
    for (int i = 1; i < 40; ++i) {
        text += u"Define d" + StringToWString(std::to_string(i)) + u" (d" +
                StringToWString(std::to_string(i - 1)) + u" d" + StringToWString(std::to_string(i - 1)) + u");";
    }
    RecordingParser wide;
    EXPECT_FALSE(wide.Load(text));
    EXPECT_EQ(wide.GetErrorText(), "List Too Large");

    RecordingParser large;
    std::u16string flat = u"Define a (";
    // Here one level is enough: a has 200 values and b names it many times. Both lists are short
    // as written, so the limit has to count the contents after names are replaced.
    for (int i = 0; i < 200; ++i) flat += u"1 ";
    flat += u"); Define b (a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a "
            u"a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a)";
    EXPECT_FALSE(large.Load(flat));
    EXPECT_EQ(large.GetErrorText(), "List Too Large");
}

}  // namespace
