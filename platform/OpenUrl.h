#pragma once
#include <string>
#include <vector>

namespace platform {

// Only web pages are opened: "http://" or "https://" (any letter case) followed by at least
// one character.
bool IsWebUrl(const std::string& url);

// The program and arguments that open the URL (the desktop's opener, given the URL as one
// argument); empty when the URL is not a web page.
std::vector<std::string> UrlOpenCommand(const std::string& url);

// Starts the desktop's browser on the page without waiting for it. False when the URL is
// not a web page or the opener could not be started.
bool OpenUrl(const std::string& url);

}  // namespace platform
