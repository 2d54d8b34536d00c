#pragma once
// A server on 127.0.0.1 for the tests of network code: it takes one connection and runs a
// session on it on its own thread. Sessions that keep a connection open look at Stopping().
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace testing_support {

// A socket listening on 127.0.0.1 at a port the system chose (stored in port); -1 (and a test
// failure) when that cannot be done.
int ListenOnLoopback(int backlog, uint16_t& port);

class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(LoopbackServer&, int)> session, int backlog = 4);
    explicit LoopbackServer(std::function<void(int)> session, int backlog = 4);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t Port() const { return mPort; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(mPort); }
    std::string Url(const std::string& path = "/report.php") const { return "http://" + Address() + path; }
    bool Stopping() const { return mStop; }

private:
    uint16_t mPort = 0;
    int mListener = -1;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

}  // namespace testing_support
