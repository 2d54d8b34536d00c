#pragma once
// Result codes of an HTTP transfer, as callers poll them and demos record them.

namespace HttpResult {
enum : int {
    Done = 0,           // the answer arrived (or the connection closed after the headers)
    Idle = 1,           // no transfer since the last reset
    Running = 2,
    NotFound = 3,       // the server answered 404
    BadStatus = 4,      // any other status than 200, or an answer that breaks the protocol
    Aborted = 5,
    SocketError = 6,    // no socket, or waiting on it failed
    HostNotFound = 7,
    ConnectFailed = 8,
    SendFailed = 9,
};
}  // namespace HttpResult
