#pragma once
// A Python script (python3-xlib) that asks the window whose id it is given to close, the way a
// window manager's close button does (WM_PROTOCOLS / WM_DELETE_WINDOW), for tests that run a
// program on an X server of their own. The round trip at the end makes sure the server has
// delivered the request: a client that leaves right after writing one may find it dropped
// with its connection on a busy server.
namespace testing_support {

inline constexpr const char* kCloseRequestScript = R"(import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
protocols = d.intern_atom('WM_PROTOCOLS')
delete = d.intern_atom('WM_DELETE_WINDOW')
w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
             data=(32, [delete, X.CurrentTime, 0, 0, 0])), event_mask=X.NoEventMask)
d.sync()
)";

}  // namespace testing_support
