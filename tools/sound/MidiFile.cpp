// Reading standard MIDI files: chunks, tracks, running status, tempo and metre.
#include "tools/sound/MidiFile.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

// ReadMidiFile checks the header, then gives each track chunk to ReadTrack, which appends its
// messages and tempo changes, still timed in ticks, to lists shared by all tracks. Only when every
// track has been read are the lists sorted and the ticks turned into seconds, because a tempo
// change in one track governs the notes of the others. All input passes through ByteReader, whose
// reads fail instead of crossing the end of their range. The limits here bound the ticks, the
// memory and the playing time that a file can ask for.
constexpr uint64_t kMaxTicks = uint64_t(1) << 32;
constexpr size_t kMaxEvents = 4'000'000;
constexpr double kMaxSeconds = 600.0;

class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}
    size_t Left() const { return mSize - mPos; }
    bool Byte(uint8_t* v) {
        if (mPos >= mSize) return false;
        *v = mBytes[mPos++];
        return true;
    }
    bool BigEndian(int count, uint32_t* v) {
        // Testing first leaves the position and *v untouched on failure. mPos never exceeds mSize,
        // so Left() cannot wrap.
        if (Left() < size_t(count)) return false;
        *v = 0;
        for (int i = 0; i < count; ++i) *v = (*v << 8) | mBytes[mPos++];
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool Quantity(uint32_t* v) {
        *v = 0;
        // The top bit of a byte says that another follows: 0x81 0x48 is 1 * 128 + 72 = 200. A
        // fourth byte that still asks for more is an error, so the value stays below 2^28.
        for (int i = 0; i < 4; ++i) {
            uint8_t b = 0;
            if (!Byte(&b)) return false;
            *v = (*v << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    bool Skip(size_t count) {
        // Comparing with what is left avoids the sum mPos + count, which could wrap for a large
        // count.
        if (Left() < count) return false;
        mPos += count;
        return true;
    }
    const uint8_t* Here() const { return mBytes + mPos; }

private:
    const uint8_t* mBytes;
    size_t mSize;
    size_t mPos = 0;
};

struct TickEvent {
    uint64_t tick;
    size_t order;
    MidiEvent event;
};
struct TempoChange {
    uint64_t tick;
    size_t order;
    uint32_t microsPerQuarter;
};

struct TrackState {
    std::vector<TickEvent>* events;
    std::vector<TempoChange>* tempos;
    uint32_t* barQuarters16;  // the first metre: sixteenths of a quarter per bar (4/4 = 64)
    bool* haveMetre;
    // The last tick reached in this track alone; the pointers above lead to data that every track
    // adds to.
    uint64_t end = 0;
};

// The reader covers just this track's chunk, so a bad length inside it cannot reach into the next
// one. The error returns use the comma operator: the message is stored, then false is returned.
bool ReadTrack(ByteReader track, TrackState* state, std::string* error) {
    uint64_t tick = 0;
    uint8_t running = 0;
    while (track.Left() > 0) {
        uint32_t delta = 0;
        if (!track.Quantity(&delta)) return (*error = "a time step runs past its track"), false;
        tick += delta;
        // A step is below 2^28 and the tick before it below 2^32, so the sum cannot overflow
        // before this test.
        if (tick >= kMaxTicks) return (*error = "the score is too long"), false;
        uint8_t status = 0;
        if (!track.Byte(&status)) return (*error = "an event runs past its track"), false;
        // This runs for every kind of event, the end-of-track event included, so a rest written
        // before that event counts towards the score's length.
        state->end = std::max(state->end, tick);
        if (status == 0xFF) {
            // A meta or system event cancels running status: the next channel message must bring
            // its own status byte.
            running = 0;
            uint8_t type = 0;
            uint32_t length = 0;
            // The length is checked against the bytes left before data is taken, so the reads
            // below stay inside the track.
            if (!track.Byte(&type) || !track.Quantity(&length) || track.Left() < length)
                return (*error = "a meta event runs past its track"), false;
            const uint8_t* data = track.Here();
            if (type == 0x51) {
                if (length != 3) return (*error = "a tempo event is not three bytes"), false;
                // Three bytes, high one first, give microseconds per quarter: 0x07 0xA1 0x20 is
                // 500000, or 120 beats a minute.
                const uint32_t micros = uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
                if (micros == 0) return (*error = "a tempo of zero"), false;
                state->tempos->push_back({tick, state->tempos->size(), micros});
            } else if (type == 0x58 && !*state->haveMetre) {
                // data[1] is the power of two of the beat's note value: 6/8 arrives as 6 and 3 and
                // gives 6 * 64 >> 3 = 48, three quarters a bar. Only the first metre found in the
                // file counts.
                if (length < 2 || data[0] == 0 || data[1] > 6) return (*error = "a bad time signature"), false;
                *state->barQuarters16 = uint32_t(data[0]) * 64u >> data[1];
                if (*state->barQuarters16 == 0) return (*error = "a bad time signature"), false;
                *state->haveMetre = true;
            }
            track.Skip(length);
            // Whatever follows the end event in the chunk is ignored.
            if (type == 0x2F) return true;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            running = 0;
            uint32_t length = 0;
            if (!track.Quantity(&length) || !track.Skip(length)) return (*error = "a system event runs past its track"), false;
            continue;
        }
        if (status >= 0xF0) return (*error = "an unknown system event"), false;
        uint8_t first = 0;
        // A byte without the top bit is already the first data byte of a message that repeats the
        // last status: after 0x90 0x3C 0x64, a step followed by 0x40 0x64 is another 0x90 message.
        if (status & 0x80) {
            running = status;
            if (!track.Byte(&first)) return (*error = "a message runs past its track"), false;
        } else {
            if (running == 0) return (*error = "a data byte without a status"), false;
            first = status;
            status = running;
        }
        uint8_t second = 0;
        const uint8_t kind = status & 0xF0;
        // Program changes (0xC0) and channel pressure (0xD0) carry one data byte, so second stays
        // 0 for them.
        if (kind != 0xC0 && kind != 0xD0 && !track.Byte(&second)) return (*error = "a message runs past its track"), false;
        // One test covers both bytes, and also catches a new status byte that cuts a message
        // short.
        if ((first | second) & 0x80) return (*error = "a data byte above 127"), false;
        if (state->events->size() >= kMaxEvents) return (*error = "too many events"), false;
        MidiEvent e;
        e.status = status;
        e.data1 = first;
        e.data2 = second;
        state->events->push_back({tick, state->events->size(), e});
    }
    return true;  // a track without its end event ends with its bytes
}

}  // namespace

bool ReadMidiFile(const uint8_t* bytes, size_t size, MidiScore* score, std::string* error) {
    ByteReader file(bytes, size);
    uint32_t tag = 0, length = 0, format = 0, tracks = 0, division = 0;
    // The conditions run left to right and consume the header as they go. Testing length < 6
    // before length - 6 keeps that subtraction from wrapping; a longer header is accepted and its
    // extra bytes skipped.
    if (!file.BigEndian(4, &tag) || tag != 0x4D546864 || !file.BigEndian(4, &length) || length < 6 ||
        !file.BigEndian(2, &format) || !file.BigEndian(2, &tracks) || !file.BigEndian(2, &division) ||
        !file.Skip(length - 6))
        return (*error = "not a MIDI file"), false;
    if (format > 1) return (*error = "only MIDI files of format 0 or 1 are read"), false;
    // The top bit marks a division by timecode frames, which has no ticks per quarter.
    if (division == 0 || (division & 0x8000)) return (*error = "only ticks per quarter note are read"), false;

    std::vector<TickEvent> events;
    std::vector<TempoChange> tempos;
    uint32_t barQuarters16 = 64;
    bool haveMetre = false;
    uint64_t end = 0;
    // Only track chunks count towards the declared number, and a file that ends cleanly with fewer
    // is still accepted.
    for (uint32_t found = 0; found < tracks && file.Left() > 0;) {
        if (!file.BigEndian(4, &tag) || !file.BigEndian(4, &length) || file.Left() < length)
            return (*error = "a chunk runs past the end of the file"), false;
        const uint8_t* chunk = file.Here();
        file.Skip(length);
        if (tag != 0x4D54726B) continue;  // chunks of other kinds are skipped
        TrackState state{&events, &tempos, &barQuarters16, &haveMetre};
        if (!ReadTrack(ByteReader(chunk, length), &state, error)) return false;
        end = std::max(end, state.end);
        ++found;
    }
    // The sort has to be stable: messages at one tick keep their order within a track, and earlier
    // tracks come first, so a note's end and its restart are not swapped.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });

    // Seconds at a tick through the tempo map (120 beats a minute before the first change).
    const auto secondsAt = [&](uint64_t tick) {
        double seconds = 0, micros = 500000;
        uint64_t from = 0;
        for (const TempoChange& t : tempos) {
            if (t.tick >= tick) break;
            // With 480 ticks a quarter at 500000 microseconds, 960 ticks add 960 * 500000 / (1e6 *
            // 480) = 1 second.
            seconds += double(t.tick - from) * micros / (1e6 * division);
            from = t.tick;
            micros = t.microsPerQuarter;
        }
        return seconds + double(tick - from) * micros / (1e6 * division);
    };
    // At 480 ticks a quarter a 4/4 bar is 480 * 64 / 16 = 1920 ticks. A score ending at tick 7700
    // is 4.01 bars long, so it rounds to 4 with a misfit of 0.01.
    const double barTicks = double(division) * barQuarters16 / 16.0;
    const double bars = std::round(double(end) / barTicks);
    score->barMisfit = std::fabs(double(end) / barTicks - bars);
    score->seconds = secondsAt(uint64_t(bars * barTicks));
    // Both times are tested because rounding can put the bar line before or after the real end.
    if (score->seconds > kMaxSeconds || secondsAt(end) > kMaxSeconds)
        return (*error = "the score is longer than 600 seconds"), false;
    score->events.clear();
    score->events.reserve(events.size());
    // Events are in time order, so the tempo map is walked once.
    size_t next = 0;
    double seconds = 0, micros = 500000;
    uint64_t from = 0;
    for (const TickEvent& e : events) {
        // The position in the tempo map carries over from event to event, which works only because
        // both lists are sorted. Changes at the event's own tick are taken in first; they add no
        // time to that event but set the pace after it.
        while (next < tempos.size() && tempos[next].tick <= e.tick) {
            seconds += double(tempos[next].tick - from) * micros / (1e6 * division);
            from = tempos[next].tick;
            micros = tempos[next].microsPerQuarter;
            ++next;
        }
        MidiEvent out = e.event;
        out.seconds = seconds + double(e.tick - from) * micros / (1e6 * division);
        score->events.push_back(out);
    }
    return true;
}

}  // namespace sound
