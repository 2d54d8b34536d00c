#pragma once
// One HTTP request at a time, sent on a worker thread over a plain TCP connection; the
// caller polls the result code (HttpResult) and then reads the body. Results go into demos
// and come back from them, so a replayed run sees the same answers without a network.
#include "base/HttpResult.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class HTTPTransfer {
public:
    // The demo stream's side of a transfer. The default does nothing: no demo.
    class DemoHook {
    public:
        virtual ~DemoHook() = default;
        // While playing back, no request goes out; the result comes from the stream.
        virtual bool IsPlayingBack() { return false; }
        // Playback: when the next due command is the result of `transferId`, consume it
        // and give its result and body.
        virtual bool TakeRecordedResult(int32_t /*transferId*/, int& /*result*/, std::string& /*body*/) {
            return false;
        }
        virtual bool IsRecording() { return false; }
        virtual void RecordResult(int32_t /*transferId*/, int /*result*/, const std::string& /*body*/) {}
    };

    // The parts of a destination such as "http://host:8080/path".
    struct Url {
        std::string scheme;
        std::string host;
        int32_t port = 80;
        std::string path = "/";
    };
    static Url SplitUrl(const std::string& url);

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Starts a transfer of `request` (request line, headers, blank line, body: sent byte for
    // byte) to `url`. Resets any transfer before it.
    void SendRequest(const std::string& request, const std::string& url);
    int GetResultCode();
    // Blocks while the transfer runs.
    void WaitFor();
    // Asks the worker to stop; it notices within about 100 ms.
    void Abort();
    // Stops a running transfer and returns to idle with a new transfer id.
    void Reset();

    // The body received so far; complete once the result is Done.
    std::string GetBody() const;
    int32_t GetTransferId() const { return mTransferId; }
    const Url& GetUrl() const { return mUrl; }

    // Null: no demo. The hook must outlive the transfer's use of it.
    void SetDemoHook(DemoHook* hook) { mDemoHook = hook; }

private:
    void PrepareTransfer(const std::string& url);
    void StartTransfer();
    void Run();
    void Fail(int code);
    // Records the result into a demo, or takes it from the demo being played.
    void UpdateStatus();

    static int32_t NewTransferId();

    int32_t mTransferId;
    std::string mRequest;  // the worker removes sent bytes from its front
    std::string mUrlText;
    Url mUrl;

    mutable std::mutex mBodyLock;
    std::string mBody;

    std::atomic<bool> mRunning{false};
    std::atomic<bool> mThreadStarted{false};
    std::atomic<bool> mStop{false};
    std::atomic<bool> mAborted{false};
    std::atomic<int> mResult{HttpResult::Idle};
    int mLastRecordedResult = HttpResult::Idle;

    DemoHook* mDemoHook = nullptr;
    platform::Thread mThread;
};

// The process-wide transfer (the crash upload uses it), made on first use.
HTTPTransfer& GetGlobalHTTPTransfer();
