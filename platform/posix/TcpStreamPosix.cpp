/*
 * Runs a TCP client connection on a non-blocking socket, using poll to wait and a steady clock to
 * limit the time. BeginConnect resolves the host into candidate addresses and starts the first
 * attempt, and WaitConnected finishes it, moving on to further addresses when one fails. SendAll
 * and Receive work only once mConnected is set. Each timed call fixes one deadline at its start,
 * so retries and interruptions do not extend it. The name lookup in BeginConnect blocks and falls
 * outside these limits.
 */
#include "platform/TcpStream.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point DeadlineAfter(uint32_t timeoutMs) {
    return SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
}

// Rounds up, so that 0.4 ms left gives 1 and poll sleeps instead of spinning on 0 until the
// deadline. A passed deadline gives 0, because poll takes a negative timeout as waiting without
// end.
int MillisecondsLeft(SteadyClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) {
        return 0;
    }
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// Waits until `events` (or an error) is signalled on `fd`. 1: ready, 0: deadline passed,
// -1: poll itself failed.
int WaitFor(int fd, short events, SteadyClock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
        if (ready > 0) {
            // revents is not examined: an error or hang-up also counts as ready, and the caller's
            // next socket call reports it.
            return 1;
        }
        if (ready == 0) {
            // poll may wake a little early; only the clock says the time is up.
            if (MillisecondsLeft(deadline) == 0) {
                return 0;
            }
            continue;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

bool IsPeerGone(int error) {
    return error == EPIPE || error == ECONNRESET || error == ECONNABORTED || error == ESHUTDOWN;
}

}  // namespace

// addresses and lengths run in parallel. They are copies, since the getaddrinfo list is freed
// before they are used. next is the first address not yet tried and lasts across calls of
// TryNextAddress.
struct TcpStream::Candidates {
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
    size_t next = 0;
};

TcpStream::TcpStream() = default;

TcpStream::~TcpStream() {
    Close();
}

TcpStream::TcpStream(TcpStream&& other) noexcept
    : mSocket(other.mSocket), mConnected(other.mConnected), mCandidates(std::move(other.mCandidates)) {
    // Otherwise the destructor of other would close the descriptor that now belongs here.
    other.mSocket = -1;
    other.mConnected = false;
}

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
    // Without this check, assigning a stream to itself would close its own connection.
    if (this != &other) {
        Close();
        mSocket = other.mSocket;
        mConnected = other.mConnected;
        mCandidates = std::move(other.mCandidates);
        other.mSocket = -1;
        other.mConnected = false;
    }
    return *this;
}

// Leaves the candidates in place, so that TryNextAddress can drop a failed socket and still go on
// with the list. Close drops both.
void TcpStream::CloseSocket() {
    if (mSocket >= 0) {
        close(mSocket);  // never retried: the descriptor is released even on EINTR
    }
    mSocket = -1;
    mConnected = false;
}

void TcpStream::Close() {
    CloseSocket();
    mCandidates.reset();
}

TcpResult TcpStream::BeginConnect(const std::string& host, uint16_t port) {
    Close();
    if (host.empty()) {
        return TcpResult::ResolveFailed;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
        return TcpResult::ResolveFailed;
    }
    auto candidates = std::make_unique<Candidates>();
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_addr == nullptr || entry->ai_addrlen > sizeof(sockaddr_storage)) {
            continue;
        }
        sockaddr_storage address{};
        std::memcpy(&address, entry->ai_addr, entry->ai_addrlen);
        candidates->addresses.push_back(address);
        candidates->lengths.push_back(entry->ai_addrlen);
    }
    freeaddrinfo(found);
    if (candidates->addresses.empty()) {
        return TcpResult::ResolveFailed;
    }
    mCandidates = std::move(candidates);
    const TcpResult started = TryNextAddress();
    // Timeout here means that the attempt is under way, which is a successful start for the
    // caller; WaitConnected tells how it ends.
    return started == TcpResult::Timeout ? TcpResult::Ok : started;
}

// Starts a connection to the next address. Ok: connected at once; Timeout: under way;
// ConnectFailed: no address left that would take it; Error: no socket could be made.
TcpResult TcpStream::TryNextAddress() {
    CloseSocket();
    // Remembers that socket() failed for some address. If no address works out, the result is then
    // Error, even if others failed in connect.
    bool socketRefused = false;
    while (mCandidates && mCandidates->next < mCandidates->addresses.size()) {
        // Advanced before the attempt, so no address is tried twice.
        const size_t index = mCandidates->next++;
        const auto* address = reinterpret_cast<const sockaddr*>(&mCandidates->addresses[index]);
        const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            socketRefused = true;
            continue;
        }
        int result;
        do {
            result = connect(fd, address, mCandidates->lengths[index]);
        } while (result != 0 && errno == EINTR);
        if (result == 0) {
            mSocket = fd;
            mConnected = true;
            return TcpResult::Ok;
        }
        if (errno == EINPROGRESS) {
            mSocket = fd;
            return TcpResult::Timeout;
        }
        close(fd);
    }
    return socketRefused ? TcpResult::Error : TcpResult::ConnectFailed;
}

// Timeout leaves the attempt running, so the call can be repeated, with 0 ms as a mere check.
// Other failures met while waiting close everything.
TcpResult TcpStream::WaitConnected(uint32_t timeoutMs) {
    if (mConnected) {
        return TcpResult::Ok;
    }
    if (mSocket < 0) {
        // Candidates without a socket mean that BeginConnect found no address that would take the
        // connection; without candidates no attempt is open.
        return mCandidates ? TcpResult::ConnectFailed : TcpResult::Error;
    }
    const SteadyClock::time_point deadline = DeadlineAfter(timeoutMs);
    for (;;) {
        const int ready = WaitFor(mSocket, POLLOUT, deadline);
        if (ready == 0) {
            return TcpResult::Timeout;
        }
        if (ready < 0) {
            Close();
            return TcpResult::Error;
        }
        // Writable does not yet mean connected, as a failed attempt wakes poll too. SO_ERROR tells
        // the two apart: 0 is success.
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            error = errno;
        }
        if (error == 0) {
            mConnected = true;
            mCandidates.reset();
            return TcpResult::Ok;
        }
        // The next address gets only what is left of the same deadline: if the first is refused
        // after 3000 of 5000 ms, 2000 remain for all the others.
        const TcpResult next = TryNextAddress();
        if (next == TcpResult::Ok) {
            mCandidates.reset();
            return TcpResult::Ok;
        }
        if (next != TcpResult::Timeout) {
            Close();
            return next;
        }
    }
}

TcpResult TcpStream::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) {
    const TcpResult started = BeginConnect(host, port);
    if (started != TcpResult::Ok) {
        return started;
    }
    const TcpResult result = WaitConnected(timeoutMs);
    // Unlike WaitConnected alone, a timeout gives up the attempt here.
    if (result == TcpResult::Timeout) {
        Close();
    }
    return result;
}

// sent is correct on every return, so after a Timeout the caller knows where to go on. It counts
// bytes taken by the local system, not bytes the peer has read. The deadline matters only when the
// send buffer is full: even with 0 ms, whatever fits is sent.
TcpResult TcpStream::SendAll(const void* data, size_t size, size_t& sent, uint32_t timeoutMs) {
    sent = 0;
    if (!mConnected) {
        return TcpResult::Error;
    }
    const auto* bytes = static_cast<const char*>(data);
    const SteadyClock::time_point deadline = DeadlineAfter(timeoutMs);
    while (sent < size) {
        // MSG_NOSIGNAL: a closed peer gives EPIPE here instead of killing the process.
        const ssize_t written = send(mSocket, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ready = WaitFor(mSocket, POLLOUT, deadline);
            if (ready == 0) {
                return TcpResult::Timeout;
            }
            if (ready < 0) {
                return TcpResult::Error;
            }
            continue;  // room, or an error the next send reports
        }
        return written < 0 && IsPeerGone(errno) ? TcpResult::PeerClosed : TcpResult::Error;
    }
    return TcpResult::Ok;
}

// Returns what one recv delivers, which may be less than capacity. A capacity of 0 is refused
// because recv would return 0, which here means a closed peer. Reading comes before waiting, so
// data already there arrives even with a timeout of 0.
TcpResult TcpStream::Receive(void* buffer, size_t capacity, size_t& received, uint32_t timeoutMs) {
    received = 0;
    if (!mConnected || capacity == 0) {
        return TcpResult::Error;
    }
    const SteadyClock::time_point deadline = DeadlineAfter(timeoutMs);
    for (;;) {
        const ssize_t got = recv(mSocket, buffer, capacity, 0);
        if (got > 0) {
            received = static_cast<size_t>(got);
            return TcpResult::Ok;
        }
        // The peer has ended its side in an orderly way and everything it sent has been read.
        if (got == 0) {
            return TcpResult::PeerClosed;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int ready = WaitFor(mSocket, POLLIN, deadline);
            if (ready == 0) {
                return TcpResult::Timeout;
            }
            if (ready < 0) {
                return TcpResult::Error;
            }
            continue;
        }
        return IsPeerGone(errno) ? TcpResult::PeerClosed : TcpResult::Error;
    }
}

}  // namespace platform
