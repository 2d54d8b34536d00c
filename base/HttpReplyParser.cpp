#include "base/HttpReplyParser.h"

#include "base/HttpResult.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kStatusPrefix = "HTTP/1.";
constexpr std::string_view kTransferEncoding = "Transfer-Encoding: ";
constexpr std::string_view kContentLength = "Content-Length: ";
// "HTTP/1.1 200": the status is the three characters at index 9.
constexpr size_t kStatusIndex = 9;
constexpr size_t kStatusLength = 3;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view TrimSpace(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The leading integer as atoi reads it, held to the int32 range instead of overflowing.
int32_t LeadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    }
    if (negative) return static_cast<int32_t>(std::max<int64_t>(-value, INT32_MIN));
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class ChunkSize { Value, WithExtension, Bad, TooLarge };

// A chunk-size line: hexadecimal digits and nothing else after trimming. Digits followed by
// an extension after ';' are told apart; a line without digits, or with anything else after
// them, is bad.
ChunkSize ReadChunkSize(std::string_view line, int64_t& size) {
    size = 0;
    const std::string_view text = TrimSpace(line);
    size_t digits = 0;
    for (; digits < text.size(); ++digits) {
        const int digit = HexDigit(text[digits]);
        if (digit < 0) break;
        size = size * 16 + digit;
        if (size > INT32_MAX) return ChunkSize::TooLarge;
    }
    if (digits == 0) return ChunkSize::Bad;
    if (digits == text.size()) return ChunkSize::Value;
    return TrimSpace(text.substr(digits)).front() == ';' ? ChunkSize::WithExtension : ChunkSize::Bad;
}

}  // namespace

HttpReplyParser::Progress HttpReplyParser::Fail(int code) {
    mFailureCode = code;
    mProgress = Progress::Failed;
    return mProgress;
}

size_t HttpReplyParser::FindLineEnd() {
    // A '\r' ending the bytes searched so far may pair with a '\n' that came since.
    const size_t from = mPosition + (mSearched > 0 ? mSearched - 1 : 0);
    const size_t end = mPending.find(kLineEnd, from);
    if (end == std::string::npos) {
        mSearched = mPending.size() - mPosition;
        return end;
    }
    mSearched = 0;
    return end;
}

HttpReplyParser::Progress HttpReplyParser::Feed(std::string_view bytes, std::string& body) {
    if (mProgress != Progress::NeedMore) return mProgress;
    if (bytes.size() > mMaxReplyBytes - mReceivedBytes) return Fail(HttpResult::BadStatus);
    mReceivedBytes += bytes.size();
    mPending.append(bytes);

    Progress progress = Progress::NeedMore;
    while (mInHeaders && progress == Progress::NeedMore) {
        const size_t end = FindLineEnd();
        if (end == std::string::npos) break;
        const std::string_view line(mPending.data() + mPosition, end - mPosition);
        mPosition = end + kLineEnd.size();
        progress = ParseHeaderLine(line);
    }
    if (!mInHeaders && progress == Progress::NeedMore) {
        progress = mChunked ? ParseChunked(body) : ParsePlain(body);
    }
    mPending.erase(0, mPosition);
    mPosition = 0;
    if (progress == Progress::Failed) return mProgress;  // Fail() set it
    mProgress = progress;
    return mProgress;
}

HttpReplyParser::Progress HttpReplyParser::ParseHeaderLine(std::string_view line) {
    // An answer that does not start with a status line is no HTTP answer.
    if (!mStatusSeen) {
        if (!StartsWith(line, kStatusPrefix)) return Fail(HttpResult::BadStatus);
        mStatusSeen = true;
    }
    if (StartsWith(line, kStatusPrefix)) {
        // A status line too short to hold a status is no 200 answer.
        if (line.size() < kStatusIndex + kStatusLength) return Fail(HttpResult::BadStatus);
        const std::string_view status = line.substr(kStatusIndex, kStatusLength);
        if (status == "404") return Fail(HttpResult::NotFound);
        if (status != "200") return Fail(HttpResult::BadStatus);
    } else if (StartsWith(line, kTransferEncoding)) {
        // Only "identity" means no coding; any other is read as chunked.
        if (line.substr(kTransferEncoding.size()) != "identity") mChunked = true;
    } else if (StartsWith(line, kContentLength)) {
        mContentLength = LeadingInteger(line.substr(kContentLength.size()));
    } else if (line.empty()) {
        mInHeaders = false;
        mContentRemaining = mContentLength;
    }
    return Progress::NeedMore;
}

HttpReplyParser::Progress HttpReplyParser::ParseChunked(std::string& body) {
    for (;;) {
        if (mChunkEndSkip > 0) {
            const size_t skip = std::min<size_t>(mChunkEndSkip, mPending.size() - mPosition);
            mPosition += skip;
            mChunkEndSkip -= static_cast<int>(skip);
            if (mChunkEndSkip > 0) return Progress::NeedMore;
        }
        if (mChunkRemaining == 0) {
            const size_t end = FindLineEnd();
            if (end == std::string::npos) return Progress::NeedMore;
            const std::string_view line(mPending.data() + mPosition, end - mPosition);
            mPosition = end + kLineEnd.size();
            int64_t size = 0;
            const ChunkSize read = ReadChunkSize(line, size);
            // Sizes past the int range would wrap to negative or wrong lengths.
            if (read == ChunkSize::TooLarge || read == ChunkSize::Bad) return Fail(HttpResult::BadStatus);
            // An extension ends the body, as does the last chunk.
            if (read == ChunkSize::WithExtension || size == 0) return Progress::Complete;
            mChunkRemaining = size;
        }
        const size_t available = mPending.size() - mPosition;
        if (available == 0) return Progress::NeedMore;
        const size_t take = static_cast<size_t>(std::min<int64_t>(mChunkRemaining, static_cast<int64_t>(available)));
        body.append(mPending, mPosition, take);
        mPosition += take;
        mChunkRemaining -= static_cast<int64_t>(take);
        if (mChunkRemaining == 0) mChunkEndSkip = static_cast<int>(kLineEnd.size());
    }
}

HttpReplyParser::Progress HttpReplyParser::ParsePlain(std::string& body) {
    const size_t available = mPending.size() - mPosition;
    if (mContentLength < 1) {
        // No length: the body runs until the connection closes.
        body.append(mPending, mPosition, available);
        mPosition += available;
        return Progress::NeedMore;
    }
    const size_t take = static_cast<size_t>(std::min<int64_t>(mContentRemaining, static_cast<int64_t>(available)));
    body.append(mPending, mPosition, take);
    mPosition += take;
    mContentRemaining -= static_cast<int64_t>(take);
    return mContentRemaining == 0 ? Progress::Complete : Progress::NeedMore;
}

HttpReplyParser::Progress HttpReplyParser::ConnectionClosed() {
    if (mProgress != Progress::NeedMore) return mProgress;
    if (mInHeaders) return Fail(HttpResult::BadStatus);
    mProgress = Progress::Complete;
    return mProgress;
}
