// Reads arbitrary bytes as a demo file, then walks its command stream as playback does:
// headers at the update they are due, every payload read or passed over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "framework/DemoFile.h"
#include "framework/DemoStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DemoFileContents contents;
    std::string error;
    if (!ParseDemoFile(data, size, "fuzz", contents, error)) return 0;
    DemoStream stream;
    stream.StartPlayback(std::move(contents.commands));
    int32_t update = 0;
    int transferResult = 0;
    std::string body;
    // Each pass takes a command or moves on an update; the stream is at most a few KB here.
    for (int pass = 0; pass < 100000; ++pass) {
        if (stream.Ended()) break;
        if (!stream.ReadStepDelta(update)) {
            ++update;
            continue;
        }
        if (stream.TakeHttpResult(update, 1, transferResult, body)) continue;
        stream.TakeHeader();
        stream.SkipPayload();
    }
    return 0;
}
