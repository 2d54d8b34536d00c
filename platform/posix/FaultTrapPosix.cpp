#include "platform/FaultTrap.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kTrappedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kTrappedCount = sizeof kTrappedSignals / sizeof kTrappedSignals[0];

// Room for the callback's own work as well as the handler and the unwinder, with the
// larger frames of instrumented builds in mind.
constexpr size_t kFaultStackSize = 256 * 1024;

// An access this close to the stack pointer when it faults is the stack running out.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

std::mutex gInstallMutex;
bool gInstalled = false;
struct sigaction gPreviousActions[kTrappedCount];

std::atomic<void*> gCallbackContext{nullptr};
std::atomic<FaultCallback> gCallback{nullptr};

// The thread now reporting a fault (0 when none), so that two faulting threads do not
// write the one record at once.
std::atomic<uint32_t> gReportingThread{0};
FaultRecord gRecord;

// The program's own module: the loader only knows it by the name it was started by.
std::once_flag gProgramOnce;
uintptr_t gProgramBase = 0;
char gProgramPath[4096] = {};

uint32_t CurrentSystemThreadId() {
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

int FindProgramBase(dl_phdr_info* info, size_t, void* data) {
    // The first module listed is the program itself; its mapping starts at its lowest
    // loaded segment, which is what dladdr reports as its base.
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            lowest = std::min<uintptr_t>(lowest, info->dlpi_phdr[i].p_vaddr & ~uintptr_t{0xFFF});
        }
    }
    if (lowest != UINTPTR_MAX) {
        *static_cast<uintptr_t*>(data) = info->dlpi_addr + lowest;
    }
    return 1;
}

void LearnProgramIdentity() {
    std::call_once(gProgramOnce, [] {
        dl_iterate_phdr(FindProgramBase, &gProgramBase);
        const ssize_t length = readlink("/proc/self/exe", gProgramPath, sizeof gProgramPath - 1);
        gProgramPath[length > 0 ? length : 0] = '\0';
    });
}

// --- Alternate stacks, one per thread that asks -----------------------------------------

struct ThreadFaultStack {
    void* mapping = nullptr;
    size_t mappingSize = 0;
    void* stackBase = nullptr;
    stack_t previous{};
};

pthread_key_t gStackKey;
bool gStackKeyMade = false;
std::once_flag gStackKeyOnce;

void ReleaseThreadFaultStack(void* data) {
    auto* record = static_cast<ThreadFaultStack*>(data);
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == record->stackBase) {
        stack_t restore = record->previous;
        if ((restore.ss_flags & SS_DISABLE) != 0) {
            restore = stack_t{};
            restore.ss_flags = SS_DISABLE;
        }
        if (sigaltstack(&restore, nullptr) == 0) {
            munmap(record->mapping, record->mappingSize);
        }
    }
    // When someone else has put in a stack of their own since, ours is left mapped: it may
    // still be in their hands.
    delete record;
}

void PrepareUnwinder() {
    // The first backtrace loads the unwinder library, which allocates; do it now, not in
    // the handler.
    void* frames[4];
    backtrace(frames, 4);
    CodeLocation warm;
    LookupCodeAddress(reinterpret_cast<const void*>(&PrepareUnwinder), warm);
}

// --- The handler -------------------------------------------------------------------------

void FillRegisters(const void* rawContext, FaultRecord& record) {
#ifdef __x86_64__
    if (rawContext == nullptr) {
        return;
    }
    const auto* context = static_cast<const ucontext_t*>(rawContext);
    const greg_t* g = context->uc_mcontext.gregs;
    FaultRegisters& r = record.registers;
    r.rip = static_cast<uint64_t>(g[REG_RIP]);
    r.rsp = static_cast<uint64_t>(g[REG_RSP]);
    r.rbp = static_cast<uint64_t>(g[REG_RBP]);
    r.rax = static_cast<uint64_t>(g[REG_RAX]);
    r.rbx = static_cast<uint64_t>(g[REG_RBX]);
    r.rcx = static_cast<uint64_t>(g[REG_RCX]);
    r.rdx = static_cast<uint64_t>(g[REG_RDX]);
    r.rsi = static_cast<uint64_t>(g[REG_RSI]);
    r.rdi = static_cast<uint64_t>(g[REG_RDI]);
    r.r8 = static_cast<uint64_t>(g[REG_R8]);
    r.r9 = static_cast<uint64_t>(g[REG_R9]);
    r.r10 = static_cast<uint64_t>(g[REG_R10]);
    r.r11 = static_cast<uint64_t>(g[REG_R11]);
    r.r12 = static_cast<uint64_t>(g[REG_R12]);
    r.r13 = static_cast<uint64_t>(g[REG_R13]);
    r.r14 = static_cast<uint64_t>(g[REG_R14]);
    r.r15 = static_cast<uint64_t>(g[REG_R15]);
    r.eflags = static_cast<uint64_t>(g[REG_EFL]);
    const auto segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    r.cs = static_cast<uint16_t>(segments & 0xFFFF);
    r.gs = static_cast<uint16_t>((segments >> 16) & 0xFFFF);
    r.fs = static_cast<uint16_t>((segments >> 32) & 0xFFFF);
    r.valid = true;
    record.programCounter = reinterpret_cast<const void*>(r.rip);
#else
    (void)rawContext;
    (void)record;
#endif
}

// A caller's frame holds a return address, which may already lie past the end of the calling
// function; look up the byte before it, but keep the address itself.
void LocateReturnAddress(const void* address, CodeLocation& out) {
    const auto value = reinterpret_cast<uintptr_t>(address);
    LookupCodeAddress(reinterpret_cast<const void*>(value - 1), out);
    out.address = address;
    if (out.modulePath != nullptr) {
        out.moduleOffset += 1;
    }
    if (out.symbolName != nullptr) {
        out.symbolOffset += 1;
    }
}

void FillCallStack(FaultRecord& record) {
    void* raw[FaultRecord::kMaxFrames + 16];
    const int count = backtrace(raw, static_cast<int>(sizeof raw / sizeof raw[0]));

    // The unwinder starts inside this handler; the faulting instruction is where the
    // interesting part begins.
    int first = 0;
    if (record.programCounter != nullptr) {
        first = -1;
        for (int i = 0; i < count; ++i) {
            if (raw[i] == record.programCounter) {
                first = i;
                break;
            }
        }
    }
    int out = 0;
    if (first < 0) {
        LookupCodeAddress(record.programCounter, record.frames[out++]);
        first = 0;
    }
    for (int i = first; i < count && out < FaultRecord::kMaxFrames; ++i) {
        if (i == first && raw[i] == record.programCounter) {
            LookupCodeAddress(raw[i], record.frames[out++]);
        } else {
            LocateReturnAddress(raw[i], record.frames[out++]);
        }
    }
    record.frameCount = out;
}

void DieOf(int signalNumber) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    // The signal stays blocked until the handler returns, then ends the process as it
    // would have without the trap (a hardware fault would also recur on its own).
    raise(signalNumber);
}

void OnFault(int signalNumber, siginfo_t* info, void* rawContext) {
    const int savedErrno = errno;
    const uint32_t self = CurrentSystemThreadId();
    uint32_t reporting = 0;
    if (!gReportingThread.compare_exchange_strong(reporting, self)) {
        if (reporting != self) {
            // Another thread is reporting and will end the process; wait for that.
            for (;;) {
                pause();
            }
        }
        // The callback itself faulted: nothing more can be reported.
        DieOf(signalNumber);
        return;
    }

    gRecord = FaultRecord{};
    FaultRecord& record = gRecord;
    record.signalNumber = signalNumber;
    record.signalCode = info != nullptr ? info->si_code : 0;
    record.faultAddress = info != nullptr ? info->si_addr : nullptr;
    record.threadId = self;
    FillRegisters(rawContext, record);
    record.kind = ClassifyFault(signalNumber, record.signalCode, record.faultAddress,
                                reinterpret_cast<const void*>(record.registers.rsp));
    LookupCodeAddress(record.programCounter, record.faultLocation);
    FillCallStack(record);

    void* context = gCallbackContext.load();
    if (FaultCallback callback = gCallback.load()) {
        callback(record, context);
    }
    errno = savedErrno;
    DieOf(signalNumber);
}

}  // namespace

bool LookupCodeAddress(const void* address, CodeLocation& out) {
    out = CodeLocation{};
    out.address = address;
    if (address == nullptr) {
        return false;
    }
    LearnProgramIdentity();
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fbase == nullptr) {
        return false;
    }
    const auto value = reinterpret_cast<uintptr_t>(address);
    out.moduleBase = reinterpret_cast<uintptr_t>(info.dli_fbase);
    out.moduleOffset = value - out.moduleBase;
    out.modulePath = info.dli_fname;
    if (out.moduleBase == gProgramBase && gProgramPath[0] != '\0') {
        out.modulePath = gProgramPath;
    }
    if (info.dli_sname != nullptr && info.dli_saddr != nullptr) {
        out.symbolName = info.dli_sname;
        out.symbolOffset = value - reinterpret_cast<uintptr_t>(info.dli_saddr);
    }
    return true;
}

FaultKind ClassifyFault(int signalNumber, int signalCode, const void* faultAddress,
                        const void* stackPointer) {
    switch (signalNumber) {
    case SIGSEGV: {
        const auto address = reinterpret_cast<uintptr_t>(faultAddress);
        const auto stack = reinterpret_cast<uintptr_t>(stackPointer);
        const bool nearStack = address != 0 && stack != 0 && address + kStackOverflowReach >= stack &&
                               address < stack + kStackOverflowReach;
        if (nearStack && (signalCode == SEGV_MAPERR || signalCode == SEGV_ACCERR)) {
            return {0xC00000FD, "Stack Overflow"};
        }
        return {0xC0000005, "Access Violation"};
    }
    case SIGBUS:
        if (signalCode == BUS_ADRALN) {
            return {0x80000002, "Data Type Misalignment"};
        }
        return {0xC0000006, "In Page Error"};
    case SIGILL:
        if (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG) {
            return {0xC0000096, "Privileged Instruction"};
        }
        return {0xC000001D, "Illegal Instruction"};
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTOVF: return {0xC0000095, "Integer Overflow"};
        case FPE_FLTDIV: return {0xC000008E, "Divide by Zero"};
        case FPE_FLTOVF: return {0xC0000091, "Float Overflow"};
        case FPE_FLTUND: return {0xC0000093, "Float Underflow"};
        case FPE_FLTRES: return {0xC000008F, "Float Inexact Result"};
        case FPE_FLTINV: return {0xC0000090, "Float Invalid Operation"};
        case FPE_FLTSUB: return {0xC000008C, "Array Bounds Exceeded"};
        default: return {0xC0000094, "Integer Divide by Zero"};  // FPE_INTDIV, or sent by hand
        }
    case SIGABRT:
        // What the C runtime's abort reports there; it has no name in the report's table.
        return {0x40000015, nullptr};
    default:
        return {0, nullptr};
    }
}

bool PrepareFaultStackForThisThread() {
    std::call_once(gStackKeyOnce, [] { gStackKeyMade = pthread_key_create(&gStackKey, ReleaseThreadFaultStack) == 0; });
    if (!gStackKeyMade) {
        return false;
    }
    if (pthread_getspecific(gStackKey) != nullptr) {
        return true;
    }
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    size_t stackSize = kFaultStackSize;
#ifdef _SC_SIGSTKSZ
    const long systemMinimum = sysconf(_SC_SIGSTKSZ);
    if (systemMinimum > 0) {
        stackSize = std::max(stackSize, static_cast<size_t>(systemMinimum));
    }
#endif
    stackSize = (stackSize + pageSize - 1) / pageSize * pageSize;
    // One page below the stack stays inaccessible, so that an overflow of the handler itself
    // faults instead of writing over other memory.
    const size_t mappingSize = stackSize + pageSize;
    void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        return false;
    }
    mprotect(mapping, pageSize, PROT_NONE);

    auto* record = new ThreadFaultStack;
    record->mapping = mapping;
    record->mappingSize = mappingSize;
    record->stackBase = static_cast<char*>(mapping) + pageSize;
    stack_t stack{};
    stack.ss_sp = record->stackBase;
    stack.ss_size = stackSize;
    if (sigaltstack(&stack, &record->previous) != 0 || pthread_setspecific(gStackKey, record) != 0) {
        if ((record->previous.ss_flags & SS_DISABLE) != 0) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        } else {
            sigaltstack(&record->previous, nullptr);
        }
        munmap(mapping, mappingSize);
        delete record;
        return false;
    }
    return true;
}

bool InstallFaultTrap(FaultCallback callback, void* context) {
    std::lock_guard<std::mutex> lock(gInstallMutex);
    gCallbackContext.store(context);
    gCallback.store(callback);
    if (gInstalled) {
        return true;
    }
    LearnProgramIdentity();
    PrepareUnwinder();
    PrepareFaultStackForThisThread();  // without it faults are still caught, only not overflows

    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kTrappedSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    for (int i = 0; i < kTrappedCount; ++i) {
        if (sigaction(kTrappedSignals[i], &action, &gPreviousActions[i]) != 0) {
            while (--i >= 0) {
                sigaction(kTrappedSignals[i], &gPreviousActions[i], nullptr);
            }
            return false;
        }
    }
    gInstalled = true;
    return true;
}

void RemoveFaultTrap() {
    std::lock_guard<std::mutex> lock(gInstallMutex);
    if (!gInstalled) {
        return;
    }
    for (int i = 0; i < kTrappedCount; ++i) {
        sigaction(kTrappedSignals[i], &gPreviousActions[i], nullptr);
    }
    gInstalled = false;
    gCallback.store(nullptr);
    gCallbackContext.store(nullptr);
}

// Left out of the sanitizers' checks so that the access really reaches the hardware.
__attribute__((no_sanitize("address", "undefined"))) void RaiseFaultOnPurpose() {
    volatile int* volatile target = nullptr;
    *target = 0;
    // Only reached where page zero is mapped.
    raise(SIGSEGV);
    std::abort();
}

}  // namespace platform
