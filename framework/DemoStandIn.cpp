/*
 * Answers each numbered-file query with 0, touching no files.
 */
#include "framework/DemoStandIn.h"

int32_t GetNumberedDemoFile(const std::string&, int32_t, bool) { return 0; }
