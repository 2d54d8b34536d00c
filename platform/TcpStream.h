#pragma once
// One outgoing TCP connection, for the HTTP transfer. Every wait has a time limit, so a
// caller can wait in short slices and look at its own stop flag in between. Nothing here
// raises a signal: writing to a connection the peer has closed gives PeerClosed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class TcpResult {
    Ok,
    ResolveFailed,  // the host name has no address
    ConnectFailed,  // no address of the host accepted the connection
    Timeout,        // the time limit passed first; the call may be repeated
    PeerClosed,     // the other side closed or reset the connection
    Error,          // not connected, or any other failure of the system
};

class TcpStream {
public:
    TcpStream();
    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;
    TcpStream(TcpStream&& other) noexcept;
    TcpStream& operator=(TcpStream&& other) noexcept;

    // Looks the host up (a name or a numeric address) and starts connecting without
    // waiting. Ok: under way or already connected; WaitConnected finishes it. Closes any
    // connection this stream had.
    TcpResult BeginConnect(const std::string& host, uint16_t port);
    // Waits at most `timeoutMs` for the connection started by BeginConnect. When one
    // address refuses, the host's next address is tried. Ok once connected.
    TcpResult WaitConnected(uint32_t timeoutMs);
    // Both of the above in one call.
    TcpResult Connect(const std::string& host, uint16_t port, uint32_t timeoutMs);

    // Sends all `size` bytes, waiting at most `timeoutMs` in all for room to send. `sent`
    // counts the bytes that went out, also when the result is not Ok.
    TcpResult SendAll(const void* data, size_t size, size_t& sent, uint32_t timeoutMs);
    // Waits at most `timeoutMs` for data and takes what has come, up to `capacity` bytes.
    // Ok means `received` > 0; PeerClosed means the peer has sent all it will.
    TcpResult Receive(void* buffer, size_t capacity, size_t& received, uint32_t timeoutMs);

    void Close();
    bool IsConnected() const { return mConnected; }

private:
    struct Candidates;

    TcpResult TryNextAddress();
    void CloseSocket();

    int mSocket = -1;
    bool mConnected = false;
    std::unique_ptr<Candidates> mCandidates;  // addresses still to try while connecting
};

}  // namespace platform
