#pragma once
// Times of a demo being played: the "h:m:s" entry of the jump dialog, the jump target it
// gives and the texts of the marker list. Times count back from the end of the demo.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DemoFile.h"

// Seconds of an "h:m:s" text: split at ':' (empty fields skipped), each field's leading
// decimal integer (as atoi reads it) accumulated as seconds x 60 + field, so "1:02:03",
// "62:03" and "3723" are equal. Saturates instead of overflowing.
int64_t ParseDemoJumpTime(const std::string& text);

// The update to run to for an entry of `seconds` before the end:
// end - (seconds + 1) x 1000 / frameTime, kept within the 32-bit range.
int32_t DemoJumpTarget(int32_t demoEndUpdate, int64_t seconds, int32_t frameTime);

// "hh:mm:ss" of a time in milliseconds (negative times show as 0).
std::string FormatDemoClock(int64_t milliseconds);

// "name (hh:mm:ss)" with the time from the marker to the end of the demo.
std::string FormatDemoMarkerEntry(const DemoMarker& marker, int32_t demoEndUpdate, int32_t frameTime);

// The markers still ahead of updateCount, in list order.
std::vector<DemoMarker> DemoMarkersAhead(const std::vector<DemoMarker>& markers, int32_t updateCount);
