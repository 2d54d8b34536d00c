/*
 * Catches a fatal fault, writes a report file and shows the report to the user. Text that needs
 * the heap or a lock is prepared in advance by PrepareCrashReport; OnCrashFault uses it to compose
 * and write the report, and a second thread then handles symbols, dialog and upload. The two
 * threads take turns through gCrashState, with the faulting thread waiting until the user is done.
 * The application should be set before the text is prepared, as its fields stay empty otherwise.
 */
#include "framework/CrashReporter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/Buffer.h"
#include "base/HTTPTransfer.h"
#include "files/PakFile.h"
#include "framework/CrashMapFile.h"
#include "framework/CrashReportDialog.h"
#include "framework/CrashReportText.h"
#include "framework/CrashReportUpload.h"
#include "framework/VornAppBase.h"
#include "platform/FaultTrap.h"
#include "platform/FaultTrapOutput.h"
#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"
#include "platform/SystemFacts.h"
#include "platform/Thread.h"

namespace {

// ---- Text prepared for the fault handler ------------------------------------------------

struct PreparedText {
    // Fixed arrays let the handler read this text without touching the heap; longer text is cut to
    // fit and still ends in a zero.
    char crashPath[4096];
    char crashTempPath[4096];
    char systemInfo[1024];
    char appFields[16384];
};

// Two sets: the next is filled while the handler may read the current one.
PreparedText gPrepared[2];
// -1 until the first PrepareCrashReport. The handler then uses plain relative file names and
// leaves out the system text.
std::atomic<int> gCurrentPrepared{-1};
std::mutex gPrepareLock;

std::atomic<VornAppBase*> gCrashApp{nullptr};
std::atomic<SaveDemoOnCrashHook> gSaveDemoHook{nullptr};
std::atomic<void*> gSaveDemoContext{nullptr};

std::mutex gServerLock;
std::string gServerAddress;

// ---- What the handler hands to the reporter's thread -------------------------------------

char gReportText[128 * 1024];
// These globals have no lock. The fault handler fills them before it stores kCrashWritten, and the
// reporter's thread reads them only after it has loaded that value, which puts the writes before
// the reads.
char gTitleText[128];
char gCrashPathUsed[4096];
char gDemoPath[4096];
bool gDemoSaved = false;
bool gWasPlayingDemo = false;

constexpr int kApplicationWaitSeconds = 3;

// The handler stores kCrashWritten and the reporter's thread answers with kCrashShown. Nothing
// here goes back to kNoCrash.
enum CrashState : int { kNoCrash = 0, kCrashWritten = 1, kCrashShown = 2 };
std::atomic<int> gCrashState{kNoCrash};
// Set once the reporter's thread has started and cleared by Stop. While it is false, the handler
// returns after writing the file, since nobody would answer its wait.
std::atomic<bool> gReporterWaiting{false};
std::atomic<bool> gStopReporter{false};
// Wakes the reporter's thread at once when it is to stop. The fault handler may not take a
// lock, so a written report is seen at the next look instead.
std::mutex gReporterWakeLock;
std::condition_variable gReporterWake;
std::atomic<int64_t> gLookIntervalMs{50};

// The capacity must be at least 1, because capacity - 1 would wrap at 0.
void CopyText(char* to, size_t capacity, const std::string& from) {
    const size_t length = std::min(from.size(), capacity - 1);
    std::memcpy(to, from.data(), length);
    to[length] = '\0';
}

// The handler's char pointers select this overload, so no std::string is built during a fault.
void CopyText(char* to, size_t capacity, const char* from) {
    size_t i = 0;
    for (; from[i] != '\0' && i + 1 < capacity; ++i) to[i] = from[i];
    to[i] = '\0';
}

void WriteCrashFile(const char* path, const char* tempPath, const platform::SignalSafeText& report) {
    const platform::SignalSafeFile file = platform::SignalSafeCreateFile(tempPath);
    if (file == platform::kNoSignalSafeFile) return;  // a report that cannot be written is skipped
    // The report goes to the temporary name first and is renamed only when both writes and the
    // close succeed, so a partial file does not replace an earlier report.
    const bool written = platform::SignalSafeWrite(file, report) && platform::SignalSafeWrite(file, "\r\n", 2);
    if (platform::SignalSafeClose(file) && written) platform::SignalSafeRename(tempPath, path);
}

// Inside the fault handler: signal-safe work only.
void OnCrashFault(const platform::FaultRecord& record, void*) {
    const int current = gCurrentPrepared.load();
    const PreparedText* prepared = current >= 0 ? &gPrepared[current] : nullptr;
    VornAppBase* app = gCrashApp.load();

    platform::SignalSafeText report(gReportText, sizeof gReportText);
    // The application's fields are left out when no application is set now, even if an earlier
    // preparation stored some.
    WriteCrashReport(record, prepared != nullptr ? prepared->systemInfo : nullptr,
                     prepared != nullptr && app != nullptr ? prepared->appFields : nullptr, report);
    platform::SignalSafeText title(gTitleText, sizeof gTitleText);
    WriteCrashTitle(record, title);

    const char* path = prepared != nullptr ? prepared->crashPath : "crash.txt";
    CopyText(gCrashPathUsed, sizeof gCrashPathUsed, path);
    WriteCrashFile(path, prepared != nullptr ? prepared->crashTempPath : "crash.txt.tmp", report);

    gDemoSaved = false;
    if (app != nullptr) {
        // Copied before the flag is cleared below; AskApplication needs it to leave the clipboard
        // alone after a crash during playback.
        gWasPlayingDemo = app->mPlayingDemo;
        if (SaveDemoOnCrashHook hook = gSaveDemoHook.load()) {
            // Emptied first, so a hook that writes no path does not leave an old one behind.
            gDemoPath[0] = '\0';
            gDemoSaved = hook(gSaveDemoContext.load(), gDemoPath, sizeof gDemoPath);
        }
        app->mRecordingDemo = false;
        app->mPlayingDemo = false;
    }

    // The reporter's thread shows the report; this thread waits, so the process lives on
    // until the user is done with it.
    if (gReporterWaiting.load()) {
        gCrashState.store(kCrashWritten);
        while (gCrashState.load() != kCrashShown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// ---- The reporter's thread ---------------------------------------------------------------

void SaveCrashText(const std::string& path, const std::string& report) {
    const std::string text = report + "\r\n";
    platform::ReplaceFileContents(path, text.data(), text.size());
}

// What the crash path asks of the application object.
struct ApplicationFacts {
    std::string product, version, demoFile;
    std::map<std::string, std::string> fields;
};

// Hides the application, copies the report to the clipboard and takes the upload's fields.
// The faulting thread may have died holding a lock these calls need, so they run on a
// thread of their own and are given up after a while; null then.
std::shared_ptr<const ApplicationFacts> AskApplication(VornAppBase* app, const std::string& report) {
    // Owned by both threads, because either may finish first: after a timeout the detached thread
    // still stores its result here.
    struct Exchange {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        ApplicationFacts facts;
    };
    auto exchange = std::make_shared<Exchange>();
    const bool copyReport = !gWasPlayingDemo;
    const std::string demoSaved = gDemoSaved ? std::string(gDemoPath) : std::string();
    // The texts and the shared pointer are captured by value, since this thread may run on after
    // the function has returned.
    std::thread([exchange, app, report, copyReport, demoSaved] {
        ApplicationFacts facts;
        app->HideApplication();
        if (copyReport) CopyToClipboard(app, report);
        facts.product = app->mProductName;
        facts.version = app->mProductVersion;
        app->AddCrashReportFields(facts.fields);
        facts.demoFile = demoSaved;
        // A demo file named by the application takes precedence over the one the hook saved.
        const std::string chosen = app->GetCrashReportDemoFile();
        if (!chosen.empty()) facts.demoFile = chosen;
        // The lock is taken only now. Held during the application's calls, it would defeat the
        // timeout, because wait_for must get the lock back before it can return.
        std::lock_guard<std::mutex> guard(exchange->lock);
        exchange->facts = std::move(facts);
        exchange->finished = true;
        exchange->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> wait(exchange->lock);
    if (!exchange->done.wait_for(wait, std::chrono::seconds(kApplicationWaitSeconds), [&] { return exchange->finished; }))
        return nullptr;
    // This pointer leads to the facts but shares ownership of the whole Exchange, which keeps them
    // alive as long as the caller holds it.
    return std::shared_ptr<const ApplicationFacts>(exchange, &exchange->facts);
}

void ShowCrash() {
    // The files are written; a fault from here on ends the process at once.
    platform::RemoveFaultTrap();

    std::string report = gReportText;
    const std::string withSymbols = LoadMapFileSymbols(report);
    // The file is written a second time only when the map changed the text; otherwise the
    // handler's version stays.
    if (withSymbols != report) {
        report = withSymbols;
        SaveCrashText(gCrashPathUsed, report);
    }

    CrashDialogRequest request;
    request.report = report;
    request.server = GetCrashReportServer();
    request.form.errorTitle = gTitleText;
    request.form.errorText = report;
    if (VornAppBase* app = gCrashApp.load()) {
        if (const auto facts = AskApplication(app, report)) {
            // Set only when the application answered in time. Without it the dialog offers no
            // upload, as product and version are unknown.
            request.haveApplication = true;
            request.form.product = facts->product;
            request.form.version = facts->version;
            request.form.extraFields = facts->fields;
            // Depends on the name alone; if the file cannot be read or is empty, demoBytes stays
            // empty.
            request.form.hasDemo = !facts->demoFile.empty();
            Buffer bytes;
            if (request.form.hasDemo && ReadCrashDemoFile(facts->demoFile, bytes) && bytes.GetDataLen() > 0) {
                request.form.demoBytes.assign(reinterpret_cast<const char*>(bytes.GetDataPtr()),
                                              static_cast<size_t>(bytes.GetDataLen()));
            }
        }
    }
    RunCrashReportDialog(request, GetGlobalHTTPTransfer());
}

void ReporterThreadMain() {
    platform::PrepareFaultStackForThisThread();
    // Held from the test of the stop flag until wait_for releases it. Stop sets the flag under the
    // same lock, so its wake-up cannot fall between the test and the wait.
    std::unique_lock<std::mutex> hold(gReporterWakeLock);
    while (!gStopReporter.load()) {
        if (gCrashState.load() == kCrashWritten) {
            // Released because the dialog can stay open for a long time. Stop can then take the
            // lock and set its flag, but its Join still waits for the dialog to end.
            hold.unlock();
            ShowCrash();
            gCrashState.store(kCrashShown);
            return;
        }
        gReporterWake.wait_for(hold, std::chrono::milliseconds(gLookIntervalMs.load()),
                               [] { return gStopReporter.load() || gCrashState.load() == kCrashWritten; });
    }
}

// Ends the thread at exit, so that a normal exit does not wait on it forever.
struct ReporterThread {
    platform::Thread thread;
    // Keeps installing and stopping apart. ReporterThreadMain does not take this lock, so Stop can
    // hold it while joining.
    std::mutex lock;
    void Stop() {
        std::lock_guard<std::mutex> guard(lock);
        {
            std::lock_guard<std::mutex> wake(gReporterWakeLock);
            // Cleared before the stop flag is set, so a fault from here on does not wait for a
            // thread that is leaving.
            gReporterWaiting.store(false);
            gStopReporter.store(true);
        }
        gReporterWake.notify_all();
        thread.Join();
    }
    ~ReporterThread() { Stop(); }
};

ReporterThread& Reporter() {
    // Created on first use; its destructor stops the thread at exit.
    static ReporterThread reporter;
    return reporter;
}

}  // namespace

bool InstallCrashHandler() {
    // Comes before the trap is set, so that even the first fault finds its paths and texts ready.
    PrepareCrashReport();
    if (!platform::InstallFaultTrap(OnCrashFault, nullptr)) return false;
    ReporterThread& reporter = Reporter();
    std::lock_guard<std::mutex> guard(reporter.lock);
    // A repeated install keeps the thread that is already there. The stop flag is cleared before
    // Start because the new thread tests it at once. If the thread cannot start, the install still
    // succeeds, and reports are written but not shown.
    if (!reporter.thread.Joinable()) {
        gStopReporter.store(false);
        if (reporter.thread.Start(ReporterThreadMain)) gReporterWaiting.store(true);
    }
    return true;
}

void RestoreCrashHandler() {
    // The thread is stopped while the trap is still set, so a fault in between still reaches the
    // handler.
    Reporter().Stop();
    platform::RemoveFaultTrap();
}

void SetCrashReportLookInterval(std::chrono::milliseconds interval) { gLookIntervalMs.store(interval.count()); }

void SetCrashApplication(VornAppBase* app) { gCrashApp.store(app); }

VornAppBase* GetCrashApplication() { return gCrashApp.load(); }

// The handler sees only the copy made here, so this must be called again when the application's
// crash information or the working folder changes.
void PrepareCrashReport() {
    std::lock_guard<std::mutex> guard(gPrepareLock);
    static const std::string systemText = "System: " + platform::OperatingSystemText() + "\r\n";
    const int current = gCurrentPrepared.load();
    // From -1 or 1 the next set is 0, and from 0 it is 1. The final store switches the handler
    // over once the new set is complete.
    const int next = current == 0 ? 1 : 0;
    PreparedText& text = gPrepared[next];

    std::string folder = platform::GetWorkingFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    CopyText(text.crashPath, sizeof text.crashPath, folder + "crash.txt");
    CopyText(text.crashTempPath, sizeof text.crashTempPath, platform::TemporaryNameFor(folder + "crash.txt"));
    CopyText(text.systemInfo, sizeof text.systemInfo, systemText);
    VornAppBase* app = gCrashApp.load();
    CopyText(text.appFields, sizeof text.appFields, app != nullptr ? app->GetCrashInfo() : std::string());
    gCurrentPrepared.store(next);
}

void SetSaveDemoOnCrash(SaveDemoOnCrashHook hook, void* context) {
    // With the hook cleared first, a fault on this thread between these stores finds no hook,
    // instead of the old hook with the new context.
    gSaveDemoHook.store(nullptr);
    gSaveDemoContext.store(context);
    gSaveDemoHook.store(hook);
}

// An empty address is accepted and turns the upload off. An invalid one is refused and the
// previous address stays.
bool SetCrashReportServer(const std::string& address) {
    if (!address.empty() && !IsValidCrashReportServer(address)) return false;
    std::lock_guard<std::mutex> guard(gServerLock);
    gServerAddress = address;
    return true;
}

std::string GetCrashReportServer() {
    std::lock_guard<std::mutex> guard(gServerLock);
    return gServerAddress;
}

// A file that cannot be opened leaves the buffer as it was; otherwise its old content is replaced.
bool ReadCrashDemoFile(const std::string& fileName, Buffer& out) {
    PakFileHandle* file = PakFileOpen(fileName, "rb");
    if (file == nullptr) return false;
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = PakFileRead(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    PakFileClose(file);
    out.Clear();
    // The length is passed as an int32_t, so anything beyond INT32_MAX bytes is cut off.
    out.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)));
    return true;
}
