/*
 * Shows a crash report in a message box and, when the user agrees, posts it to the report server.
 * RunCrashReportDialog first decides whether an upload can be offered, then repeats the steps of
 * building, sending and waiting until the upload succeeds, is aborted or the user gives up.
 * Everything blocks the calling thread, and the transfer is polled for its result. After a failed
 * round it is reset before the user is asked about another.
 */
#include "framework/CrashReportDialog.h"

#include <chrono>
#include <thread>

#include "base/HTTPTransfer.h"
#include "base/HttpResult.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kPollMs = 20;

// A system box: "Send Report" answers Yes and "Close Now" No, or "Close Now" alone (OK) when
// no upload is offered.
int32_t ShowReportBox(const CrashDialogRequest& request, bool offerUpload) {
    const std::string text = std::string(kCrashHeaderText) + "\n\n" + request.report;
    if (offerUpload) {
        return platform::ShowMessageBox(text, "Fatal Error!", platform::MB_YESNO | platform::MB_ICONERROR,
                                        {"Send Report", "Close Now"});
    }
    return platform::ShowMessageBox(text, "Fatal Error!", platform::MB_OK | platform::MB_ICONERROR, {"Close Now"});
}

// Adds up the sleeps and does not read a clock: a limit of 60000 ms is 3000 sleeps of 20 ms,
// longer if they overrun. The result is read before the limit is tested, so even a timeout of 0
// gets one look.
int WaitForUpload(HTTPTransfer& transfer, int timeoutMs) {
    for (int waited = 0;; waited += kPollMs) {
        const int result = transfer.GetResultCode();
        if (result != HttpResult::Idle && result != HttpResult::Running) return result;
        if (waited >= timeoutMs) {
            transfer.Abort();
            transfer.WaitFor();
            return HttpResult::SocketError;  // no answer in time: a failure, not a user abort
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

}  // namespace

bool CrashDialogOffersUpload(const CrashDialogRequest& request) {
    return !request.server.empty() && request.haveApplication && IsValidCrashReportServer(request.server);
}

CrashDialogOutcome RunCrashReportDialog(const CrashDialogRequest& request, HTTPTransfer& transfer) {
    const bool offerUpload = CrashDialogOffersUpload(request);
    const int32_t choice = ShowReportBox(request, offerUpload);
    if (!offerUpload || choice != platform::IDYES) return CrashDialogOutcome::Closed;

    for (;;) {
        // Each submission is a fresh request, with a fresh boundary.
        const std::string message = BuildCrashUploadRequest(request.form, request.server);
        int result = HttpResult::SocketError;
        // An empty message means that no usable boundary was found. Nothing is sent then, and the
        // round counts as a failure that the user may retry.
        if (!message.empty()) {
            transfer.SendRequest(message, CrashUploadUrl(request.server));
            result = WaitForUpload(transfer, request.uploadTimeoutMs);
        }
        if (result == HttpResult::Done) return CrashDialogOutcome::Sent;
        // A timeout arrives here as SocketError, so Aborted has another cause and ends the dialog
        // without a retry box.
        if (result == HttpResult::Aborted) return CrashDialogOutcome::Closed;
        transfer.Reset();
        const int32_t again = platform::ShowMessageBox(kCrashConnectFailedText, "Connection Failed",
                                                       platform::MB_RETRYCANCEL | platform::MB_ICONERROR);
        if (again != platform::IDRETRY) return CrashDialogOutcome::GaveUp;
    }
}
