#pragma once
// The crash upload: one multipart/form-data POST of the report, the application's fields
// and the demo to the configured report server.
#include <functional>
#include <map>
#include <string>

// A report server address is a host name or dotted IPv4 address, optionally ":" and a port
// 1..65535; nothing else (no scheme, path, user, spaces or line ends) may ride along into
// the request line or the Host header.
bool IsValidCrashReportServer(const std::string& address);

struct CrashUploadForm {
    std::map<std::string, std::string> extraFields;  // the application's, sent first by name
    std::string product;
    std::string version;
    std::string userText;
    std::string errorTitle;
    std::string errorText;
    bool hasDemo = false;
    std::string demoBytes;
};

// "---------------------------" and 24 random hexadecimal digits.
std::string MakeRandomCrashBoundary();

// The whole request for `server` (a valid address). The boundary comes from `makeBoundary`
// and is taken only when no part of the form holds it; otherwise a new one is asked for.
// "" when no usable boundary came in 64 tries. `boundaryUsed` (may be null) receives it.
std::string BuildCrashUploadRequest(const CrashUploadForm& form, const std::string& server,
                                    const std::function<std::string()>& makeBoundary = MakeRandomCrashBoundary,
                                    std::string* boundaryUsed = nullptr);

// Where the request goes: "http://" + server + the upload script's path.
std::string CrashUploadUrl(const std::string& server);
