/*
 * Tests the fault trap by letting real faults kill forked child processes. The child installs the
 * trap, faults, and its callback sends the fault record as text lines through a pipe; the parent
 * reads until the pipe closes, reaps the child and compares the lines and the signal that ended
 * it. Forking keeps the test runner alive and gives each fault a fresh process. The remaining
 * tests run in the test process itself, since they only look at installed handlers, address lookup
 * and the mapping from signal codes to exception names.
 */
#include "platform/FaultTrap.h"
#include "platform/FaultTrapOutput.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// --- A child process that installs the trap and faults --------------------------------

// The callback runs inside the signal handler, so it writes with the signal-safe helpers
// only: one "key=value" line per fact, into the pipe the parent reads.
void WriteRecordToPipe(const platform::FaultRecord& record, void* context) {
    // The context is the address of gPipeWriteEnd, handed over when the trap was installed.
    const int fd = *static_cast<int*>(context);
    char storage[1024];
    platform::SignalSafeText line(storage, sizeof storage);
    line.Append("signal=").AppendDecimal(record.signalNumber).AppendChar('\n');
    // An abort has no exception name, so the null is replaced by a word the test can compare.
    line.Append("name=").Append(record.kind.exceptionName ? record.kind.exceptionName : "(none)").AppendChar('\n');
    line.Append("code=").AppendHex(record.kind.exceptionCode, 8).AppendChar('\n');
    line.Append("thread=").AppendUnsigned(record.threadId).AppendChar('\n');
    line.Append("registers=").Append(record.registers.valid ? "yes" : "no").AppendChar('\n');
    line.Append("pcIsRip=").Append(reinterpret_cast<uint64_t>(record.programCounter) == record.registers.rip ? "yes" : "no").AppendChar('\n');
    line.Append("faultModule=").Append(record.faultLocation.modulePath).AppendChar('\n');
    // The facts go out before the frames, so one buffer serves both and the facts have already
    // reached the pipe if something goes wrong further on.
    platform::SignalSafeWrite(fd, line);
    for (int i = 0; i < record.frameCount; ++i) {
        const platform::CodeLocation& frame = record.frames[i];
        line.Clear();
        line.Append("frame=").Append(frame.modulePath ? frame.modulePath : "?").AppendChar('|');
        line.AppendHex(frame.moduleOffset).AppendChar('|').Append(frame.symbolName).AppendChar('\n');
        platform::SignalSafeWrite(fd, line);
    }
    // This last line tells the parent that the callback ran to its end.
    platform::SignalSafeWrite(fd, "end\n", 4);
}

// What the parent learned about a child. When no signal killed it, signal holds the negated exit
// status, so a trap that could not be installed shows as -98 and a fault that did not happen as
// -99.
struct ChildOutcome {
    bool killedBySignal = false;
    int signal = 0;
    std::string report;

    // Finds a key only at the start of a line, so the same letters inside a value do not match.
    // The first line has no newline before it and is checked separately. In "signal=11\nname=X"
    // the key name is found at newline 9, its line starts at 10 and its value at 15.
    std::string Value(const std::string& key) const {
        const std::string prefix = key + "=";
        size_t at = report.rfind("\n" + prefix);
        at = report.compare(0, prefix.size(), prefix) == 0 ? 0 : (at == std::string::npos ? at : at + 1);
        if (at == std::string::npos) {
            return "<missing>";
        }
        const size_t start = at + prefix.size();
        // Without a closing newline the count becomes very large and substr stops at the end of
        // the report.
        return report.substr(start, report.find('\n', start) - start);
    }

    std::vector<std::string> Frames() const {
        std::vector<std::string> frames;
        // The first hit points at the word itself and later ones at the newline before it;
        // searching for '=' from there works for both.
        for (size_t at = report.find("frame="); at != std::string::npos; at = report.find("\nframe=", at + 1)) {
            const size_t start = report.find('=', at) + 1;
            frames.push_back(report.substr(start, report.find('\n', start) - start));
        }
        return frames;
    }
};

// Global so that its address stays valid in the handler, whichever thread or stack the fault
// happens on.
int gPipeWriteEnd = -1;

// Runs one fault in a forked child and returns its report and the way it ended. The fault function
// is not expected to return.
ChildOutcome RunFaultingChild(void (*fault)()) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // These crashes are wanted, so the child turns core files off for itself.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        gPipeWriteEnd = fds[1];
        if (!platform::InstallFaultTrap(WriteRecordToPipe, &gPipeWriteEnd)) {
            // _exit leaves at once, without running the exit handlers or flushing the stdio
            // buffers the child inherited from the test runner.
            _exit(98);
        }
        fault();
        _exit(99);
    }
    // The parent has to give up its own copy of the write end; while it stays open, read would
    // never report the end of the pipe.
    close(fds[1]);
    ChildOutcome outcome;
    char buffer[4096];
    // The pipe is drained before waitpid. Waiting first could hang both sides if the report filled
    // the pipe and the child blocked in its write.
    for (;;) {
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        outcome.report.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    outcome.killedBySignal = WIFSIGNALED(status);
    outcome.signal = outcome.killedBySignal ? WTERMSIG(status) : -WEXITSTATUS(status);
    return outcome;
}

std::string ThisProgramPath() {
    char path[4096];
    // readlink adds no NUL, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// --- Faults of each kind, kept away from the sanitizers so the hardware sees them -------

__attribute__((no_sanitize("undefined"))) void DivideByZero() {
    // Volatile keeps the compiler from working out the division beforehand, so the divide
    // instruction really runs.
    volatile int numerator = 7;
    volatile int denominator = 0;
    volatile int quotient = numerator / denominator;
    (void)quotient;
}

void IllegalInstruction() {
    // On x86 this becomes the ud2 instruction, which raises SIGILL.
    __builtin_trap();
}

void Abort() {
    std::abort();
}

// Nothing sets this flag. Being volatile it is read anew at each level, so the compiler cannot
// assume that the recursion has no way out.
volatile bool gStopRecursing = false;

__attribute__((noinline)) int Recurse(int depth) {
    // At least 2 KiB per level: an 8 MiB stack is used up within 4096 levels. Volatile keeps the
    // array from being optimised away.
    volatile char frame[2048];
    frame[0] = static_cast<char>(depth);
    if (gStopRecursing) {
        return frame[0];
    }
    return Recurse(depth + 1) + frame[0];  // not a tail call: each level keeps its frame
}

void OverflowStack() {
    Recurse(1);
}

void OverflowStackOnAnotherThread() {
    std::thread worker([] {
        // An alternate signal stack belongs to a single thread, so the worker needs its own before
        // it overflows; otherwise the handler would have no room to run in.
        platform::PrepareFaultStackForThisThread();
        OverflowStack();
    });
    worker.join();
}

void WriteThroughNull() {
    platform::RaiseFaultOnPurpose();
}

}  // namespace

// Runs each fault in its own child and checks two things: the record names the fault properly, and
// the process still dies of the original signal, so whoever waits for it sees the true cause and
// not a normal exit.
TEST(FaultTrap, EachFaultIsNamedAndTheProcessDiesOfIt) {
    struct Case {
        const char* what;
        void (*fault)();
        int signal;
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"null write", WriteThroughNull, SIGSEGV, "Access Violation", "C0000005"},
        {"integer divide by zero", DivideByZero, SIGFPE, "Integer Divide by Zero", "C0000094"},
        {"trap instruction", IllegalInstruction, SIGILL, "Illegal Instruction", "C000001D"},
        {"abort", Abort, SIGABRT, "(none)", "40000015"},
        {"stack overflow", OverflowStack, SIGSEGV, "Stack Overflow", "C00000FD"},
        {"stack overflow on a second thread", OverflowStackOnAnotherThread, SIGSEGV, "Stack Overflow", "C00000FD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildOutcome outcome = RunFaultingChild(c.fault);
        EXPECT_TRUE(outcome.killedBySignal);
        EXPECT_EQ(outcome.signal, c.signal);
        EXPECT_EQ(outcome.Value("signal"), std::to_string(c.signal));
        EXPECT_EQ(outcome.Value("name"), c.name);
        EXPECT_EQ(outcome.Value("code"), c.code);
        EXPECT_NE(outcome.report.find("\nend\n"), std::string::npos) << outcome.report;
    }
}

TEST(FaultTrap, RecordLocatesTheFaultInThisProgram) {
    const ChildOutcome outcome = RunFaultingChild(WriteThroughNull);
    ASSERT_TRUE(outcome.killedBySignal);
    const std::string program = ThisProgramPath();
    ASSERT_FALSE(program.empty());
#ifdef __x86_64__
    // Register contents are only compared on x86-64, since the record is checked against rip.
    EXPECT_EQ(outcome.Value("registers"), "yes");
    EXPECT_EQ(outcome.Value("pcIsRip"), "yes");
    EXPECT_EQ(outcome.Value("faultModule"), program);
#endif
    const std::vector<std::string> frames = outcome.Frames();
    ASSERT_FALSE(frames.empty()) << outcome.report;
    // The faulting instruction (linked into this program) comes first, and the frames
    // reach back into this program's own test code.
    EXPECT_EQ(frames.front().substr(0, program.size() + 1), program + "|") << outcome.report;
    int framesInProgram = 0;
    for (const std::string& frame : frames) {
        framesInProgram += frame.compare(0, program.size() + 1, program + "|") == 0 ? 1 : 0;
    }
    // Callers such as RunFaultingChild and the test body are in this program too, so a stack walk
    // that stops at the faulting function falls short of three.
    EXPECT_GE(framesInProgram, 3) << outcome.report;
}

TEST(FaultTrap, RemoveRestoresThePreviousHandlers) {
    struct sigaction before {};
    // A null new action only reads the current one; the handler is not changed.
    ASSERT_EQ(sigaction(SIGBUS, nullptr, &before), 0);
    int unused = 0;
    ASSERT_TRUE(platform::InstallFaultTrap(WriteRecordToPipe, &unused));
    struct sigaction during {};
    sigaction(SIGBUS, nullptr, &during);
    // Without SA_ONSTACK the handler would run on the stack that has just overflowed; without
    // SA_SIGINFO it would get neither the fault address nor the registers.
    EXPECT_NE(during.sa_flags & SA_ONSTACK, 0);
    EXPECT_NE(during.sa_flags & SA_SIGINFO, 0);
    platform::RemoveFaultTrap();
    struct sigaction after {};
    sigaction(SIGBUS, nullptr, &after);
    EXPECT_EQ(after.sa_flags, before.sa_flags);
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
}

TEST(FaultTrap, LookupGivesModuleOffsetAndExportedSymbol) {
    platform::CodeLocation own;
    // A function in an unnamed namespace is not exported, so only its module and offset are
    // checked, not a symbol name.
    const auto* ownCode = reinterpret_cast<const void*>(&ThisProgramPath);
    ASSERT_TRUE(platform::LookupCodeAddress(ownCode, own));
    EXPECT_EQ(std::string(own.modulePath), ThisProgramPath());
    EXPECT_NE(own.moduleBase, 0u);
    EXPECT_EQ(own.moduleBase + own.moduleOffset, reinterpret_cast<uintptr_t>(ownCode));

    platform::CodeLocation library;
    const auto* libraryCode = reinterpret_cast<const char*>(&getpid);
    // One byte past the start: the lookup has to go back to the symbol that covers the address and
    // report the distance, here 1.
    ASSERT_TRUE(platform::LookupCodeAddress(libraryCode + 1, library));
    EXPECT_NE(std::string(library.modulePath).find("libc"), std::string::npos) << library.modulePath;
    ASSERT_NE(library.symbolName, nullptr);
    // Searched for rather than compared whole, because a C library may export the same code under
    // more than one name, such as __getpid.
    EXPECT_NE(std::string(library.symbolName).find("getpid"), std::string::npos) << library.symbolName;
    EXPECT_EQ(library.symbolOffset, 1u);

    platform::CodeLocation nowhere;
    EXPECT_FALSE(platform::LookupCodeAddress(nullptr, nowhere));
    EXPECT_EQ(nowhere.modulePath, nullptr);
    // Heap memory is readable but belongs to no loaded module, so the lookup must fail here as it
    // does for null.
    std::vector<char> heap(64);
    EXPECT_FALSE(platform::LookupCodeAddress(heap.data(), nowhere));
}

// Calls the classifier directly with made-up codes, which covers faults that are hard to raise on
// purpose.
TEST(FaultTrap, ClassifiesSignalCodes) {
    struct Case {
        int signal;
        int code;
        uint32_t exceptionCode;
        const char* name;
    };
    const Case cases[] = {
        {SIGBUS, BUS_ADRALN, 0x80000002, "Data Type Misalignment"},
        {SIGBUS, BUS_ADRERR, 0xC0000006, "In Page Error"},
        {SIGILL, ILL_PRVOPC, 0xC0000096, "Privileged Instruction"},
        {SIGILL, ILL_ILLOPC, 0xC000001D, "Illegal Instruction"},
        {SIGFPE, FPE_INTOVF, 0xC0000095, "Integer Overflow"},
        {SIGFPE, FPE_FLTDIV, 0xC000008E, "Divide by Zero"},
        {SIGFPE, FPE_FLTOVF, 0xC0000091, "Float Overflow"},
        {SIGFPE, FPE_FLTUND, 0xC0000093, "Float Underflow"},
        {SIGFPE, FPE_FLTRES, 0xC000008F, "Float Inexact Result"},
        {SIGFPE, FPE_FLTINV, 0xC0000090, "Float Invalid Operation"},
        {SIGFPE, FPE_FLTSUB, 0xC000008C, "Array Bounds Exceeded"},
    };
    for (const Case& c : cases) {
        const platform::FaultKind kind = platform::ClassifyFault(c.signal, c.code, nullptr, nullptr);
        EXPECT_EQ(kind.exceptionCode, c.exceptionCode) << c.name;
        EXPECT_STREQ(kind.exceptionName, c.name);
    }
    // A bad access is a stack overflow only close to the stack pointer.
    const auto* stack = reinterpret_cast<const void*>(uintptr_t{0x7fff00100000});
    // 8 bytes below the stack pointer, about where a push would write. The null address in the
    // second check is far away from it, and the third check gives no stack pointer to measure
    // from.
    const auto* justBelow = reinterpret_cast<const void*>(uintptr_t{0x7fff000ffff8});
    EXPECT_STREQ(platform::ClassifyFault(SIGSEGV, SEGV_MAPERR, justBelow, stack).exceptionName, "Stack Overflow");
    EXPECT_STREQ(platform::ClassifyFault(SIGSEGV, SEGV_MAPERR, nullptr, stack).exceptionName, "Access Violation");
    EXPECT_STREQ(platform::ClassifyFault(SIGSEGV, SEGV_ACCERR, justBelow, nullptr).exceptionName, "Access Violation");
}
