/*
 * Feeds HTTP answers to the parser and compares its progress, its failure code and the body it
 * collects. The cases of a table are run with the bytes split in three ways, which must not change
 * the outcome. The parser adds body bytes to a string the caller keeps, and ConnectionClosed tells
 * it that no more will come, which is how an answer without a length ends. The remaining tests
 * cover the size limit, the cost of searching long lines, and input after the end.
 */
#include "base/HttpReplyParser.h"

#include "base/HttpResult.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Progress = HttpReplyParser::Progress;

struct ReplyCase {
    const char* name;
    std::string reply;
    bool closeAfter;  // the connection ends after the reply
    Progress progress;
    // Compared only when progress is Failed; the 0 in other cases has no meaning. The body is
    // compared in all cases, as a failed answer may leave some of it.
    int failureCode;
    std::string body;
};

// GoogleTest finds this function by its name and argument type, so it has to stay in the namespace
// of ReplyCase. Failure messages then show the case name instead of raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

// Ends after the status line, so a case can go on with headers. This string, kChunked and kCases
// are built in the order they stand here, which matters because the later ones use the earlier.
const std::string kOk = "HTTP/1.1 200 OK\r\n";
const std::string kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

// Chunk sizes are hexadecimal. 100000005 is 2^32 + 5: held in 32 bits it would become 5 and
// "hello" would pass as a valid chunk, so it must fail. 7fffffff is the largest size accepted. A
// size line with an extension, "3;name=x", ends the body as complete, so "abc" is left out.
// "HTTP/1.1 20" has 11 characters and fails, while "HTTP/1.0 200" has 12 and is enough. A negative
// Content-Length counts as none.
const ReplyCase kCases[] = {
    {"SizedBodyStopsAtItsLength", kOk + "Content-Length: 5\r\n\r\nhelloMORE", false, Progress::Complete, 0, "hello"},
    {"SizedBodyCutShortKeepsWhatCame", kOk + "Content-Length: 9\r\n\r\nhel", true, Progress::Complete, 0, "hel"},
    {"SizedBodyWaitsForTheRest", kOk + "Content-Length: 9\r\n\r\nhel", false, Progress::NeedMore, 0, "hel"},
    {"NoLengthRunsUntilClose", kOk + "Server: x\r\n\r\nall of it", true, Progress::Complete, 0, "all of it"},
    {"NegativeLengthRunsUntilClose", kOk + "Content-Length: -5\r\n\r\nabcdefg", true, Progress::Complete, 0,
     "abcdefg"},
    {"HugeLengthIsHeldNotWrapped", kOk + "Content-Length: 99999999999999999999\r\n\r\nab", false, Progress::NeedMore,
     0, "ab"},
    {"IdentityIsPlain", kOk + "Transfer-Encoding: identity\r\n\r\n5\r\nhello", true, Progress::Complete, 0,
     "5\r\nhello"},
    {"Chunks", kChunked + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", false, Progress::Complete, 0, "hello world"},
    {"ChunkSizeInCapitalsWithSpaces", kChunked + " A \r\n0123456789\r\n0\r\n\r\n", false, Progress::Complete, 0,
     "0123456789"},
    {"ChunkExtensionEndsTheBody", kChunked + "5\r\nhello\r\n3;name=x\r\nabc\r\n0\r\n\r\n", false, Progress::Complete,
     0, "hello"},
    {"GzipReadsAsChunked", kOk + "Transfer-Encoding: gzip\r\n\r\n3\r\nabc\r\n0\r\n\r\n", false, Progress::Complete, 0,
     "abc"},
    {"ChunkedCutShortKeepsWhatCame", kChunked + "a\r\nhello", true, Progress::Complete, 0, "hello"},
    {"LargestChunkSizeIsAccepted", kChunked + "7fffffff\r\nxy", false, Progress::NeedMore, 0, "xy"},
    {"ChunkSizeThatWouldBeNegative", kChunked + "FFFFFFFF\r\nxy", false, Progress::Failed, HttpResult::BadStatus, ""},
    {"ChunkSizeThatWouldWrapToSmall", kChunked + "100000005\r\nhello\r\n", false, Progress::Failed,
     HttpResult::BadStatus, ""},
    {"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", false, Progress::Failed,
     HttpResult::NotFound, ""},
    {"Redirect", "HTTP/1.1 302 Found\r\n\r\n", false, Progress::Failed, HttpResult::BadStatus, ""},
    {"StatusLineTooShort", "HTTP/1.1 20\r\n\r\nbody", false, Progress::Failed, HttpResult::BadStatus, ""},
    {"StatusLineJustLongEnough", "HTTP/1.0 200\r\n\r\nbody", true, Progress::Complete, 0, "body"},
    {"ClosedBeforeAnyAnswer", "", true, Progress::Failed, HttpResult::BadStatus, ""},
    {"ClosedInsideTheHeaders", kOk + "Content-Length: 5\r\n", true, Progress::Failed, HttpResult::BadStatus, ""},
    {"HeaderNamesAreCaseSensitive", kOk + "content-length: 2\r\n\r\nabcd", true, Progress::Complete, 0, "abcd"},
    // Answers that are not HTTP fail, whatever follows.
    {"NoStatusLine", "Content-Length: 2\r\n\r\nab", true, Progress::Failed, HttpResult::BadStatus, ""},
    {"EmptyFirstLine", "\r\nbody", true, Progress::Failed, HttpResult::BadStatus, ""},
    {"NotHttpAtAll", "SSH-2.0-server\r\n\r\n", true, Progress::Failed, HttpResult::BadStatus, ""},
    {"StatusLineNotFirst", "X: y\r\n" + kOk + "\r\nab", true, Progress::Failed, HttpResult::BadStatus, ""},
    // A chunk size that is no number fails; what came before it stays in the body.
    {"ChunkSizeNotHex", kChunked + "2\r\nab\r\nzz\r\nmore", true, Progress::Failed, HttpResult::BadStatus, "ab"},
    {"ChunkSizeMissing", kChunked + "\r\nabc", true, Progress::Failed, HttpResult::BadStatus, ""},
    {"ChunkSizeWithJunk", kChunked + "5x\r\nhello\r\n0\r\n\r\n", true, Progress::Failed, HttpResult::BadStatus,
     ""},
};

class HttpReplyParserCases : public testing::TestWithParam<ReplyCase> {};

void Check(const ReplyCase& c, size_t pieceSize) {
    SCOPED_TRACE(std::string(c.name) + ", fed in pieces of " + std::to_string(pieceSize));
    HttpReplyParser parser;
    std::string body;
    for (size_t i = 0; i < c.reply.size(); i += pieceSize) {
        // substr shortens the last piece to what is left. An empty reply feeds nothing at all, so
        // its result comes from ConnectionClosed alone.
        parser.Feed(std::string_view(c.reply).substr(i, pieceSize), body);
    }
    if (c.closeAfter) parser.ConnectionClosed();
    EXPECT_EQ(parser.GetProgress(), c.progress);
    if (c.progress == Progress::Failed) {
        EXPECT_EQ(parser.GetFailureCode(), c.failureCode);
    }
    EXPECT_EQ(body, c.body);
}

// The answer comes in arbitrary pieces; the result must not depend on where they split.
TEST_P(HttpReplyParserCases, SameResultHoweverTheBytesArrive) {
    const ReplyCase& c = GetParam();
    // The first run feeds the reply whole. Single bytes split it at every place, also between CR
    // and LF, and pieces of seven cut across lines and chunks.
    Check(c, c.reply.size() + 1);
    Check(c, 1);
    Check(c, 7);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, HttpReplyParserCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(HttpReplyParser, EndlessAnswerIsRefused) {
    // The answer gives no length and the connection never closes, so the limit of 64 bytes is what
    // has to stop it. The loop's own bound of 1000 keeps a broken limit from hanging the test.
    HttpReplyParser parser(64);
    std::string body;
    EXPECT_EQ(parser.Feed(kOk + "\r\n", body), Progress::NeedMore);
    while (parser.GetProgress() == Progress::NeedMore && body.size() < 1000) parser.Feed("0123456789", body);
    EXPECT_EQ(parser.GetProgress(), Progress::Failed);
    EXPECT_EQ(parser.GetFailureCode(), HttpResult::BadStatus);
    EXPECT_LE(body.size(), 64u);

    HttpReplyParser headers(64);
    std::string none;
    // The limit must hold before the headers are over too: these pieces never end a line, and 100
    // of them would come to 800 bytes.
    for (int i = 0; i < 100 && headers.GetProgress() == Progress::NeedMore; ++i) headers.Feed("X-Header", none);
    EXPECT_EQ(headers.GetProgress(), Progress::Failed);
}

// A line without an end arriving in small pieces is searched once: searching all of it again
// for every piece would take hours here.
TEST(HttpReplyParser, LongLineInSmallPiecesIsSearchedOnce) {
    const std::string piece(64, 'x');
    // The endless line is in turn the first line, a header and a chunk size. No line end comes, so
    // its content is never judged.
    for (const std::string& start : {std::string(), kOk + "X-Long: ", kChunked + "1"}) {
        HttpReplyParser parser;
        std::string body;
        parser.Feed(start, body);
        size_t fed = start.size();
        while (parser.GetProgress() == Progress::NeedMore) {
            parser.Feed(piece, body);
            fed += piece.size();
        }
        EXPECT_EQ(parser.GetProgress(), Progress::Failed);
        // Failing no sooner than the limit shows that the size, not the content, ended the answer.
        EXPECT_GE(fed, HttpReplyParser::kDefaultMaxReplyBytes);
    }
    // The line end may be split between pieces, after a long search.
    HttpReplyParser parser;
    std::string body;
    // The piece ends on a CR whose LF opens the next one. A search that resumes where it stopped
    // must still take that CR into account, or this line end would be missed.
    parser.Feed(kOk + "X-Long: " + std::string(100000, 'y') + "\r", body);
    parser.Feed("\nContent-Length: 2\r", body);
    EXPECT_EQ(parser.Feed("\n\r\nok", body), Progress::Complete);
    EXPECT_EQ(body, "ok");
}

TEST(HttpReplyParser, NothingMoreIsTakenOnceDone) {
    HttpReplyParser parser;
    std::string body;
    ASSERT_EQ(parser.Feed(kOk + "Content-Length: 2\r\n\r\nab", body), Progress::Complete);
    // Complete is final: further bytes are dropped, and a later close does not change the result.
    EXPECT_EQ(parser.Feed("cd", body), Progress::Complete);
    EXPECT_EQ(parser.ConnectionClosed(), Progress::Complete);
    EXPECT_EQ(body, "ab");
}

}  // namespace
