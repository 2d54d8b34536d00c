#pragma once
#include <chrono>
// The crash reporter. When the program faults, the fault handler writes "crash.txt" and the
// demo being recorded, from text prepared beforehand (inside the handler nothing else is
// safe). The reporter's own thread, waiting since installation, then shows the report,
// copies it to the clipboard and, when a report server is configured, offers to upload it;
// the faulting thread waits for that and the process then ends of the fault.
#include <cstddef>
#include <string>

class Buffer;
class VornAppBase;

// Installs the fault trap and starts the reporter's thread. The program's entry point calls
// it before the application object exists. False when the trap could not be installed.
bool InstallCrashHandler();
// Removes the trap and ends the reporter's thread.
void RestoreCrashHandler();
// How often the reporter's thread looks for a written report (50 ms); tests lengthen it.
void SetCrashReportLookInterval(std::chrono::milliseconds interval);

// The application whose fields go into the report; its constructor sets it and its
// destructor clears it. Without one the report has no application fields, no clipboard
// copy and no demo, and nothing is uploaded.
void SetCrashApplication(VornAppBase* app);
VornAppBase* GetCrashApplication();

// Takes the application's crash text (VornAppBase::GetCrashInfo), the system facts and the
// path of "crash.txt" in the working folder into the buffers the fault handler writes from.
// The main loop calls it from time to time, so the fields are recent.
void PrepareCrashReport();

// The demo's part of the crash path, registered by the demo code: called inside the fault
// handler (so only signal-safe work, on buffers it prepared), it closes and writes the demo
// being recorded, puts the file's path into `savedPath` (NUL-terminated, at most `capacity`
// bytes) and returns true; false when no demo was recorded. Null restores the default,
// which saves nothing.
using SaveDemoOnCrashHook = bool (*)(void* context, char* savedPath, size_t capacity);
void SetSaveDemoOnCrash(SaveDemoOnCrashHook hook, void* context);

// The report server, "host" or "host:port"; "" (the default) offers no upload. An address
// that IsValidCrashReportServer refuses leaves the setting as it was and gives false.
bool SetCrashReportServer(const std::string& address);
std::string GetCrashReportServer();

// Reads a whole file (the attached demo) into `out`; false, `out` unchanged, when it cannot
// be opened.
bool ReadCrashDemoFile(const std::string& fileName, Buffer& out);
