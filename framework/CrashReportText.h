#pragma once
// The text of a crash report, built from a fault record inside the fault handler: only
// caller buffers and the signal-safe text builder, no heap and no locks.
#include "platform/FaultTrap.h"
#include "platform/FaultTrapOutput.h"

// A loaded module counts as one section, numbered 1; an address outside every module is
// 0000:00000000, as a failed lookup reads in the report.
struct CrashLogicalAddress {
    uint32_t section = 0;
    uint64_t offset = 0;
};
CrashLogicalAddress GetLogicalAddress(const platform::CodeLocation& location);

// The part after the last '\' or '/'; the whole text when there is none; "" for null.
const char* GetFileNamePart(const char* path);

// "Exception at %04X:%08X" of the faulting instruction.
void WriteCrashTitle(const platform::FaultRecord& record, platform::SignalSafeText& out);

// The report: the exception line, module and logical address, the call stack, the
// registers, then `systemInfo` and, when `appFields` is not empty, a line end and
// `appFields`. Either text may be null.
void WriteCrashReport(const platform::FaultRecord& record, const char* systemInfo, const char* appFields,
                      platform::SignalSafeText& out);
