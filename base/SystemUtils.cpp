/*
 * Holds the application-data folder in a function-local static, created on first use and so usable
 * during static start-up, and writes debug text to stderr.
 */
#include "base/SystemUtils.h"

#include <cstdarg>
#include <cstdio>

#include "base/Format.h"
#include "base/PathUtils.h"
#include "base/StringConvert.h"

namespace {

std::string& AppDataFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

bool IsWindows9x() { return false; }

bool IsWindowsVistaOrLater() { return true; }

std::string GetAppDataFolder() { return AppDataFolder(); }

void SetAppDataFolder(const std::string& folder) {
    if (!IsWindowsVistaOrLater()) return;
    AppDataFolder() = AddTrailingSlash(folder);
}

void DebugPrint(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    // Text with an unpaired surrogate converts to "", so nothing is printed for it.
    const std::string text = WStringToString(VFormatWString(format, args));
    va_end(args);
    std::fputs(text.c_str(), stderr);
}
