/*
 * Checks a report server address and builds the HTTP request that carries a crash report to it.
 * BuildCrashUploadRequest does not check the address again, so the caller must have passed it
 * through IsValidCrashReportServer. It settles the boundary first, by searching the form's texts
 * for it, then builds the body, and writes the header last because the header states the body's
 * length.
 */
#include "framework/CrashReportUpload.h"

#include <random>

namespace {

constexpr const char* kUploadPath = "/ombrel_error.php";
constexpr int kBoundaryTries = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One DNS label: letters, digits and inner '-', 1 to 63 characters.
bool IsHostLabel(const std::string& label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
        if (!IsLetter(c) && !IsDigit(c) && c != '-') return false;
    }
    return true;
}

// Tests the name label by label, so an empty label fails, as in "a..b" or after a trailing dot.
bool IsHostName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    for (;;) {
        const size_t dot = host.find('.', start);
        // At the last label dot is npos, and npos - start is still far more than what is left, so
        // substr takes the whole rest.
        if (!IsHostLabel(host.substr(start, dot - start))) return false;
        if (dot == std::string::npos) return true;
        start = dot + 1;
    }
}

// Five digits at most keep value below 100000, far from overflow. Leading zeros are accepted, so
// 00080 counts as 80, while 0 and 65536 fail the range test.
bool IsPort(const std::string& port) {
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// The empty line ends the part's headers. The final line end belongs to the next delimiter and not
// to the value, as multipart bodies require.
void AppendPart(std::string& body, const std::string& boundary, const std::string& name, const std::string& value) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// The demo is searched only when it will be sent. Its zero bytes do not end the search, because
// std::string knows its length.
bool FormHolds(const CrashUploadForm& form, const std::string& boundary) {
    auto holds = [&boundary](const std::string& text) { return text.find(boundary) != std::string::npos; };
    for (const auto& [name, value] : form.extraFields) {
        if (holds(name) || holds(value)) return true;
    }
    return holds(form.product) || holds(form.version) || holds(form.userText) || holds(form.errorTitle) ||
           holds(form.errorText) || (form.hasDemo && holds(form.demoBytes));
}

}  // namespace

bool IsValidCrashReportServer(const std::string& address) {
    const size_t colon = address.find(':');
    // Without a colon, substr gets npos and returns the whole address. "host:" fails because its
    // port is empty, and a second colon stays in the port text, where IsPort refuses it.
    const std::string host = address.substr(0, colon);
    if (!IsHostName(host)) return false;
    return colon == std::string::npos || IsPort(address.substr(colon + 1));
}

std::string MakeRandomCrashBoundary() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::string boundary(27, '-');
    // The mask keeps four random bits, an index from 0 to 15, so each draw gives one digit.
    for (int i = 0; i < 24; ++i) boundary += kDigits[device() & 15];
    return boundary;
}

std::string CrashUploadUrl(const std::string& server) { return "http://" + server + kUploadPath; }

std::string BuildCrashUploadRequest(const CrashUploadForm& form, const std::string& server,
                                    const std::function<std::string()>& makeBoundary, std::string* boundaryUsed) {
    std::string boundary;
    // Stops at the first usable boundary; an empty candidate uses up a try as well.
    for (int i = 0; i < kBoundaryTries && boundary.empty(); ++i) {
        std::string candidate = makeBoundary();
        // A boundary a part holds would end that part early and let its text forge others.
        if (!candidate.empty() && !FormHolds(form, candidate)) boundary = std::move(candidate);
    }
    if (boundary.empty()) return std::string();
    if (boundaryUsed != nullptr) *boundaryUsed = boundary;

    std::string body;
    for (const auto& [name, value] : form.extraFields) AppendPart(body, boundary, name, value);
    AppendPart(body, boundary, "prod", form.product);
    AppendPart(body, boundary, "version", form.version);
    AppendPart(body, boundary, "usertext", form.userText);
    AppendPart(body, boundary, "errortitle", form.errorTitle);
    AppendPart(body, boundary, "errortext", form.errorText);
    if (form.hasDemo) {
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"mardew.dmo\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n";
        body += form.demoBytes;
        body += "\r\n";
    }
    // The two hyphens after the boundary mark the end of the whole body.
    body += "--" + boundary + "--\r\n";

    // The path comes from the same constant as in CrashUploadUrl, so the request line and the URL
    // agree. Content-Length counts the body alone.
    std::string request = std::string("POST ") + kUploadPath + " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" +
                          boundary + "\r\nUser-Agent: Mozilla/4.0 (compatible; mardew)\r\nHost: " + server +
                          "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return request + body;
}
