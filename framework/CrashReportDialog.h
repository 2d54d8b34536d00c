#pragma once
// What the user sees after a crash: the report in a box with "Close Now", and "Send Report"
// when an upload may be made; then the upload, with Retry or Cancel when it fails.
#include <string>

#include "framework/CrashReportUpload.h"

class HTTPTransfer;

inline constexpr const char* kCrashHeaderText = "An unexpected error has occured!";
inline constexpr const char* kCrashDetailsHeaderText =
    "Please help out by providing as much information as you can about this crash.";
inline constexpr const char* kCrashConnectFailedText = "Failed to connect to server.";

enum class CrashDialogOutcome {
    Closed,    // "Close Now", or no upload offered
    Sent,      // the server took the report
    GaveUp,  // the upload failed and the user chose Cancel
};

struct CrashDialogRequest {
    std::string report;
    // Upload only with a server and an application to describe (its product and version).
    std::string server;
    bool haveApplication = false;
    CrashUploadForm form;  // errorTitle and errorText included
    // An upload that has no result after this long is aborted and counts as failed (the
    // boxes cannot offer an Abort button while it runs).
    int uploadTimeoutMs = 60000;
};

// Runs the boxes and the upload on the calling thread, with the given transfer.
CrashDialogOutcome RunCrashReportDialog(const CrashDialogRequest& request, HTTPTransfer& transfer);

// Whether the report box offers "Send Report".
bool CrashDialogOffersUpload(const CrashDialogRequest& request);
