// Writes demo files for playback inside the application with the project's own writers: a
// short run that loads, moves, clicks, types and closes; the same run cut in half; a run that
// ends without a close.
#include <string>

#include "framework/DemoCommandId.h"
#include "framework/DemoFile.h"
#include "framework/DemoStream.h"

namespace Id = DemoCommandId;

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const auto head = BuildDemoFileHead(11, "fuzz", {{"start", 0}});

    DemoStream run;
    run.WriteCommand(0, false, Id::kDisplayMode);
    run.WriteBoolean(true);
    run.WriteByte(60);
    run.WriteCommand(2, false, Id::kLoadingFinished);
    run.RecordMouse(3, 100, 100, false, 0);
    run.RecordMouse(4, 110, 105, true, 1);
    run.RecordMouse(6, 110, 105, false, 1);
    run.WriteCommand(8, false, Id::kKeyDown);
    run.WriteBits('A', 8);
    run.WriteCommand(9, false, Id::kChar);
    run.WriteBits(0, 1);
    run.WriteBits('a', 8);
    run.WriteCommand(30, false, Id::kClose);
    SaveDemoFile(dir + "/closed.dmo", head, 30, run.Commands());

    Buffer half;
    half.WriteBytes(run.Commands().GetDataPtr(), run.Commands().GetDataLen() / 2);
    SaveDemoFile(dir + "/cut.dmo", head, 30, half);

    DemoStream open;
    open.WriteCommand(0, false, Id::kDisplayMode);
    open.WriteBoolean(true);
    open.WriteByte(60);
    open.WriteCommand(1, false, Id::kLoadingFinished);
    open.RecordMouse(5, 300, 200, false, 0);
    SaveDemoFile(dir + "/no_close.dmo", head, 40, open.Commands());
    return 0;
}
