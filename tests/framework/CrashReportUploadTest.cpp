// The crash upload: the request for a fixed form, the boundary check, the server address
// rules, and the report boxes with a real upload to a server on the loopback address.
#include "base/HTTPTransfer.h"
#include "framework/CrashReportDialog.h"
#include "framework/CrashReportUpload.h"
#include "framework/CrashReporter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/MessageBox.h"
#include "tests/support/LoopbackServer.h"

namespace {

const std::string kDashes(27, '-');

CrashUploadForm SampleForm() {
    CrashUploadForm form;
    // zeta is given before alpha, yet the expected request has alpha first, so the order written
    // here must not reach the body.
    form.extraFields = {{"zeta", "last"}, {"alpha", "first"}};
    form.product = "Vorn";
    form.version = "1.2";
    form.userText = "it broke";
    form.errorTitle = "Exception at 0001:00000010";
    // The closing CR LF belongs to the value and must survive in addition to the one that ends the
    // part.
    form.errorText = "Exception: Access Violation\r\n";
    return form;
}

// Makes a boundary source that hands out the list in order. The list is captured by copy and the
// lambda is mutable, so each source uses up its own.
std::function<std::string()> Boundaries(std::deque<std::string> list) {
    return [list]() mutable {
        // A source asked more often than planned returns an empty string, because front() on an
        // empty deque is undefined.
        std::string next = list.empty() ? std::string() : list.front();
        if (!list.empty()) list.pop_front();
        return next;
    };
}

std::string Part(const std::string& boundary, const std::string& name, const std::string& value) {
    // The delimiter line is two dashes plus the boundary, so a boundary that itself starts with 27
    // dashes shows 29 in the body.
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

TEST(CrashUpload, RequestForAFixedForm) {
    CrashUploadForm form = SampleForm();
    form.hasDemo = true;
    // The explicit length of 7 keeps the zero byte and what follows it; built from the bare
    // literal, the string would end after four bytes.
    form.demoBytes = std::string("\x78\xEF\xBE\x42\0\r\n", 7);
    const std::string b = kDashes + "B1";
    const std::string request = BuildCrashUploadRequest(form, "reports.example:8080", Boundaries({b}));

    // Fixes the order of the parts: extra fields, then product, version, user text, error title
    // and text, and the demo last. Two more dashes after the final boundary close the form.
    const std::string body = Part(b, "alpha", "first") + Part(b, "zeta", "last") + Part(b, "prod", "Vorn") +
                             Part(b, "version", "1.2") + Part(b, "usertext", "it broke") +
                             Part(b, "errortitle", "Exception at 0001:00000010") +
                             Part(b, "errortext", "Exception: Access Violation\r\n") + "--" + b +
                             "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"mardew.dmo\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n" +
                             form.demoBytes + "\r\n--" + b + "--\r\n";
    // Content-Length counts the body alone, from the first delimiter to the final CR LF, with the
    // zero byte of the demo included.
    const std::string expected = "POST /ombrel_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
                                 "\r\nUser-Agent: Mozilla/4.0 (compatible; mardew)\r\nHost: reports.example:8080\r\n"
                                 "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    EXPECT_EQ(request, expected);
    EXPECT_EQ(CrashUploadUrl("reports.example:8080"), "http://reports.example:8080/ombrel_error.php");
}

TEST(CrashUpload, NoDemoNoDemoPart) {
    const std::string request = BuildCrashUploadRequest(SampleForm(), "h", Boundaries({kDashes + "X"}));
    EXPECT_EQ(request.find("demofile"), std::string::npos);
    // The closing delimiter must still be there when the last part before it is a plain field.
    EXPECT_NE(request.find("--" + kDashes + "X--\r\n"), std::string::npos);
}

TEST(CrashUpload, ABoundaryThatAPartHoldsIsReplaced) {
    // A user text carrying the boundary would close its part and forge the ones after it.
    const std::string forged = kDashes + "7d3e1f30eec";
    struct Case {
        const char* where;
        CrashUploadForm form;
    };
    std::vector<Case> cases;
    // Five equal forms, each of which then gets the colliding text in one different place, so a
    // failure points to the part that was not searched.
    for (int i = 0; i < 5; ++i) cases.push_back({"", SampleForm()});
    cases[0].where = "user text";
    cases[0].form.userText = "x\r\n--" + forged + "\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nEvil";
    cases[1].where = "field name";
    cases[1].form.extraFields[forged] = "v";
    cases[2].where = "field value";
    cases[2].form.extraFields["k"] = forged;
    cases[3].where = "report";
    cases[3].form.errorText = forged;
    cases[4].where = "demo";
    cases[4].form.hasDemo = true;
    cases[4].form.demoBytes = forged;
    for (const Case& c : cases) {
        std::string used;
        // The source offers the colliding boundary first and a fresh one second, so finding the
        // fresh one in used proves that the first was refused.
        const std::string request = BuildCrashUploadRequest(c.form, "h", Boundaries({forged, kDashes + "fresh"}), &used);
        EXPECT_EQ(used, kDashes + "fresh") << c.where;
        // The header has to name the boundary that the body uses, or the server could not split
        // the parts.
        EXPECT_NE(request.find("boundary=" + kDashes + "fresh\r\n"), std::string::npos) << c.where;
    }

    // Only colliding boundaries: nothing is built rather than a forgeable request.
    CrashUploadForm form = SampleForm();
    form.userText = forged;
    // This source never yields anything else, so the builder must give up after a limited number
    // of tries; the empty string is its sign of failure.
    EXPECT_EQ(BuildCrashUploadRequest(form, "h", [&] { return forged; }), "");
}

TEST(CrashUpload, RandomBoundariesDiffer) {
    const std::string a = MakeRandomCrashBoundary(), b = MakeRandomCrashBoundary();
    EXPECT_EQ(a.substr(0, 27), kDashes);
    // 27 dashes and 24 random characters, 51 in all.
    EXPECT_EQ(a.size(), 27u + 24u);
    EXPECT_NE(a, b);
    std::string used;
    BuildCrashUploadRequest(SampleForm(), "h", MakeRandomCrashBoundary, &used);
    EXPECT_EQ(used.substr(0, 27), kDashes);
}

TEST(CrashUpload, ServerAddressIsAHostAndAPortOnly) {
    struct Case {
        const char* address;
        bool valid;
    };
    // Ports run from 1 to 65535 and consist of digits only, so "+80" is refused although common
    // number parsers accept the sign. Line breaks are refused because the address goes into the
    // Host header, where they would start a header of their own.
    const Case cases[] = {
        {"reports.example.com", true},
        {"reports.example.com:8080", true},
        {"127.0.0.1:1", true},
        {"localhost:65535", true},
        {"a-b.c", true},
        {"", false},
        {":80", false},
        {"host:", false},
        {"host:0", false},
        {"host:65536", false},
        {"host:+80", false},
        {"host:80:81", false},
        {"host:8o", false},
        {"http://host", false},
        {"host/path", false},
        {"user@host", false},
        {"host name", false},
        {"host\r\nX-Injected: 1", false},
        {"host\n", false},
        {"-host", false},
        {"host-", false},
        {"a..b", false},
        {"host.", false},
        {"[::1]:80", false},
        {"host?x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidCrashReportServer(c.address), c.valid) << c.address;
    }
    // The server setting outlives a single test, so this check relies on no earlier test having
    // left an address behind; the last call below empties it again.
    EXPECT_EQ(GetCrashReportServer(), "");  // empty by default: no upload is offered
    // A refused address returns false and leaves the earlier setting as it was.
    EXPECT_FALSE(SetCrashReportServer("evil/host"));
    EXPECT_EQ(GetCrashReportServer(), "");
    EXPECT_TRUE(SetCrashReportServer("reports.example:81"));
    EXPECT_EQ(GetCrashReportServer(), "reports.example:81");
    // The setter accepts an empty address, although the validity check above refuses it, because
    // empty is how uploading is switched off.
    EXPECT_TRUE(SetCrashReportServer(""));
    EXPECT_EQ(GetCrashReportServer(), "");
}

// ---- The boxes and the upload --------------------------------------------------------------

int ListenOnLoopback(uint16_t& port) { return testing_support::ListenOnLoopback(4, port); }

// Takes one request (headers and the body its Content-Length gives) and answers 200.
class ReportServer {
public:
    // The server may call Serve from its own thread as soon as it is constructed, so mServed and
    // mRequest have to be initialised before mServer; the order of the declarations sees to that.
    ReportServer() : mServer([this](int client) { Serve(client); }) {}
    std::string Address() const { return mServer.Address(); }
    // Valid once Served().
    const std::string& Request() const { return mRequest; }
    bool Served() const { return mServed; }

private:
    void Serve(int client) {
        std::string text;
        char chunk[4096];
        // Larger than any text, so reading goes on until the headers have given the real size.
        size_t wanted = std::string::npos;
        while (text.size() < wanted) {
            pollfd in{client, POLLIN, 0};
            // Two seconds of silence, an error or a closed connection ends the loop, so a stalled
            // client cannot hang the test. What has arrived by then is still recorded and
            // answered.
            if (poll(&in, 1, 2000) <= 0) break;
            const ssize_t got = read(client, chunk, sizeof chunk);
            if (got <= 0) break;
            text.append(chunk, static_cast<size_t>(got));
            const size_t end = text.find("\r\n\r\n");
            const size_t length = text.find("Content-Length: ");
            // Waiting for the blank line as well makes sure that the number has arrived whole.
            // With the blank line at 200 and a length of 50, wanted is 200 + 4 + 50 = 254; the 16
            // skips "Content-Length: ", and stoul stops at the line end.
            if (end != std::string::npos && length != std::string::npos)
                wanted = end + 4 + std::stoul(text.substr(length + 16));
        }
        // The request is recorded before the answer goes out: the client may look as soon as
        // it has the answer.
        mRequest = text;
        // Set after mRequest: a thread that sees true in this atomic also sees the complete text.
        mServed = true;
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        // Without MSG_NOSIGNAL, a client that has already hung up would raise SIGPIPE and end the
        // whole test program.
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    std::atomic<bool> mServed{false};
    std::string mRequest;
    // Last: its thread ends before the fields above go.
    testing_support::LoopbackServer mServer;
};

// Everything an upload needs is filled in except the server, so a test can switch the offer off by
// changing one field.
CrashDialogRequest DialogRequest(const std::string& server) {
    CrashDialogRequest request;
    request.report = "Exception: Access Violation (code 0xc0000005)\r\n";
    request.server = server;
    request.haveApplication = true;
    request.form = SampleForm();
    request.uploadTimeoutMs = 5000;
    return request;
}

TEST(CrashReportDialog, WithoutAServerOnlyCloseNowIsOffered) {
    platform::ScriptedMessageBoxes boxes;
    platform::ScopedMessageBoxBackend scope(boxes);
    HTTPTransfer transfer;
    EXPECT_EQ(RunCrashReportDialog(DialogRequest(""), transfer), CrashDialogOutcome::Closed);
    ASSERT_EQ(boxes.requests().size(), 1u);
    const platform::MessageBoxRequest& box = boxes.requests()[0];
    EXPECT_EQ(box.caption, "Fatal Error!");
    // The flags can carry other bits too, so only the button type is compared.
    EXPECT_EQ(box.flags & platform::MB_TYPEMASK, platform::MB_OK);
    // A find result of 0 means that the text starts this way; what follows stays open.
    EXPECT_EQ(box.text.find("An unexpected error has occured!\n\nException: Access Violation"), 0u);
    EXPECT_EQ(box.buttonLabels, std::vector<std::string>{"Close Now"});

    // Nor without an application, though a server is set.
    CrashDialogRequest noApp = DialogRequest("127.0.0.1:9");
    noApp.haveApplication = false;
    EXPECT_FALSE(CrashDialogOffersUpload(noApp));
    EXPECT_TRUE(CrashDialogOffersUpload(DialogRequest("127.0.0.1:9")));
}

TEST(CrashReportDialog, CloseNowSendsNothing) {
    ReportServer server;
    platform::ScriptedMessageBoxes boxes({platform::IDNO});
    platform::ScopedMessageBoxBackend scope(boxes);
    HTTPTransfer transfer;
    EXPECT_EQ(RunCrashReportDialog(DialogRequest(server.Address()), transfer), CrashDialogOutcome::Closed);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].flags & platform::MB_TYPEMASK, platform::MB_YESNO);
    // The labels follow the order of the buttons: Yes sends the report and No closes, which is why
    // the scripted IDNO ends in Closed.
    EXPECT_EQ(boxes.requests()[0].buttonLabels, (std::vector<std::string>{"Send Report", "Close Now"}));
    // Idle shows that the transfer was never started, not merely that it failed.
    EXPECT_EQ(transfer.GetResultCode(), HttpResult::Idle);
}

TEST(CrashReportDialog, SendReportUploadsTheForm) {
    ReportServer server;
    platform::ScriptedMessageBoxes boxes({platform::IDYES});
    platform::ScopedMessageBoxBackend scope(boxes);
    HTTPTransfer transfer;
    EXPECT_EQ(RunCrashReportDialog(DialogRequest(server.Address()), transfer), CrashDialogOutcome::Sent);
    ASSERT_TRUE(server.Served());
    // May be read without a lock, since Serve stores the text before it sends the answer that ends
    // the dialog.
    const std::string& got = server.Request();
    EXPECT_EQ(got.find("POST /ombrel_error.php HTTP/1.1\r\n"), 0u);
    EXPECT_NE(got.find("\r\nHost: " + server.Address() + "\r\n"), std::string::npos);
    EXPECT_NE(got.find("name=\"usertext\"\r\n\r\nit broke\r\n"), std::string::npos);
    EXPECT_NE(got.find("name=\"prod\"\r\n\r\nVorn\r\n"), std::string::npos);
    // The body is exactly as long as the header says.
    const size_t bodyStart = got.find("\r\n\r\n") + 4;
    const size_t length = std::stoul(got.substr(got.find("Content-Length: ") + 16));
    // Serve keeps all it has read, so surplus bytes that arrive with the end of the body would
    // show here, as would a body cut short.
    EXPECT_EQ(got.size() - bodyStart, length);
}

TEST(CrashReportDialog, AFailedUploadOffersRetryThenCancel) {
    // A port nobody listens on: the connection is refused each time.
    uint16_t port = 0;
    const int fd = ListenOnLoopback(port);
    // Listening first yields a port number that was free; after the close, a connection attempt is
    // refused at once instead of running into the timeout.
    close(fd);
    // Three answers for three boxes: send, try again, give up. That makes two connection attempts.
    platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDRETRY, platform::IDCANCEL});
    platform::ScopedMessageBoxBackend scope(boxes);
    HTTPTransfer transfer;
    EXPECT_EQ(RunCrashReportDialog(DialogRequest("127.0.0.1:" + std::to_string(port)), transfer),
              CrashDialogOutcome::GaveUp);
    ASSERT_EQ(boxes.requests().size(), 3u);
    // Box 0 is the crash report itself; 1 and 2 follow the two failed attempts.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(boxes.requests()[i].text, "Failed to connect to server.");
        EXPECT_EQ(boxes.requests()[i].caption, "Connection Failed");
        EXPECT_EQ(boxes.requests()[i].flags & platform::MB_TYPEMASK, platform::MB_RETRYCANCEL);
    }
}

}  // namespace
