/*
 * Drives HTTPTransfer against a server on the loopback address, whose handler plays the remote
 * side of a connection. A test calls SendRequest, polls GetResultCode until it is no longer
 * Running, and then looks at the result and the body. Handlers that hold the connection open show
 * that a transfer ends by what the answer says; those that return at once show what an early close
 * does. In the last tests a demo hook supplies results in place of the network or takes note of
 * them.
 */
#include "base/HTTPTransfer.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testing_support::LoopbackServer;

int ListenOnLoopback(uint16_t& port) { return testing_support::ListenOnLoopback(4, port); }


// Reads until the blank line that ends the request headers (the tests send no body).
std::string ReadRequest(int fd) {
    // Reading one byte at a time takes nothing beyond the blank line from the socket. A close or
    // an error also ends the loop, and what came so far is returned.
    std::string text;
    char c;
    while (text.find("\r\n\r\n") == std::string::npos && read(fd, &c, 1) == 1) text += c;
    return text;
}

void SendText(int fd, const std::string& text) {
    // MSG_NOSIGNAL turns a send to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test program. A failed ASSERT leaves this function only, so the handler goes on.
    ASSERT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

// Holds the connection open until the client closes it or the test ends.
void HoldOpen(LoopbackServer& server, int fd) {
    char c;
    while (!server.Stopping()) {
        // Waits at most 20 ms so that Stopping is looked at again soon; a plain read could block
        // for good. Bytes that still arrive are dropped, and a read of 0 or less means the client
        // has gone.
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 20) > 0 && read(fd, &c, 1) <= 0) return;
    }
}

// Polls as a caller would; gives up after a generous time so a fault cannot hang the run.
int WaitForResult(HTTPTransfer& transfer) {
    // After 20 seconds the loop ends with Running still in result, so the caller's comparison
    // fails.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int result = transfer.GetResultCode();
    while (result == HttpResult::Running && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        result = transfer.GetResultCode();
    }
    return result;
}

// The transfer sends this text as it is, so it must hold complete headers. Without the closing
// blank line ReadRequest would go on waiting.
const std::string kRequest = "POST /report.php HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";

TEST(HTTPTransfer, SplitsTheDestination) {
    struct Case {
        std::string url, scheme, host;
        int32_t port;
        std::string path;
    };
    // A missing port gives 80 and a missing path gives "/". The scheme stays empty when none is
    // given, with or without the leading slashes. A port that is not a number gives 0, and one too
    // large for 32 bits gives -1.
    const Case cases[] = {
        {"http://10.0.0.1:8080/a/b.php", "http", "10.0.0.1", 8080, "/a/b.php"},
        {"http://example.org", "http", "example.org", 80, "/"},
        {"example.org/x", "", "example.org", 80, "/x"},
        {"//example.org/x", "", "example.org", 80, "/x"},
        {"http://h:notaport/", "http", "h", 0, "/"},
        {"http://h:99999999999/", "http", "h", -1, "/"},
    };
    for (const Case& c : cases) {
        const HTTPTransfer::Url parts = HTTPTransfer::SplitUrl(c.url);
        EXPECT_EQ(parts.scheme, c.scheme) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
    }
}

TEST(HTTPTransfer, SizedAnswerFromAServerThatStaysOpen) {
    std::string seen;
    LoopbackServer server([&](LoopbackServer& self, int fd) {
        seen = ReadRequest(fd);
        SendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
        // The connection stays open, so the transfer can only finish by counting the five bytes of
        // the body.
        HoldOpen(self, fd);
    });
    HTTPTransfer transfer;
    EXPECT_EQ(transfer.GetResultCode(), HttpResult::Idle);
    transfer.SendRequest(kRequest, server.Url());
    EXPECT_EQ(WaitForResult(transfer), HttpResult::Done);
    EXPECT_EQ(transfer.GetBody(), "hello");
    transfer.WaitFor();
    // seen was filled before the answer was sent, so it is complete once the transfer is done.
    EXPECT_EQ(seen, kRequest);
}

TEST(HTTPTransfer, ChunkedAnswerInSeveralPieces) {
    LoopbackServer server([](LoopbackServer& self, int fd) {
        ReadRequest(fd);
        // The cuts fall inside a header name, inside the data of the first chunk, and between the
        // CR and LF that follow it.
        const char* pieces[] = {"HTTP/1.1 200 OK\r\nTransfer-", "Encoding: chunked\r\n\r\n5\r\nhel", "lo\r",
                                "\n6\r\n world\r\n0\r\n\r\n"};
        for (const char* piece : pieces) {
            SendText(fd, piece);
            // The pause makes it likely that the pieces arrive in separate reads.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        HoldOpen(self, fd);
    });
    HTTPTransfer transfer;
    transfer.SendRequest(kRequest, server.Url());
    EXPECT_EQ(WaitForResult(transfer), HttpResult::Done);
    EXPECT_EQ(transfer.GetBody(), "hello world");
}

TEST(HTTPTransfer, FailureResultsFromTheAnswer) {
    struct Case {
        const char* answer;
        int result;
    };
    // The text of the 404 answer is not kept, and the redirect counts as a failure. The third
    // status line is too short to hold a code. The chunk size FFFFFFFF is beyond the largest
    // signed 32-bit number, 7FFFFFFF, so it must not be taken as a length.
    const Case cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", HttpResult::NotFound},
        {"HTTP/1.1 302 Found\r\n\r\n", HttpResult::BadStatus},
        {"HTTP/1.1 2\r\n\r\n", HttpResult::BadStatus},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\nab", HttpResult::BadStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        LoopbackServer server([&](LoopbackServer& self, int fd) {
            ReadRequest(fd);
            SendText(fd, c.answer);
            HoldOpen(self, fd);
        });
        HTTPTransfer transfer;
        transfer.SendRequest(kRequest, server.Url());
        EXPECT_EQ(WaitForResult(transfer), c.result);
        EXPECT_EQ(transfer.GetBody(), "");
    }
}

TEST(HTTPTransfer, ServerThatClosesEarly) {
    // Inside the body: what came is kept and the transfer counts as done.
    {
        LoopbackServer server([](LoopbackServer&, int fd) {
            ReadRequest(fd);
            // Returning after this closes the connection with 4 of the promised 100 bytes sent.
            SendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart");
        });
        HTTPTransfer transfer;
        transfer.SendRequest(kRequest, server.Url());
        EXPECT_EQ(WaitForResult(transfer), HttpResult::Done);
        EXPECT_EQ(transfer.GetBody(), "part");
    }
    // Before the answer ended its headers: no answer at all.
    for (const char* answer : {"", "HTTP/1.1 200 OK\r\n"}) {
        // The first answer is empty; the second has a status line but no blank line, so its
        // headers never end.
        LoopbackServer server([&](LoopbackServer&, int fd) {
            ReadRequest(fd);
            SendText(fd, answer);
        });
        HTTPTransfer transfer;
        transfer.SendRequest(kRequest, server.Url());
        EXPECT_EQ(WaitForResult(transfer), HttpResult::BadStatus) << answer;
    }
}

TEST(HTTPTransfer, ServerThatClosesWhileTheRequestIsSentRaisesNoSignal) {
    LoopbackServer server([](LoopbackServer&, int fd) {
        // At most 16 bytes are taken and the rest stays unread. Closing a socket with unread data
        // resets the connection on Linux, so the client's later sends fail.
        char buffer[16];
        (void)read(fd, buffer, sizeof buffer);
    });
    // Far more than the socket buffers hold, so sending meets the closed peer.
    const std::string request = kRequest + std::string(16u << 20, 'x');
    HTTPTransfer transfer;
    transfer.SendRequest(request, server.Url());
    EXPECT_EQ(WaitForResult(transfer), HttpResult::SendFailed);
}

TEST(HTTPTransfer, RefusedConnectionIsAConnectFailure) {
    uint16_t port = 0;
    // Listening for a moment yields a port number that was free, which makes a refusal likely once
    // the socket is closed.
    const int fd = ListenOnLoopback(port);
    ASSERT_GE(fd, 0);
    close(fd);  // nobody listens on the port any more
    HTTPTransfer transfer;
    transfer.SendRequest(kRequest, "http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_EQ(WaitForResult(transfer), HttpResult::ConnectFailed);

    // The same transfer is used again without a Reset, so a failed one must accept a new request.
    // Nothing can be reached on port 0.
    transfer.SendRequest(kRequest, "http://127.0.0.1:0/");
    EXPECT_EQ(WaitForResult(transfer), HttpResult::ConnectFailed);
}

TEST(HTTPTransfer, MissingHostIsHostNotFound) {
    HTTPTransfer transfer;
    // The third slash already starts the path, so the host name is empty.
    transfer.SendRequest(kRequest, "http:///report.php");
    EXPECT_EQ(WaitForResult(transfer), HttpResult::HostNotFound);
}

TEST(HTTPTransfer, AbortEndsAWaitingTransfer) {
    LoopbackServer server([](LoopbackServer& self, int fd) {
        ReadRequest(fd);
        HoldOpen(self, fd);  // never answers
    });
    HTTPTransfer transfer;
    transfer.SendRequest(kRequest, server.Url());
    // Gives the transfer time to connect and send, so that Abort most likely meets it waiting for
    // the answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(transfer.GetResultCode(), HttpResult::Running);
    transfer.Abort();
    // The result is waited for, so Abort need not have ended the transfer by the time it returns.
    EXPECT_EQ(WaitForResult(transfer), HttpResult::Aborted);
}

TEST(HTTPTransfer, ResetReturnsToIdleWithANewId) {
    LoopbackServer server([](LoopbackServer& self, int fd) {
        ReadRequest(fd);
        HoldOpen(self, fd);
    });
    HTTPTransfer transfer;
    const int32_t first = transfer.GetTransferId();
    transfer.SendRequest(kRequest, server.Url());
    const int32_t during = transfer.GetTransferId();
    // SendRequest and Reset both change the id, so a result that belongs to an earlier transfer
    // cannot be mistaken for the current one; the demo hook matches results by this id.
    EXPECT_NE(during, first);
    transfer.Reset();  // stops the running worker
    EXPECT_EQ(transfer.GetResultCode(), HttpResult::Idle);
    EXPECT_NE(transfer.GetTransferId(), during);
    EXPECT_EQ(transfer.GetBody(), "");
}

// A demo stand-in: plays back or records results.
class FakeDemo : public HTTPTransfer::DemoHook {
public:
    bool playing = false;
    bool recording = false;
    // One result waits at a time; due tells whether it is there, and the three fields below hold
    // it.
    bool due = false;
    int32_t dueId = 0;
    int dueResult = 0;
    std::string dueBody;
    struct Recorded {
        int32_t id;
        int result;
        std::string body;
    };
    std::vector<Recorded> recorded;

    bool IsPlayingBack() override { return playing; }
    bool TakeRecordedResult(int32_t transferId, int& result, std::string& body) override {
        // Without a matching result the outputs are left untouched and the waiting result stays. A
        // match clears due, so it is handed out once.
        if (!due || transferId != dueId) return false;
        due = false;
        result = dueResult;
        body = dueBody;
        return true;
    }
    bool IsRecording() override { return recording; }
    void RecordResult(int32_t transferId, int result, const std::string& body) override {
        recorded.push_back({transferId, result, body});
    }
};

TEST(HTTPTransfer, PlaybackTakesTheResultFromTheDemo) {
    FakeDemo demo;
    demo.playing = true;
    HTTPTransfer transfer;
    // The hook is passed by address; demo is declared before the transfer and so outlives it. It
    // is set before SendRequest, because the request itself must already stay off the network.
    transfer.SetDemoHook(&demo);
    // The destination is never contacted while playing back.
    transfer.SendRequest(kRequest, "http://127.0.0.1:1/");
    const int32_t id = transfer.GetTransferId();
    EXPECT_EQ(transfer.GetResultCode(), HttpResult::Running);
    demo.due = true;
    demo.dueId = id + 1;  // another transfer's result waits
    demo.dueResult = HttpResult::Done;
    // The waiting result has another id, so the transfer goes on running and the result is not
    // used up.
    EXPECT_EQ(transfer.GetResultCode(), HttpResult::Running);
    demo.dueId = id;
    demo.dueBody = "recorded";
    EXPECT_EQ(transfer.GetResultCode(), HttpResult::Done);
    EXPECT_EQ(transfer.GetBody(), "recorded");
    transfer.WaitFor();  // returns: the transfer is over
}

TEST(HTTPTransfer, RecordingWritesEachNewResult) {
    LoopbackServer server([](LoopbackServer& self, int fd) {
        ReadRequest(fd);
        // Keeps the answer back long enough for the first poll to see Running. If that poll
        // already found Done, one record would be missing.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        HoldOpen(self, fd);
    });
    FakeDemo demo;
    demo.recording = true;
    HTTPTransfer transfer;
    transfer.SetDemoHook(&demo);
    transfer.SendRequest(kRequest, server.Url());
    ASSERT_EQ(WaitForResult(transfer), HttpResult::Done);
    transfer.GetResultCode();  // nothing new to record
    // WaitForResult polls every 5 ms, yet Running is recorded once: a poll that finds no change
    // adds nothing.
    ASSERT_EQ(demo.recorded.size(), 2u);
    EXPECT_EQ(demo.recorded[0].result, HttpResult::Running);
    EXPECT_EQ(demo.recorded[0].body, "");
    EXPECT_EQ(demo.recorded[1].id, transfer.GetTransferId());
    EXPECT_EQ(demo.recorded[1].result, HttpResult::Done);
    EXPECT_EQ(demo.recorded[1].body, "ok");
}

}  // namespace
