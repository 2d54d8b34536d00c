// Writes a few demo files with the project's own writers: every command once, markers, a
// long gap, and a run that ends with the crash path's filler.
#include <string>

#include "framework/DemoCommandId.h"
#include "framework/DemoFile.h"
#include "framework/DemoStream.h"

namespace Id = DemoCommandId;

// Builds two demo files in the folder given as the first argument. The first is saved in the
// normal way from a finished stream, the second through the stream's own crash path. In both, a
// command is written first and its payload follows at once, in the order a reader must take it.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string version = "fuzz";

    DemoStream all;
    all.RecordMouse(0, 300, 200, true, 0);
    all.RecordMouse(1, 310, 190, true, 1);
    all.RecordMouse(2, 310, 190, false, 1);
    all.RecordMouse(2, -40, 190, true, 0);  // captured, off the left edge
    all.WriteCommand(3, false, Id::kActivate);
    all.WriteBits(1, 1);
    all.WriteCommand(3, false, Id::kMinimise);
    all.WriteBoolean(false);
    all.WriteCommand(4, false, Id::kKeyDown);
    all.WriteBits('A', 8);
    all.WriteCommand(4, false, Id::kChar);
    // This bit tells the width of the character after it: 1 here goes with 16 bits, while a plain
    // 8-bit character is written after a 0.
    all.WriteBits(1, 1);
    all.WriteBits(0x263A, 16);
    all.WriteCommand(5, false, Id::kKeyUp);
    all.WriteBits('A', 8);
    all.WriteCommand(6, false, Id::kMouseEnter);
    all.WriteCommand(7, false, Id::kLoadingFinished);
    all.WriteCommand(8, false, Id::kRegistryRead);
    all.WriteBits(1, 1);
    all.WriteLong(4);
    all.WriteLong(4);
    all.WriteLong(85);
    all.WriteCommand(8, false, Id::kRegistryWrite);
    all.WriteBits(1, 1);
    all.WriteCommand(9, false, Id::kHttpResult);
    all.WriteLong(1);
    all.WriteByte(1);
    all.WriteString("reply");
    all.WriteCommand(9, false, Id::kBufferSync);
    all.WriteLong(2);
    all.WriteByte(1);
    all.WriteByte(0);
    all.WriteCommand(10, false, Id::kMouseWheel);
    // In 8 bits, -2 is stored as 0xFE, so the reader has to extend the sign.
    all.WriteBits(-2, 8);
    all.WriteCommand(10, false, Id::kDisplayMode);
    all.WriteBoolean(true);
    all.WriteByte(60);
    all.WriteCommand(60, false, Id::kMouseLeave);
    all.WriteCommand(61, false, Id::kClose);
    // The length 61 matches the time of the last command, and both markers, 0 and 60, fall inside
    // the run.
    SaveDemoFile(dir + "/all_commands.dmo", BuildDemoFileHead(7, version, {{"start", 0}, {"end", 60}}), 61,
                 all.Commands());

    DemoStream crashed;
    crashed.WriteCommand(0, false, Id::kDisplayMode);
    crashed.WriteBoolean(false);
    crashed.WriteByte(100);
    // The head and path are handed over beforehand, because SaveOnCrash is given only a time. That
    // time, 500, lies far past the single command at 0.
    crashed.PrepareCrashSave(BuildDemoFileHead(9, version, {}), dir + "/crashed.dmo");
    crashed.SaveOnCrash(500);
    return 0;
}
