#pragma once
// libjpeg error handling that unwinds to the caller instead of ending the process.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace ImageLib {

struct JpegErrorManager {
    jpeg_error_mgr base;  // first, so the library's pointer to it is a pointer to the whole
    std::jmp_buf unwindTo;
};

// Fills "manager" with the library's defaults, an exit routine that longjmps to
// manager->unwindTo and message output that prints nothing; returns its library part.
jpeg_error_mgr* JpegUseErrorManager(JpegErrorManager* manager);

}  // namespace ImageLib
