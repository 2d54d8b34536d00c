/*
 * The listener is opened on the constructing thread, so the port is known before the constructor
 * returns. A worker thread then waits for a client, runs the session and closes the client socket
 * itself. The destructor raises mStop, which ends the wait or tells a running session to finish.
 */
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

int ListenOnLoopback(int backlog, uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname then reads the choice back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "cannot listen on the loopback address";
        if (fd >= 0) close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// mPort must stay declared before mListener, or its initializer would reset the port stored here.
LoopbackServer::LoopbackServer(std::function<void(LoopbackServer&, int)> session, int backlog)
    : mListener(ListenOnLoopback(backlog, mPort)) {
    mThread = std::thread([this, session = std::move(session)] {
        while (!mStop) {
            pollfd entry{mListener, POLLIN, 0};
            // The short timeout lets the loop notice mStop when no client comes.
            if (poll(&entry, 1, 20) <= 0) continue;
            const int client = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                session(*this, client);
                close(client);
            }
            return;
        }
    });
}

LoopbackServer::LoopbackServer(std::function<void(int)> session, int backlog)
    : LoopbackServer([session = std::move(session)](LoopbackServer&, int client) { session(client); }, backlog) {}

LoopbackServer::~LoopbackServer() {
    mStop = true;
    // Joining comes before closing because the thread still uses mListener.
    mThread.join();
    if (mListener >= 0) close(mListener);
}

}  // namespace testing_support
