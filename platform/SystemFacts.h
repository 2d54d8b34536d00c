#pragma once
// Facts about the machine and the program for reports and start-up checks.
#include <string>

namespace platform {

// The operating system in one line, e.g. "Linux 6.1.0-18-amd64 #1 SMP ... x86_64".
std::string OperatingSystemText();

// The program's version, fixed at build time.
std::string ProgramVersion();

// Whether the video and the audio subsystems can start on this machine now.
bool CanStartVideo();
bool CanStartAudio();

}  // namespace platform
