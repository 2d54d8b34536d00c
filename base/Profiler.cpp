/*
 * Records begin and end events as raw stamps during a capture and works out section times only
 * when it ends, which keeps the work inside the measured code small. BeginProfiling empties the
 * state and opens the capture, the section calls append events, and EndProfiling folds them in
 * order into one entry per name and converts counter ticks to milliseconds. GetProfileReport then
 * formats those entries. Each EndProfiling needs its own BeginProfiling first, because the longest
 * run is converted in place.
 */
#include "base/Profiler.h"

#include "base/PerfTimer.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Holds the caller's name pointer, not a copy, so recording builds no string; the text is read
// when the events are folded.
struct ProfileEvent {
    const char* name;
    uint64_t stamp;
    bool begin;
};

struct ProfileSection {
    int calls = 0;
    // Begins still open; above 1 while a section is nested in itself.
    int depth = 0;
    uint64_t start = 0;  // stamp of the outermost begin
    uint64_t totalCycles = 0;
    double totalMs = 0;
    double longest = 0;  // cycles while recording, milliseconds after the capture
};

// "Draw" and "draw" are one key, since neither sorts before the other; the report shows the
// spelling that came first.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // The casts matter because tolower is undefined for negative char values other than
            // EOF.
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

struct ProfilerState {
    bool profiling = false;
    std::vector<ProfileEvent> events;
    std::map<std::string, ProfileSection, CaseInsensitiveLess> sections;
    uint64_t startStamp = 0;
    uint64_t foldingCycles = 0;
    double totalMs = 0;
};

ProfilerState& State() {
    static ProfilerState state;
    return state;
}

uint64_t Stamp() {
    return GetPerfTimerClock().GetPerformanceCounter();
}

void ProcessProfileEvent(const ProfileEvent& event) {
    auto& sections = State().sections;
    if (event.begin) {
        ProfileSection& section = sections[event.name];
        ++section.calls;
        // Only the outermost pair is timed, so recursion does not count time twice: begins at 100
        // and 120 with ends at 130 and 160 give 2 calls and 60 cycles.
        if (++section.depth == 1) section.start = event.stamp;
        return;
    }
    // Looked up with find because operator[] would create an entry with 0 calls for a stray end,
    // and the report divides by the calls.
    const auto found = sections.find(event.name);
    // An end without an open begin is ignored, so the depth never goes below 0 and the
    // section's next begin still starts its timing.
    if (found == sections.end() || found->second.depth == 0) return;
    ProfileSection& section = found->second;
    if (--section.depth == 0) {
        const uint64_t run = event.stamp - section.start;
        section.totalCycles += run;
        section.longest = std::max(section.longest, static_cast<double>(run));
    }
}

void FlushProfileEvents() {
    ProfilerState& state = State();
    const uint64_t began = Stamp();
    for (const ProfileEvent& event : state.events) ProcessProfileEvent(event);
    state.events.clear();
    state.foldingCycles += Stamp() - began;
}

void AddProfileEvent(const char* name, bool begin) {
    ProfilerState& state = State();
    if (!state.profiling || name == nullptr) return;
    state.events.push_back({name, Stamp(), begin});
}

void AppendFormat(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.append(buffer.data(), static_cast<size_t>(length));
    }
    va_end(again);
}

}  // namespace

void BeginProfiling() {
    ProfilerState& state = State();
    state.sections.clear();
    state.events.clear();
    state.foldingCycles = 0;
    state.profiling = true;
    // Taken last so that clearing the old capture is not part of the total.
    state.startStamp = Stamp();
}

void EndProfiling() {
    ProfilerState& state = State();
    const uint64_t endStamp = Stamp();
    FlushProfileEvents();
    state.profiling = false;
    const double rate = static_cast<double>(GetCpuClockRate());
    const int64_t span = static_cast<int64_t>(endStamp - state.startStamp) - static_cast<int64_t>(state.foldingCycles);
    state.totalMs = static_cast<double>(std::max<int64_t>(span, 0)) * 1000.0 / rate;
    for (auto& [name, section] : state.sections) {
        // At 10,000,000 counts per second, 25,000 cycles become 2.5 ms. A section still open here
        // has its call counted, but its unfinished run adds no time.
        section.totalMs = static_cast<double>(section.totalCycles) * 1000.0 / rate;
        section.longest = section.longest * 1000.0 / rate;
    }
}

bool IsProfiling() {
    return State().profiling;
}

std::string GetProfileReport() {
    const ProfilerState& state = State();
    std::string report;
    AppendFormat(report, "Total Time: %.2f\n", state.totalMs);
    for (const auto& [name, section] : state.sections) {
        const double share = state.totalMs > 0 ? section.totalMs / state.totalMs * 100.0 : 0.0;
        // The average divides by all calls, nested ones included, although only outermost runs add
        // time.
        AppendFormat(report, "%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", name.c_str(),
                     section.calls, share, section.totalMs, section.totalMs / section.calls, section.longest);
    }
    return report;
}

void ProfileSectionBegin(const char* name) {
    AddProfileEvent(name, true);
}

void ProfileSectionEnd(const char* name) {
    AddProfileEvent(name, false);
}
