/*
 * Runs one HTTP exchange on a worker thread while the caller polls. SendRequest resets the object,
 * splits the destination and starts Run, which connects, sends and feeds the answer to a parser
 * that fills mBody. The two threads meet through the atomic flags and result, and through mBody
 * under mBodyLock; the request and destination are set before the worker starts and are otherwise
 * left to it. Polling through GetResultCode or WaitFor also drives the demo exchange, so a
 * recorded or replayed transfer depends on being polled.
 */
#include "base/HTTPTransfer.h"

#include "base/HttpReplyParser.h"
#include "platform/Clock.h"
#include "platform/TcpStream.h"

#include <cctype>

namespace {

// Every wait is one short slice, so that Abort takes effect quickly.
constexpr uint32_t kWaitSliceMs = 100;
constexpr uint32_t kPollSleepMs = 20;
constexpr size_t kReceiveBytes = 256;

int32_t PortNumber(const std::string& text) {
    // As atoi reads it, but a number too long for a port is no port.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int32_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Testing before the multiplication keeps value below 655,360, so it cannot overflow.
        // 70000 is returned as it is and refused by the range check in Run; 700001 gives -1.
        if (value > 65535) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

HTTPTransfer::Url HTTPTransfer::SplitUrl(const std::string& url) {
    Url parts;
    size_t start = 0;
    const size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        // "http://x": the scheme is what comes before the ':'.
        parts.scheme = url.substr(0, slashes == 0 ? 0 : slashes - 1);
        start = slashes + 2;
    }
    const size_t pathStart = url.find('/', start);
    if (pathStart == std::string::npos) {
        parts.host = url.substr(start);
    } else {
        parts.host = url.substr(start, pathStart - start);
        parts.path = url.substr(pathStart);
    }
    const size_t colon = parts.host.find(':');
    if (colon != std::string::npos) {
        parts.port = PortNumber(parts.host.substr(colon + 1));
        parts.host.erase(colon);
    }
    return parts;
}

int32_t HTTPTransfer::NewTransferId() {
    static std::atomic<int32_t> next{1};
    return next++;
}

HTTPTransfer::HTTPTransfer() : mTransferId(NewTransferId()) {}

// The worker uses the members, so it must be gone before they are destroyed; the abort keeps the
// join short.
HTTPTransfer::~HTTPTransfer() {
    Abort();
    mThread.Join();
}

// The request is stored after PrepareTransfer, whose reset would empty it, and before the worker
// starts to read it.
void HTTPTransfer::SendRequest(const std::string& request, const std::string& url) {
    PrepareTransfer(url);
    mRequest = request;
    StartTransfer();
}

int HTTPTransfer::GetResultCode() {
    UpdateStatus();
    return mResult;
}

void HTTPTransfer::WaitFor() {
    while (mRunning) {
        // Needed for playback, where no worker exists and a recorded final result is what clears
        // mRunning.
        UpdateStatus();
        platform::GetSystemClock().Sleep(kPollSleepMs);
    }
}

void HTTPTransfer::Abort() {
    // Set before mStop, so a worker that stops because of this call also finds mAborted set and
    // reports Aborted.
    mAborted = true;
    mStop = true;
}

void HTTPTransfer::Reset() {
    // A playback transfer has no worker and is not waited for.
    if (mThreadStarted) {
        Abort();
        WaitFor();
    }
    mThread.Join();
    mTransferId = NewTransferId();
    mResult = HttpResult::Idle;
    mLastRecordedResult = HttpResult::Idle;
    {
        std::lock_guard<std::mutex> lock(mBodyLock);
        mBody.clear();
    }
    mUrlText.clear();
    mUrl = Url();
    mUrl.path.clear();
    mRequest.clear();
    mStop = false;
    mAborted = false;
}

std::string HTTPTransfer::GetBody() const {
    std::lock_guard<std::mutex> lock(mBodyLock);
    return mBody;
}

void HTTPTransfer::PrepareTransfer(const std::string& url) {
    Reset();
    // Reset has drawn an id already, so a request uses up two. Demo results are matched by id, so
    // playback must draw ids in the same order and number as the recording.
    mTransferId = NewTransferId();
    mUrlText = url;
    mUrl = SplitUrl(url);
    mStop = false;
    mAborted = false;
    mResult = HttpResult::Running;
}

void HTTPTransfer::StartTransfer() {
    // Set before the start: done afterwards, it could overwrite the false of a worker that has
    // already finished, and WaitFor would not return.
    mRunning = true;
    if (mDemoHook != nullptr && mDemoHook->IsPlayingBack()) return;  // the demo gives the result
    mThreadStarted = true;
    if (!mThread.Start([this] { Run(); })) {
        Fail(HttpResult::SocketError);
        mThreadStarted = false;
        mRunning = false;
    }
}

void HTTPTransfer::Fail(int code) {
    mResult = code;
    mStop = true;
}

// The stages follow each other and each checks mStop, so a failure or an abort skips the rest and
// still reaches the close and the final result.
void HTTPTransfer::Run() {
    platform::TcpStream stream;
    if (!mStop) {
        if (mUrl.port < 1 || mUrl.port > 65535) {
            Fail(HttpResult::ConnectFailed);
        } else {
            const platform::TcpResult begun = stream.BeginConnect(mUrl.host, static_cast<uint16_t>(mUrl.port));
            if (begun == platform::TcpResult::ResolveFailed) {
                Fail(HttpResult::HostNotFound);
            } else if (begun == platform::TcpResult::Error) {
                Fail(HttpResult::SocketError);  // no socket could be made
            } else if (begun != platform::TcpResult::Ok) {
                Fail(HttpResult::ConnectFailed);
            }
            while (!mStop && !stream.IsConnected()) {
                const platform::TcpResult waited = stream.WaitConnected(kWaitSliceMs);
                // A timeout just ends one slice; the loop then looks at mStop again.
                if (waited != platform::TcpResult::Ok && waited != platform::TcpResult::Timeout) {
                    Fail(HttpResult::ConnectFailed);
                }
            }
        }
    }

    while (!mRequest.empty() && !mStop) {
        size_t sent = 0;
        const platform::TcpResult result = stream.SendAll(mRequest.data(), mRequest.size(), sent, kWaitSliceMs);
        // A slice may send part of the request. If 300 of 1000 bytes went out, the next round
        // sends the remaining 700.
        mRequest.erase(0, sent);
        if (result != platform::TcpResult::Ok && result != platform::TcpResult::Timeout) {
            Fail(HttpResult::SendFailed);
        }
    }

    HttpReplyParser reply;
    char buffer[kReceiveBytes];
    while (!mStop) {
        size_t received = 0;
        const platform::TcpResult result = stream.Receive(buffer, sizeof buffer, received, kWaitSliceMs);
        if (result == platform::TcpResult::Timeout) continue;
        HttpReplyParser::Progress progress;
        if (result == platform::TcpResult::Ok) {
            // The parser appends to mBody while GetBody may be copying it on another thread.
            std::lock_guard<std::mutex> lock(mBodyLock);
            progress = reply.Feed(std::string_view(buffer, received), mBody);
        } else {
            // The peer closed, or the connection broke: the answer ends here.
            progress = reply.ConnectionClosed();
        }
        if (progress == HttpReplyParser::Progress::Failed) {
            Fail(reply.GetFailureCode());
        }
        // The second test ends the loop after a closed or broken connection even if the parser
        // would take more.
        if (progress != HttpReplyParser::Progress::NeedMore || result != platform::TcpResult::Ok) break;
    }

    stream.Close();
    if (mAborted) {
        mResult = HttpResult::Aborted;
    } else {
        int running = HttpResult::Running;
        // Done replaces Running alone, so a code set by Fail survives.
        mResult.compare_exchange_strong(running, HttpResult::Done);
    }
    // The flags are cleared last, so a caller released from WaitFor finds the final result in
    // place.
    mThreadStarted = false;
    mRunning = false;
}

void HTTPTransfer::UpdateStatus() {
    if (mDemoHook == nullptr) return;
    if (mDemoHook->IsPlayingBack()) {
        int result = 0;
        std::string body;
        if (mDemoHook->TakeRecordedResult(mTransferId, result, body)) {
            {
                std::lock_guard<std::mutex> lock(mBodyLock);
                mBody = std::move(body);
            }
            mResult = result;
            mLastRecordedResult = result;
            // No worker runs during playback; a final result ends the transfer.
            if (result != HttpResult::Running) mRunning = false;
        }
    } else if (mDemoHook->IsRecording()) {
        // Read once, because the worker may change it between the comparison and the recording.
        const int result = mResult;
        if (result != mLastRecordedResult) {
            // The comparison keeps repeated polls from recording a result twice. The body goes
            // along once the result is no longer Running.
            mDemoHook->RecordResult(mTransferId, result, result == HttpResult::Running ? std::string() : GetBody());
            mLastRecordedResult = result;
        }
    }
}

HTTPTransfer& GetGlobalHTTPTransfer() {
    static HTTPTransfer transfer;
    return transfer;
}
