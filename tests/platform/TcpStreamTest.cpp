/*
 * Tests the TCP client against real loopback sockets: connecting, sending, receiving, timeouts and
 * the ways a peer can end the connection. In most tests a server handler works the accepted
 * descriptor with plain system calls while the test thread drives the stream, so the two ends
 * check each other. The refused and unanswered cases use a bare listener instead, because nothing
 * may accept there. Results are compared exactly, since callers must tell a timeout, a closed peer
 * and a failed connection apart.
 */
#include "platform/TcpStream.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::TcpResult;
using platform::TcpStream;
using testing_support::ListenOnLoopback;
using testing_support::LoopbackServer;

namespace {

// Reads one byte at a time, so nothing after the closing character is taken from the socket. At
// end of stream or on an error it returns what it has so far, without that character.
std::string ReadUntil(int fd, char last) {
    std::string text;
    char c;
    while (read(fd, &c, 1) == 1) {
        text += c;
        if (c == last) {
            break;
        }
    }
    return text;
}

// Expects a single write to take the whole text, which suits the short replies used here.
void WriteText(int fd, const std::string& text) {
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Receives until the peer closes; the result that ended it goes to `end`.
std::string ReceiveAll(TcpStream& stream, TcpResult& end) {
    std::string text;
    char buffer[256];
    for (;;) {
        // Starts from zero on each pass; the bytes are appended only after an Ok result, so a
        // timeout or error adds nothing to the text.
        size_t got = 0;
        end = stream.Receive(buffer, sizeof buffer, got, 5000);
        if (end != TcpResult::Ok) {
            return text;
        }
        text.append(buffer, got);
    }
}

}  // namespace

TEST(TcpStream, RoundTripByAddressAndByName) {
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        // The handler echoes the line with its newline, so "ping\n" comes back as "pong:ping\n".
        // The connection ends after the handler, which is what lets ReceiveAll stop with
        // PeerClosed.
        LoopbackServer server([](int client) { WriteText(client, "pong:" + ReadUntil(client, '\n')); });
        TcpStream connecting;
        ASSERT_EQ(connecting.Connect(host, server.Port(), 5000), TcpResult::Ok);
        TcpStream stream = std::move(connecting);  // the connection moves with the object
        EXPECT_FALSE(connecting.IsConnected());
        ASSERT_TRUE(stream.IsConnected());

        size_t sent = 0;
        EXPECT_EQ(stream.SendAll("ping\n", 5, sent, 5000), TcpResult::Ok);
        EXPECT_EQ(sent, 5u);
        TcpResult end = TcpResult::Ok;
        EXPECT_EQ(ReceiveAll(stream, end), "pong:ping\n");
        EXPECT_EQ(end, TcpResult::PeerClosed);
    }
}

// With 8 MiB to send, SendAll has to wait for the server to drain the socket again and again. The
// server answers with the number of bytes and their sum, and both must match what was sent.
TEST(TcpStream, SendsMoreThanTheSocketBuffersHold) {
    static constexpr size_t total = 8 * 1024 * 1024;
    LoopbackServer server([](int client) {
        std::vector<char> buffer(65536);
        size_t count = 0;
        uint64_t sum = 0;
        // Stops at the expected total rather than at end of stream, because the client keeps its
        // side open while it waits for the answer.
        while (count < total) {
            const ssize_t got = read(client, buffer.data(), buffer.size());
            if (got <= 0) {
                break;
            }
            for (ssize_t i = 0; i < got; ++i) {
                // The cast to unsigned char makes each byte count as 0 to 255 on both sides,
                // whether or not char is signed.
                sum += static_cast<unsigned char>(buffer[static_cast<size_t>(i)]);
            }
            count += static_cast<size_t>(got);
        }
        WriteText(client, std::to_string(count) + " " + std::to_string(sum));
    });
    std::vector<char> data(total);
    uint64_t sum = 0;
    for (size_t i = 0; i < total; ++i) {
        // The second term shifts the pattern by one in each 4096-byte block: byte 0 is 0, while
        // byte 4096 is 28672 + 1, which is 1 in its low eight bits.
        data[i] = static_cast<char>(i * 7 + i / 4096);
        sum += static_cast<unsigned char>(data[i]);
    }
    TcpStream stream;
    ASSERT_EQ(stream.Connect("127.0.0.1", server.Port(), 5000), TcpResult::Ok);
    size_t sent = 0;
    EXPECT_EQ(stream.SendAll(data.data(), data.size(), sent, 30000), TcpResult::Ok);
    EXPECT_EQ(sent, total);
    TcpResult end = TcpResult::Ok;
    EXPECT_EQ(ReceiveAll(stream, end), std::to_string(total) + " " + std::to_string(sum));
}

TEST(TcpStream, RefusedConnectionIsAConnectFailure) {
    uint16_t port = 0;
    // Listening first yields a port number that was free a moment ago; closing the listener then
    // makes a connection to it be refused.
    const int listener = ListenOnLoopback(1, port);
    ASSERT_GE(listener, 0);
    close(listener);  // nothing listens there now

    TcpStream stream;
    EXPECT_EQ(stream.Connect("127.0.0.1", port, 5000), TcpResult::ConnectFailed);
    EXPECT_FALSE(stream.IsConnected());

    // The same through the sliced form the HTTP transfer uses.
    TcpResult result = stream.BeginConnect("127.0.0.1", port);
    // BeginConnect may already report the refusal, and then the loop is skipped. Otherwise a
    // Timeout only means that this slice ended, so it is turned back into Ok to go on, for at most
    // 50 slices of 100 ms.
    for (int slice = 0; result == TcpResult::Ok && !stream.IsConnected() && slice < 50; ++slice) {
        result = stream.WaitConnected(100);
        if (result == TcpResult::Timeout) {
            result = TcpResult::Ok;
        }
    }
    EXPECT_EQ(result, TcpResult::ConnectFailed);

    size_t sent = 0;
    size_t received = 0;
    char buffer[4];
    // After the failed attempts the stream has no connection, so both calls must give Error rather
    // than wait for a timeout.
    EXPECT_EQ(stream.SendAll("x", 1, sent, 100), TcpResult::Error);
    EXPECT_EQ(stream.Receive(buffer, sizeof buffer, received, 100), TcpResult::Error);
}

TEST(TcpStream, EmptyHostIsAResolveFailure) {
    TcpStream stream;
    EXPECT_EQ(stream.Connect("", 80, 100), TcpResult::ResolveFailed);
    EXPECT_FALSE(stream.IsConnected());
}

TEST(TcpStream, ReceiveTimesOutAndCanBeRepeated) {
    std::promise<void> timedOut;
    std::future<void> timedOutSeen = timedOut.get_future();
    LoopbackServer server([&timedOutSeen](int client) {
        // Holds the reply back until the client has seen its timeout, so the order does not depend
        // on the speed of the machine.
        timedOutSeen.wait();
        WriteText(client, "late");
    });
    TcpStream stream;
    ASSERT_EQ(stream.Connect("127.0.0.1", server.Port(), 5000), TcpResult::Ok);
    char buffer[16];
    // A value that is not zero shows that Receive itself resets the count when it times out.
    size_t received = 99;
    EXPECT_EQ(stream.Receive(buffer, sizeof buffer, received, 30), TcpResult::Timeout);
    EXPECT_EQ(received, 0u);
    timedOut.set_value();
    TcpResult end = TcpResult::Ok;
    EXPECT_EQ(ReceiveAll(stream, end), "late");
    EXPECT_EQ(end, TcpResult::PeerClosed);
}

TEST(TcpStream, PeerThatClosesEarlyNeverRaisesSigpipe) {
    // Were SIGPIPE raised, this default action would end the test program.
    struct sigaction previous {};
    struct sigaction deadly {};
    deadly.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &deadly, &previous);

    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "orderly close");
        // The server closes only once the client has seen its connection made: a reset that
        // came before would make the connection itself fail, on a slow enough machine.
        LoopbackServer server([reset](int client) {
            char ready = 0;
            // Reading this byte also leaves nothing unread: closing a socket with unread data
            // would send a reset even in the orderly case.
            if (recv(client, &ready, 1, 0) != 1) ADD_FAILURE() << "the client sent nothing";
            if (reset) {
                // Lingering switched on with zero seconds makes close send a reset instead of the
                // normal end of stream.
                linger abort{1, 0};
                setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            }
        });
        TcpStream stream;
        ASSERT_EQ(stream.Connect("127.0.0.1", server.Port(), 5000), TcpResult::Ok);
        size_t readySent = 0;
        ASSERT_EQ(stream.SendAll("r", 1, readySent, 5000), TcpResult::Ok);
        char buffer[16];
        size_t received = 0;
        // Both endings must look the same to the receiver, although one is an end of stream and
        // the other a connection error.
        EXPECT_EQ(stream.Receive(buffer, sizeof buffer, received, 5000), TcpResult::PeerClosed);

        // The first sends may still be taken by the system; the peer's reset then ends it.
        const std::vector<char> chunk(4096, 'x');
        TcpResult result = TcpResult::Ok;
        for (int attempt = 0; attempt < 200 && result == TcpResult::Ok; ++attempt) {
            size_t sent = 0;
            result = stream.SendAll(chunk.data(), chunk.size(), sent, 1000);
            if (result == TcpResult::Ok) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        EXPECT_EQ(result, TcpResult::PeerClosed);
    }
    // The signal action belongs to the whole process, so the earlier one is put back for the tests
    // that follow.
    sigaction(SIGPIPE, &previous, nullptr);
}

TEST(TcpStream, ConnectionNobodyAnswersTimesOut) {
    // A listener that never accepts takes connections only until its queue is full; the
    // system leaves the ones after that unanswered.
    uint16_t port = 0;
    const int listener = ListenOnLoopback(0, port);
    ASSERT_GE(listener, 0);
    // The vector keeps the earlier connections open, so the queue stays full when the later
    // attempts are made.
    std::vector<TcpStream> queued(16);
    TcpResult result = TcpResult::Ok;
    for (size_t i = 0; i < queued.size() && result == TcpResult::Ok; ++i) {
        result = queued[i].Connect("127.0.0.1", port, 200);
    }
    EXPECT_EQ(result, TcpResult::Timeout);

    TcpStream waiting;
    // Ok here means only that the attempt has begun. Each WaitConnected that times out leaves it
    // pending, so waiting can be repeated.
    ASSERT_EQ(waiting.BeginConnect("127.0.0.1", port), TcpResult::Ok);
    EXPECT_EQ(waiting.WaitConnected(20), TcpResult::Timeout);
    EXPECT_EQ(waiting.WaitConnected(20), TcpResult::Timeout);
    EXPECT_FALSE(waiting.IsConnected());
    close(listener);
}
