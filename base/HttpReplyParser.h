#pragma once
// Reads an HTTP answer as it arrives: the status line and the few headers the transfer
// cares about, then a plain, sized or chunked body. Pure: it sees only the bytes it is fed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class HttpReplyParser {
public:
    enum class Progress { NeedMore, Complete, Failed };

    // Answers larger than this are refused: a server that never stops sending must not
    // take all memory.
    static constexpr size_t kDefaultMaxReplyBytes = 16u << 20;

    explicit HttpReplyParser(size_t maxReplyBytes = kDefaultMaxReplyBytes) : mMaxReplyBytes(maxReplyBytes) {}

    // Takes the next received bytes and appends any body bytes among them to `body`.
    Progress Feed(std::string_view bytes, std::string& body);
    // The connection ended. A body cut short keeps what came; an answer cut off before
    // its headers ended is refused.
    Progress ConnectionClosed();

    Progress GetProgress() const { return mProgress; }
    // The HttpResult code once Failed.
    int GetFailureCode() const { return mFailureCode; }
    bool InHeaders() const { return mInHeaders; }

private:
    Progress Fail(int code);
    Progress ParseHeaderLine(std::string_view line);
    // Each consumes from mPending and returns NeedMore when it has used what is there.
    Progress ParseChunked(std::string& body);
    Progress ParsePlain(std::string& body);
    // The end of the line starting at mPosition, or npos while it has none. Bytes searched
    // before are not searched again, so a long line arriving in pieces costs linear time.
    size_t FindLineEnd();

    size_t mMaxReplyBytes;
    size_t mReceivedBytes = 0;
    std::string mPending;  // received, not parsed yet
    size_t mPosition = 0;  // parse position in mPending
    size_t mSearched = 0;  // bytes of mPending from mPosition on known to hold no line end
    bool mStatusSeen = false;
    Progress mProgress = Progress::NeedMore;
    int mFailureCode = 0;

    bool mInHeaders = true;
    bool mChunked = false;
    int32_t mContentLength = 0;
    int64_t mContentRemaining = 0;
    int64_t mChunkRemaining = 0;  // bytes of the open chunk still to come
    int mChunkEndSkip = 0;        // bytes after a chunk's data still to skip
};
