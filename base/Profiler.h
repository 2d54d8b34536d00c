#pragma once
// A capture of named code sections: between BeginProfiling and EndProfiling, code brackets
// sections with ProfileSectionBegin/End (or a ScopedProfileSection); the report gives each
// section's calls and times. Section names are matched without regard to letter case. Main
// thread only. Stamps come from the stopwatch's clock (PerfTimer.h).
#include <string>

void BeginProfiling();
void EndProfiling();
bool IsProfiling();
std::string GetProfileReport();

// `name` must stay valid until the capture ends (a string literal). Nothing is recorded
// while no capture runs.
void ProfileSectionBegin(const char* name);
void ProfileSectionEnd(const char* name);

class ScopedProfileSection {
public:
    explicit ScopedProfileSection(const char* name) : mName(name) { ProfileSectionBegin(name); }
    ~ScopedProfileSection() { ProfileSectionEnd(mName); }
    ScopedProfileSection(const ScopedProfileSection&) = delete;
    ScopedProfileSection& operator=(const ScopedProfileSection&) = delete;

private:
    const char* mName;
};
