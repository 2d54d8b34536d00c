/*
 * Formats a fault record as a one-line title and as the full report text. WriteCrashReport puts
 * the exception, module, stack and registers in a fixed order, and it shares the section:offset
 * form with WriteCrashTitle. The helpers append to the caller's text builder and keep no state
 * between calls. Lines end in "\r\n", also where a value was not available.
 */
#include "framework/CrashReportText.h"

namespace {

using platform::SignalSafeText;

// printf's "%08X": at least eight upper-case digits, more when the value needs them.
void AppendWord(SignalSafeText& out, uint64_t value) { out.AppendHex(value, 8, true); }

// ApplyMapFileSymbols searches the report for this shape of four digits, a colon and eight digits,
// so a change of width here must be made there too. Offset 0x1234 in a module reads 0001:00001234.
void AppendLogical(SignalSafeText& out, const CrashLogicalAddress& logical) {
    out.AppendHex(logical.section, 4, true).AppendChar(':');
    AppendWord(out, logical.offset);
}

void AppendStack(const platform::FaultRecord& record, SignalSafeText& out) {
    for (int i = 0; i < record.frameCount; ++i) {
        const platform::CodeLocation& frame = record.frames[i];
        AppendWord(out, reinterpret_cast<uintptr_t>(frame.address));
        out.AppendChar(' ');
        // A known symbol is written as name+1F. Otherwise the frame gets its logical address,
        // which a map file can still resolve, and the module's file name.
        if (frame.symbolName != nullptr && frame.symbolName[0] != '\0') {
            out.Append(frame.symbolName).Append("+").AppendHex(frame.symbolOffset, 1, true);
        } else {
            AppendLogical(out, GetLogicalAddress(frame));
            out.AppendChar(' ').Append(GetFileNamePart(frame.modulePath));
        }
        out.Append("\r\n");
    }
}

// The names passed in hold an 'R', which is no hexadecimal digit, so the map lookup does not take
// a register value for an address.
void AppendRegister(SignalSafeText& out, const char* name, uint64_t value) {
    out.Append(name).AppendChar(':').AppendHex(value, 16, true);
}

void AppendRegisters(const platform::FaultRegisters& r, SignalSafeText& out) {
    // One line replaces the whole block, so that unset values are not read as real register
    // contents.
    if (!r.valid) {
        out.Append("Registers unavailable\r\n");
        return;
    }
    AppendRegister(out, "RAX", r.rax);
    // The blank is written while the argument is evaluated, thus before the name; AppendChar hands
    // back the same builder.
    AppendRegister(out.AppendChar(' '), "RBX", r.rbx);
    AppendRegister(out.AppendChar(' '), "RCX", r.rcx);
    AppendRegister(out.AppendChar(' '), "RDX", r.rdx);
    out.Append("\r\n");
    AppendRegister(out, "RSI", r.rsi);
    AppendRegister(out.AppendChar(' '), "RDI", r.rdi);
    AppendRegister(out.AppendChar(' '), "R8", r.r8);
    AppendRegister(out.AppendChar(' '), "R9", r.r9);
    out.Append("\r\n");
    AppendRegister(out, "R10", r.r10);
    AppendRegister(out.AppendChar(' '), "R11", r.r11);
    AppendRegister(out.AppendChar(' '), "R12", r.r12);
    AppendRegister(out.AppendChar(' '), "R13", r.r13);
    out.Append("\r\n");
    AppendRegister(out, "R14", r.r14);
    AppendRegister(out.AppendChar(' '), "R15", r.r15);
    out.Append("\r\n");
    AppendRegister(out, "RIP", r.rip);
    AppendRegister(out.AppendChar(' '), "RSP", r.rsp);
    AppendRegister(out.Append("  "), "RBP", r.rbp);
    out.Append("\r\n");
    out.Append("CS:").AppendHex(r.cs, 4, true).Append(" FS:").AppendHex(r.fs, 4, true);
    out.Append(" GS:").AppendHex(r.gs, 4, true).Append("\r\n");
    out.Append("Flags:").AppendHex(r.eflags, 8, true).Append("\r\n");
}

}  // namespace

CrashLogicalAddress GetLogicalAddress(const platform::CodeLocation& location) {
    CrashLogicalAddress logical;
    if (location.modulePath != nullptr && location.modulePath[0] != '\0') {
        // The section is the constant 1, so a map file can only match through its section 1
        // entries.
        logical.section = 1;
        logical.offset = location.moduleOffset;
    }
    return logical;
}

// "/opt/game/app" gives "app", and a path that ends in a separator gives "". The result points
// into path, so it is valid only as long as that text.
const char* GetFileNamePart(const char* path) {
    if (path == nullptr) return "";
    const char* part = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '\\' || *c == '/') part = c + 1;
    }
    return part;
}

void WriteCrashTitle(const platform::FaultRecord& record, SignalSafeText& out) {
    out.Append("Exception at ");
    AppendLogical(out, GetLogicalAddress(record.faultLocation));
}

void WriteCrashReport(const platform::FaultRecord& record, const char* systemInfo, const char* appFields,
                      SignalSafeText& out) {
    const uint64_t address = reinterpret_cast<uintptr_t>(record.programCounter);
    if (record.kind.exceptionName != nullptr) {
        out.Append("Exception: ").Append(record.kind.exceptionName).Append(" (code 0x");
    } else {
        out.Append("Unknown exception: (code 0x");
    }
    // The code is in lower case and the thread id in upper case, both unpadded: 11 reads as b in
    // the first and B in the second.
    out.AppendHex(record.kind.exceptionCode, 1, false).Append(") at address ");
    AppendWord(out, address);
    out.Append(" in thread ").AppendHex(record.threadId, 1, true).Append("\r\n");

    const CrashLogicalAddress logical = GetLogicalAddress(record.faultLocation);
    out.Append("Module: ").Append(GetFileNamePart(record.faultLocation.modulePath)).Append("\r\n");
    out.Append("Logical Address: ");
    AppendLogical(out, logical);
    out.Append("\r\n\r\n");

    AppendStack(record, out);
    out.Append("\r\n");
    AppendRegisters(record.registers, out);
    out.Append("\r\n");
    if (systemInfo != nullptr) out.Append(systemInfo);
    // The system text from PrepareCrashReport already ends its line, so this extra line end leaves
    // a blank line before the application's fields.
    if (appFields != nullptr && appFields[0] != '\0') out.Append("\r\n").Append(appFields);
}
