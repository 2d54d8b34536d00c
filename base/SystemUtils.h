#pragma once
// Operating-system facts, the application-data folder and debug output.
#include <string>

// The program never runs on the old 9x line; the modern-system paths always apply.
bool IsWindows9x();
bool IsWindowsVistaOrLater();

// The per-user folder for caches, demos, screenshots and dumps, ending with a separator;
// "" until set.
std::string GetAppDataFolder();
// Stores the folder with a '\' added unless it ends with '\' or '/'; "" stays "".
void SetAppDataFolder(const std::string& folder);

// Formats like FormatWString and writes the narrow text to the debug output.
void DebugPrint(const char16_t* format, ...);
