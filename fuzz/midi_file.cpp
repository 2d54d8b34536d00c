// The MIDI reader of the sound renderer (scores converted by abc2midi) on arbitrary bytes: it
// fails cleanly or gives events in time order inside the length limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/sound/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sound::MidiScore score;
    std::string error;
    if (!sound::ReadMidiFile(data, size, &score, &error)) return 0;
    double last = 0;
    for (const sound::MidiEvent& e : score.events) {
        if (e.seconds < last || e.seconds > 600 || e.status < 0x80 || e.status > 0xEF || e.data1 > 127 || e.data2 > 127)
            std::abort();
        last = e.seconds;
    }
    if (!(score.seconds >= 0 && score.seconds <= 600 && score.barMisfit >= 0 && score.barMisfit <= 0.5)) std::abort();
    return 0;
}
