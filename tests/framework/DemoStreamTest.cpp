// The command stream: update deltas and fillers, mouse commands, payloads passed over, HTTP
// results waiting for their transfer, the end of the stream and the crash path's save.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "framework/DemoCommandId.h"
#include "framework/DemoStream.h"
#include "tests/support/TempDir.h"

namespace {

namespace Id = DemoCommandId;

// The decoded form of one command header. The defaulted comparison covers delta, form and id
// together, so one EXPECT_EQ checks a whole header.
struct Header {
    int32_t delta;
    bool isShort;
    int32_t id;
    bool operator==(const Header&) const = default;
};

// Reads a header straight from a buffer.
Header ReadHeader(Buffer& b) {
    // The long form takes 4 + 1 + 5 = 10 bits, the short one 4 + 1 + 1 = 6. The flag must be read
    // before the id because it decides the id's width. The delta is unsigned, so one header spans
    // at most 15 updates.
    Header h;
    h.delta = b.ReadBits(4, false);
    h.isShort = b.ReadBits(1, false) != 0;
    h.id = b.ReadBits(h.isShort ? 1 : 5, false);
    return h;
}

// Works on a copy with its read position at the first bit, so the checks can read without moving
// anything in the stream under test.
Buffer Copy(const DemoStream& stream) {
    Buffer b = stream.Commands();
    b.ResetReadPosition();
    return b;
}

TEST(DemoStream, GapsOverFifteenUpdatesGetFillers) {
    struct Case {
        int32_t gap;
        std::vector<Header> headers;
    };
    // The fillers and the command's own delta add up to the gap: 40 is 15 + 15 + 10, and 16 is 15
    // + 1. A gap of 15 still fits in the command's own header.
    const Case cases[] = {
        {15, {{15, false, Id::kKeyDown}}},
        {16, {{15, false, Id::kGapFiller}, {1, false, Id::kKeyDown}}},
        {40, {{15, false, Id::kGapFiller}, {15, false, Id::kGapFiller}, {10, false, Id::kKeyDown}}},
    };
    for (const Case& c : cases) {
        DemoStream stream;
        stream.WriteCommand(0, false, Id::kKeyDown);
        stream.WriteCommand(c.gap, false, Id::kKeyDown);
        Buffer b = Copy(stream);
        // Passes over the header of the command at update 0, so that the next one read is the
        // first that belongs to the gap.
        ReadHeader(b);
        for (const Header& expected : c.headers) EXPECT_EQ(ReadHeader(b), expected) << "gap " << c.gap;
        // Each header here is in the long form without payload. With a gap of 40 that makes the
        // first command, two fillers and the second command: 4 headers, 40 bits.
        EXPECT_EQ(stream.BitsWritten(), 10 * (1 + static_cast<int64_t>(c.headers.size())));
    }
}

TEST(DemoStream, MouseStepsUnder32AreShortOthersAbsolute) {
    DemoStream stream;
    stream.RecordMouse(0, 100, 100, true, 0);   // absolute: from (0, 0)
    stream.RecordMouse(0, 131, 69, true, 0);    // (31, -31): short
    stream.RecordMouse(0, 131, 69, true, 1);    // no move: only the button
    stream.RecordMouse(0, 163, 69, false, -1);  // 32: absolute, then the button
    stream.RecordMouse(0, 5000, 70, true, 0);   // beyond 12 bits: wide
    stream.RecordMouse(0, 4000, -70, true, 0);  // above the frame: wide
    Buffer b = Copy(stream);

    EXPECT_EQ(ReadHeader(b), (Header{0, false, Id::kMousePosition}));
    EXPECT_EQ(b.ReadBits(12, false), 100);
    EXPECT_EQ(b.ReadBits(12, false), 100);
    EXPECT_EQ(ReadHeader(b), (Header{0, true, Id::kSmallMouseMove}));
    // Short steps are signed 6-bit values, which hold -32 to 31. The move from (100, 100) to (131,
    // 69) is a step of (31, -31) and just fits; both reads must be signed or -31 would come back
    // as 33.
    EXPECT_EQ(b.ReadBits(6, true), 31);
    EXPECT_EQ(b.ReadBits(6, true), -31);
    EXPECT_EQ(ReadHeader(b), (Header{0, true, Id::kMouseButton}));
    // One bit tells down from up, then the button follows as a signed 3-bit number, so that -1
    // survives the trip.
    EXPECT_EQ(b.ReadBits(1, false), 1);
    EXPECT_EQ(b.ReadBits(3, true), 1);
    EXPECT_EQ(ReadHeader(b), (Header{0, false, Id::kMousePosition}));
    EXPECT_EQ(b.ReadBits(12, false), 163);
    // The y value is not checked, but its 12 bits must be consumed or the button header after it
    // would be read from the wrong place.
    b.ReadBits(12, false);
    EXPECT_EQ(ReadHeader(b), (Header{0, true, Id::kMouseButton}));
    EXPECT_EQ(b.ReadBits(1, false), 0);
    EXPECT_EQ(b.ReadBits(3, true), -1);
    // The 12-bit form is unsigned and ends at 4095, so x = 5000 needs the signed 16-bit form, and
    // y is widened along with it.
    EXPECT_EQ(ReadHeader(b), (Header{0, false, Id::kWideMousePosition}));
    EXPECT_EQ(b.ReadBits(16, true), 5000);
    EXPECT_EQ(b.ReadBits(16, true), 70);
    EXPECT_EQ(ReadHeader(b), (Header{0, false, Id::kWideMousePosition}));
    // 4000 alone would fit into 12 bits; the negative y is what forces the wide form here.
    EXPECT_EQ(b.ReadBits(16, true), 4000);
    EXPECT_EQ(b.ReadBits(16, true), -70);
}

TEST(DemoStream, PlaybackHeadersAreDueAtTheirUpdate) {
    DemoStream rec;
    rec.WriteCommand(3, false, Id::kClose);
    // The gap of 37 updates is written as 15 + 15 + 7, so fillers stand at updates 18 and 33
    // before the command at 40.
    rec.WriteCommand(40, false, Id::kClose);
    DemoStream play;
    play.StartPlayback(rec.Commands());
    // Asking too early must not use up the header: the same command is still there at update 3,
    // and TakeHeader is what moves playback on to the next one.
    EXPECT_FALSE(play.ReadStepDelta(0));
    EXPECT_TRUE(play.ReadStepDelta(3));
    play.TakeHeader();
    EXPECT_FALSE(play.ReadStepDelta(3));  // the first filler, at 18
    EXPECT_EQ(play.NextCommandUpdate(), 18);
}

// Four commands with payloads of different shapes stand before a key press. Headers carry no
// payload length, so SkipPayload has to know each layout to the bit; one bit too many or too few
// would turn the next id into another command.
TEST(DemoStream, SkippedPayloadsKeepTheStreamInStep) {
    DemoStream rec;
    rec.WriteCommand(0, false, Id::kRegistryRead);
    rec.WriteBits(1, 1);
    rec.WriteLong(4);
    rec.WriteLong(3);
    const uint8_t data[3] = {1, 2, 3};
    rec.WriteBytes(data, 3);
    rec.WriteCommand(0, false, Id::kRegistryWrite);
    rec.WriteBits(1, 1);
    rec.WriteCommand(0, false, Id::kHttpResult);
    rec.WriteLong(9);
    rec.WriteByte(1);
    rec.WriteString("body");
    rec.WriteCommand(0, false, Id::kBufferSync);
    rec.WriteLong(2);
    rec.WriteBytes(data, 2);
    rec.WriteCommand(0, false, Id::kKeyDown);
    rec.WriteBits(65, 8);

    DemoStream play;
    play.StartPlayback(rec.Commands());
    for (int32_t id : {Id::kRegistryRead, Id::kRegistryWrite, Id::kHttpResult, Id::kBufferSync}) {
        ASSERT_TRUE(play.ReadStepDelta(0));
        EXPECT_EQ(play.CommandId(), id);
        play.TakeHeader();
        play.SkipPayload();
    }
    ASSERT_TRUE(play.ReadStepDelta(0));
    EXPECT_EQ(play.CommandId(), Id::kKeyDown);
}

TEST(DemoStream, ALengthBeyondTheStreamCostsNoMoreThanTheStream) {
    DemoStream rec;
    rec.WriteCommand(0, false, Id::kBufferSync);
    // As an unsigned length, -1 is 4294967295 bytes, while only three bits follow. Skipping has to
    // stop at the end of the stream, not loop over or allocate the claimed size.
    rec.WriteLong(-1);    // 4 GB claimed
    rec.WriteBits(5, 3);  // a partial byte left
    DemoStream play;
    play.StartPlayback(rec.Commands());
    ASSERT_TRUE(play.ReadStepDelta(0));
    play.TakeHeader();
    play.SkipPayload();
    EXPECT_TRUE(play.AtEnd());
}

TEST(DemoStream, HttpResultWaitsForItsTransfer) {
    DemoStream rec;
    rec.WriteCommand(5, false, Id::kHttpResult);
    rec.WriteLong(7);
    rec.WriteByte(3);
    rec.WriteString("answer");
    DemoStream play;
    play.StartPlayback(rec.Commands());
    int result = 0;
    std::string body;
    // The three refused calls must leave the result in the stream, or the matching call after them
    // would find nothing. Both the update and the transfer number have to fit.
    EXPECT_FALSE(play.TakeHttpResult(4, 7, result, body));  // not due
    EXPECT_FALSE(play.TakeHttpResult(5, 6, result, body));  // another transfer
    EXPECT_FALSE(play.TakeHttpResult(5, 8, result, body));
    ASSERT_TRUE(play.TakeHttpResult(5, 7, result, body));
    EXPECT_EQ(result, 3);
    EXPECT_EQ(body, "answer");
}

TEST(DemoStream, TheZeroBitsAfterTheLastCommandAreNoCommand) {
    DemoStream rec;
    rec.WriteCommand(0, false, Id::kClose);  // 10 bits: six zero bits pad the last byte
    DemoStream play;
    play.StartPlayback(rec.Commands());
    ASSERT_TRUE(play.ReadStepDelta(0));
    EXPECT_FALSE(play.HeaderIsPadding());
    play.TakeHeader();
    // The padding is no "delta 0, long command 0" due now: the stream has ended.
    EXPECT_FALSE(play.ReadStepDelta(0));
    EXPECT_TRUE(play.Ended());

    // A command without payload that ends exactly at the end is a real command.
    DemoStream exact;
    // Four headers of 10 bits fill exactly five bytes, so no padding follows. The last header
    // leaves nothing behind it, and still must not be taken for padding.
    for (int i = 0; i < 4; ++i) exact.WriteCommand(0, false, Id::kClose);  // 40 bits
    DemoStream play2;
    play2.StartPlayback(exact.Commands());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(play2.ReadStepDelta(0));
        EXPECT_FALSE(play2.HeaderIsPadding());
        play2.TakeHeader();
    }
    EXPECT_TRUE(play2.AtEnd());
}

// A file's stream ends in whole bytes; one cut short ends anywhere. Either way, once the
// commands run out nothing is ever due again, at any update.
TEST(DemoStream, AStreamAtItsEndHasNoCommandDue) {
    // The first command takes 10 + 8 = 18 bits, the second 6 + 12 = 18. Together they are 36 bits,
    // stored in five bytes with four padding bits.
    DemoStream rec;
    rec.WriteCommand(2, false, Id::kKeyDown);
    rec.WriteBits(65, 8);
    rec.WriteCommand(3, true, Id::kSmallMouseMove);
    rec.WriteBits(5, 6);
    rec.WriteBits(-5, 6);
    const Buffer& recorded = rec.Commands();
    const std::vector<uint8_t> bytes(recorded.GetDataPtr(), recorded.GetDataPtr() + recorded.GetDataLen());
    // Two bytes keep 16 of the first command's 18 bits: its header is whole and comes due, though
    // two payload bits are gone. One byte does not even hold the 10-bit header.
    const struct {
        const char* what;
        size_t keep;       // bytes of the stream kept
        int32_t commands;  // whole commands among them
    } cases[] = {
        {"whole file", bytes.size(), 2},
        {"cut after the first command", 2, 1},
        {"cut inside the first command", 1, 0},
        {"empty", 0, 0},
    };
    for (const auto& c : cases) {
        Buffer loaded;  // as a file gives it: whole bytes, the last one padded with zeros
        if (c.keep > 0) loaded.WriteBytes(bytes.data(), static_cast<int32_t>(c.keep));
        DemoStream play;
        play.StartPlayback(std::move(loaded));
        int32_t taken = 0;
        // The last recorded command is at update 3 and a header adds at most 15, so a false
        // command read from the leftover bits would come due well before update 40.
        for (int32_t update = 0; update < 40; ++update) {
            while (play.ReadStepDelta(update)) {
                ++taken;
                play.TakeHeader();
                play.SkipPayload();
                // Without this limit a header that stayed due would keep the inner loop running
                // without end; the assertion leaves the test instead.
                ASSERT_LT(taken, 10) << c.what << ": a command due for ever";
            }
        }
        EXPECT_TRUE(play.Ended()) << c.what;
        EXPECT_LE(taken, c.commands + 1) << c.what;  // a cut command may still read as one
        EXPECT_GE(taken, c.commands) << c.what;
    }
}

TEST(DemoStream, CrashSaveEndsWithTheFillerAndStopsLaterWrites) {
    testing_support::TempDir dir;
    const std::string path = dir.Str() + "/crash.dmo";
    DemoStream stream;
    stream.WriteCommand(2, false, Id::kKeyDown);
    stream.WriteBits(65, 8);
    // The head and the path are handed over before the crash, so SaveOnCrash needs nothing but the
    // update at which the run stopped.
    stream.PrepareCrashSave(BuildDemoFileHead(5, "v", {}), path);
    ASSERT_TRUE(stream.SaveOnCrash(40));
    EXPECT_TRUE(stream.Crashed());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    const int64_t bits = stream.BitsWritten();
    // After the crash save the stream drops further commands: the bit count stays the same even
    // though this one would have needed fillers too.
    stream.WriteCommand(50, false, Id::kKeyUp);
    EXPECT_EQ(stream.BitsWritten(), bits);
    EXPECT_FALSE(stream.SaveOnCrash(41));  // once only

    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(LoadDemoFile(path, "v", contents, error)) << error;
    EXPECT_EQ(contents.endUpdate, 40);
    // A reference, so the reads below advance the loaded buffer itself; they begin at its first
    // command.
    Buffer& b = contents.commands;
    EXPECT_EQ(ReadHeader(b), (Header{2, false, Id::kKeyDown}));
    EXPECT_EQ(b.ReadBits(8, false), 65);
    // The key press was at update 2 and the crash at 40. The 38 updates between them become 15 +
    // 15 + 8, and the last filler carries the stream up to the crash even though no command
    // follows.
    EXPECT_EQ(ReadHeader(b), (Header{15, false, Id::kGapFiller}));
    EXPECT_EQ(ReadHeader(b), (Header{15, false, Id::kGapFiller}));
    EXPECT_EQ(ReadHeader(b), (Header{8, false, Id::kGapFiller}));
}

}  // namespace
