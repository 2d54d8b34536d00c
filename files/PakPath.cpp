#include "files/PakPath.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"

namespace {

char UpperByte(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDriveLetter(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// Compares with '/' and '\' alike and without regard to case.
bool StartsWithFolder(const std::string& text, const std::string& folder) {
    if (text.size() < folder.size()) return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        const char a = text[i];
        const char b = folder[i];
        if (IsSeparator(a) && IsSeparator(b)) continue;
        if (UpperByte(a) != UpperByte(b)) return false;
    }
    return true;
}

// An absolute path under the working folder loses that folder, so that it finds the entry
// named by its relative remainder.
std::string DropWorkingFolder(const std::string& path) {
    std::string text = path;
    if (HasDriveLetter(path)) {
        text = platform::ResolvePath(path);
    } else if (path.empty() || !IsSeparator(path[0])) {
        return path;
    }
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    if (ec || cwd.empty()) return path;
    if (!IsSeparator(cwd.back())) cwd += '/';
    if (StartsWithFolder(text, cwd)) return text.substr(cwd.size());
    return path;
}

}  // namespace

std::string NormalizePakPath(const std::string& path) {
    const std::string in = DropWorkingFolder(path);
    std::string out;
    out.reserve(in.size());
    bool afterSeparator = false;
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (IsSeparator(c)) {
            if (!afterSeparator) out += '\\';
            afterSeparator = true;
            continue;
        }
        if (c == '.' && afterSeparator && i + 1 < in.size() && in[i + 1] == '.') {
            // Parent step: cut the output back to the start of the previous component.
            ++i;
            if (!out.empty() && out.back() == '\\') out.pop_back();
            const size_t cut = out.rfind('\\');
            out.resize(cut == std::string::npos ? 0 : cut + 1);
            continue;  // still after a separator: the one that follows is dropped
        }
        out += UpperByte(c);
        afterSeparator = false;
    }
    return out;
}

std::string PakKeyFromName(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = UpperByte(c);
    return key;
}
