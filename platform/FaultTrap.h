#pragma once
// Catches the process's fatal faults (bad memory access, bus error, illegal instruction,
// arithmetic fault, abort) on an alternate stack and hands a record of the fault to one
// callback before the process dies of the fault as it would have without the trap.
//
// The callback runs inside a signal handler: it may only do async-signal-safe work (no heap,
// no stdio, no locks). FaultTrapOutput.h has the text and file helpers it needs.
#include <cstddef>
#include <cstdint>

namespace platform {

// Where a code address lies: the module (the program or a shared library) that holds it,
// the offset from the module's load address, and the nearest exported symbol if any.
struct CodeLocation {
    const void* address = nullptr;
    const char* modulePath = nullptr;  // nullptr when no loaded module holds the address
    uintptr_t moduleBase = 0;
    uintptr_t moduleOffset = 0;         // address - moduleBase
    const char* symbolName = nullptr;  // nullptr when no symbol was found
    uintptr_t symbolOffset = 0;         // address - start of the symbol
};

// Fills `out` for `address`; false (and `out` holding only the address) when no module
// holds it. Needs no heap, so it works inside the fault callback as well as after it. The
// program's own path is its full path, not the name it was started by. The strings point
// into the loader's tables and stay valid while the module stays loaded.
bool LookupCodeAddress(const void* address, CodeLocation& out);

// The register file at the fault. Only filled on x86-64; `valid` says whether it was.
struct FaultRegisters {
    bool valid = false;
    uint64_t rip = 0, rsp = 0, rbp = 0;
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
    uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    uint64_t eflags = 0;
    uint16_t cs = 0, fs = 0, gs = 0;
};

// The fault as the crash report describes it: a Windows-style exception code and its name.
struct FaultKind {
    uint32_t exceptionCode = 0;
    const char* exceptionName = nullptr;  // nullptr when the code has no name (abort)
};

// Maps a signal, its sub-code and the fault address to the exception the report names.
// `stackPointer` (may be null) tells a stack overflow from other bad accesses.
FaultKind ClassifyFault(int signalNumber, int signalCode, const void* faultAddress,
                        const void* stackPointer);

struct FaultRecord {
    static constexpr int kMaxFrames = 64;

    int signalNumber = 0;
    int signalCode = 0;
    const void* faultAddress = nullptr;  // the address accessed, where the signal has one
    FaultKind kind;
    uint32_t threadId = 0;               // system id of the faulting thread
    const void* programCounter = nullptr;
    CodeLocation faultLocation;          // where programCounter lies
    FaultRegisters registers;
    // The call stack, innermost first, starting at the faulting instruction when the
    // unwinder reaches it.
    int frameCount = 0;
    CodeLocation frames[kMaxFrames];
};

using FaultCallback = void (*)(const FaultRecord& record, void* context);

// Installs the handlers once and sets the callback (a later call only replaces the
// callback). Prepares the calling thread's alternate stack and the unwinder, so nothing is
// loaded or allocated at fault time. False when the system refused a handler.
bool InstallFaultTrap(FaultCallback callback, void* context);

// Puts back the handlers that were there before InstallFaultTrap.
void RemoveFaultTrap();

// Gives the calling thread its own alternate stack, so that a stack overflow on it can still
// be reported. Threads other than the installing one call this when they start; the stack
// is released when the thread ends. False when no stack could be made.
bool PrepareFaultStackForThisThread();

// Faults on purpose with a real bad memory access (the "-crash" option).
[[noreturn]] void RaiseFaultOnPurpose();

}  // namespace platform
