#include "graphics/imagefiles/JpegErrorManager.h"

namespace ImageLib {
namespace {

void JpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->unwindTo, 1);
}

// Loaders fail without messages; warnings (such as a cut-off file) are not shown either.
void JpegOutputNothing(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* JpegUseErrorManager(JpegErrorManager* manager) {
    jpeg_error_mgr* base = jpeg_std_error(&manager->base);
    base->error_exit = JpegErrorExit;
    base->output_message = JpegOutputNothing;
    return base;
}

}  // namespace ImageLib
