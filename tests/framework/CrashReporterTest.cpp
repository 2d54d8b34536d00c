// The crash path end to end: a child process installs the reporter, faults, and the parent
// reads the "crash.txt", the demo and the report box it left behind.
#include "framework/CrashReporter.h"

#include <gtest/gtest.h>

#include <chrono>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/Buffer.h"
#include "framework/DemoFile.h"
#include "framework/VornAppBase.h"
#include "platform/FaultTrap.h"
#include "platform/FaultTrapOutput.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "tests/support/TempDir.h"

namespace {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes every box it is asked for into a file, for the parent to read, and answers OK.
class BoxesToFile : public platform::MessageBoxBackend {
public:
    explicit BoxesToFile(std::string path) : mPath(std::move(path)) {}
    int32_t Show(const platform::MessageBoxRequest& request) override {
        std::ofstream out(mPath, std::ios::app | std::ios::binary);
        out << "caption=" << request.caption << "\nflags=" << request.flags << "\ntext=" << request.text << "\n";
        return platform::MessageBoxButtons(request.flags).front();
    }

private:
    std::string mPath;
};

class CrashingApp : public VornAppBase {
public:
    CrashingApp() { mProductName = "CrashTest"; }
    std::string GetCrashInfo() override { return "Test Field: 42\r\nSecond Field: yes\r\n"; }
};

// The demo side, as the demo code would do it: signal-safe writes from a prepared path.
char gDemoPath[512];
bool SaveTestDemo(void* context, char* savedPath, size_t capacity) {
    ++*static_cast<int*>(context);
    const platform::SignalSafeFile file = platform::SignalSafeCreateFile(gDemoPath);
    platform::SignalSafeWrite(file, "DEMO", 4);
    platform::SignalSafeClose(file);
    size_t i = 0;
    for (; gDemoPath[i] != '\0' && i + 1 < capacity; ++i) savedPath[i] = gDemoPath[i];
    savedPath[i] = '\0';
    return true;
}

enum class Fault { BadAccess, Abort };

// Runs the crash in a child; returns the signal it died of (0 when it did not die of one).
int CrashInChild(const std::string& folder, bool withApplication, Fault fault) {
    const pid_t child = fork();
    if (child == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        platform::SetWorkingFolder(folder);
        static BoxesToFile boxes(folder + "/boxes.txt");
        platform::SetMessageBoxBackend(&boxes);
        static int demoCalls = 0;
        snprintf(gDemoPath, sizeof gDemoPath, "%s/crash.dmo", folder.c_str());
        SetSaveDemoOnCrash(SaveTestDemo, &demoCalls);
        if (withApplication) {
            auto* app = new CrashingApp();
            app->mRecordingDemo = true;
        }
        if (!InstallCrashHandler()) _exit(3);
        PrepareCrashReport();
        if (fault == Fault::BadAccess) platform::RaiseFaultOnPurpose();
        std::abort();
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(CrashReporter, AFaultWritesTheReportAndTheDemoThenShowsTheBox) {
    testing_support::TempDir dir;
    EXPECT_EQ(CrashInChild(dir.Str(), true, Fault::BadAccess), SIGSEGV);

    const std::string report = ReadWholeFile(dir.Str() + "/crash.txt");
    ASSERT_FALSE(report.empty());
    const std::regex layout(
        "Exception: Access Violation \\(code 0xc0000005\\) at address [0-9A-F]{8,16} in thread [0-9A-F]+\r\n"
        "Module: test_framework\r\n"
        "Logical Address: 0001:[0-9A-F]{8,}\r\n"
        "\r\n"
        "([0-9A-F]{8,16} [^\r\n]+\r\n)+"  // the call stack
        "\r\n"
        "RAX:[0-9A-F]{16} RBX:[0-9A-F]{16} RCX:[0-9A-F]{16} RDX:[0-9A-F]{16}\r\n"
        "RSI:[0-9A-F]{16} RDI:[0-9A-F]{16} R8:[0-9A-F]{16} R9:[0-9A-F]{16}\r\n"
        "R10:[0-9A-F]{16} R11:[0-9A-F]{16} R12:[0-9A-F]{16} R13:[0-9A-F]{16}\r\n"
        "R14:[0-9A-F]{16} R15:[0-9A-F]{16}\r\n"
        "RIP:[0-9A-F]{16} RSP:[0-9A-F]{16}  RBP:[0-9A-F]{16}\r\n"
        "CS:[0-9A-F]{4} FS:[0-9A-F]{4} GS:[0-9A-F]{4}\r\n"
        "Flags:[0-9A-F]{8,}\r\n"
        "\r\n"
        "System: Linux [^\r\n]+\r\n"
        "\r\n"
        "Test Field: 42\r\nSecond Field: yes\r\n"
        "\r\n");
    EXPECT_TRUE(std::regex_match(report, layout)) << report;
    // The first frame is the faulting instruction, inside the test program.
    const std::regex firstFrame("\r\n\r\n([0-9A-F]{8,16}) (0001:[0-9A-F]{8,} test_framework|[^\r\n]+\\+[0-9A-F]+)\r\n");
    EXPECT_TRUE(std::regex_search(report, firstFrame)) << report;

    EXPECT_EQ(ReadWholeFile(dir.Str() + "/crash.dmo"), "DEMO");
    EXPECT_FALSE(platform::Exists(dir.Str() + "/crash.txt.tmp"));

    const std::string boxes = ReadWholeFile(dir.Str() + "/boxes.txt");
    EXPECT_EQ(boxes.find("caption=Fatal Error!\nflags=16\ntext=An unexpected error has occured!\n\nException: Access Violation"), 0u)
        << boxes;
    EXPECT_NE(boxes.find("Test Field: 42"), std::string::npos);
}

TEST(CrashReporter, WithoutAnApplicationTheReportHasNoFieldsAndNoDemo) {
    testing_support::TempDir dir;
    EXPECT_EQ(CrashInChild(dir.Str(), false, Fault::Abort), SIGABRT);

    const std::string report = ReadWholeFile(dir.Str() + "/crash.txt");
    EXPECT_EQ(report.rfind("Unknown exception: (code 0x40000015) at address ", 0), 0u) << report;
    EXPECT_EQ(report.find("Test Field"), std::string::npos);
    const size_t system = report.find("\r\nSystem: Linux ");
    ASSERT_NE(system, std::string::npos);
    EXPECT_EQ(report.find("\r\n", system + 2) + 4, report.size()) << "the system line ends the report";
    EXPECT_FALSE(platform::Exists(dir.Str() + "/crash.dmo"));
    EXPECT_NE(ReadWholeFile(dir.Str() + "/boxes.txt").find("caption=Fatal Error!"), std::string::npos);
}

TEST(CrashReporter, ReadsTheAttachedDemoWhole) {
    testing_support::TempDir dir;
    const std::string bytes("\x78\xEF\xBE\x42\0\xFF", 6);
    const std::string path = dir.WriteFile("a.dmo", bytes);
    Buffer buffer;
    buffer.WriteByte(9);
    ASSERT_TRUE(ReadCrashDemoFile(path, buffer));
    ASSERT_EQ(buffer.GetDataLen(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), 6), bytes);
    Buffer untouched;
    untouched.WriteByte(9);
    EXPECT_FALSE(ReadCrashDemoFile(dir.Str() + "/missing.dmo", untouched));
    EXPECT_EQ(untouched.GetDataLen(), 1);
}

}  // namespace

// With the application's own demo recorder, the crash path saves the demo being recorded and
// the saved file reads back as a demo.
TEST(CrashReporter, AFaultSavesTheDemoBeingRecorded) {
    testing_support::TempDir dir;
    const pid_t child = fork();
    if (child == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        platform::SetWorkingFolder(dir.Str());
        static BoxesToFile boxes(dir.Str() + "/boxes.txt");
        platform::SetMessageBoxBackend(&boxes);
        auto* app = new CrashingApp();
        app->mRecordingDemo = true;
        app->mDemoFileName = dir.Str() + "/recorded.dmo";
        app->BeginDemo();
        if (!InstallCrashHandler()) _exit(3);
        PrepareCrashReport();
        platform::RaiseFaultOnPurpose();
        _exit(4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    DemoFileContents demo;
    std::string error;
    EXPECT_TRUE(LoadDemoFile(dir.Str() + "/recorded.dmo", CrashingApp().mProductVersion, demo, error)) << error;
}

// The reporter's thread ends as soon as it is asked. With looks an hour apart only a wake-up
// can end it: a stop that waited for the next look would hang here until the test times out.
TEST(CrashReporter, StoppingTheReporterDoesNotWaitForItsNextLook) {
    SetCrashReportLookInterval(std::chrono::hours(1));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(InstallCrashHandler());
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * i));  // stopped early or while waiting
        RestoreCrashHandler();
    }
    SetCrashReportLookInterval(std::chrono::milliseconds(50));
}
