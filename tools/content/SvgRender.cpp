// librsvg and cairo behind one call.
#include "tools/content/SvgRender.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace content {
namespace {

// GLib objects are reference counted. Each create call in RenderSvg returns one reference, and
// this gives it back on whichever return path is taken.
struct GObjectFree {
    void operator()(void* object) const { g_object_unref(object); }
};
struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Takes over the error: the text is copied first because it belongs to the error that is then
// freed. A null error gives the fallback text.
std::string TakeMessage(GError* error, const std::string& otherwise) {
    if (error == nullptr) return otherwise;
    std::string text = error->message != nullptr ? error->message : otherwise;
    g_error_free(error);
    return text;
}

// Straight colour from premultiplied ARGB, rounded to the nearest value.
uint32_t Unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    // Nothing can be recovered from a fully transparent pixel, and dividing by its alpha would
    // divide by zero.
    if (a == 0) return 0;
    if (a == 255) return p;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        // Adding a / 2 rounds to nearest. For p = 0x80400000, a is 128 and red gives (64 * 255 +
        // 64) / 128 = 128, so the result is 0x80800000. The cap keeps a channel larger than its
        // alpha from spilling into the next one.
        const uint32_t c = (p >> shift & 0xFF) * 255u;
        out |= std::min(255u, (c + a / 2) / a) << shift;
    }
    return out;
}

}  // namespace

bool RenderSvg(const std::string& svg, const std::string& baseFile, int width, int height,
               std::vector<uint32_t>* pixels, std::string* message) {
    GError* error = nullptr;
    // The stream reads svg's bytes in place without copying them, so svg must stay unchanged until
    // the handle has been loaded.
    std::unique_ptr<GInputStream, GObjectFree> stream(
        g_memory_input_stream_new_from_data(svg.data(), gssize(svg.size()), nullptr));
    std::unique_ptr<GFile, GObjectFree> base(g_file_new_for_path(baseFile.c_str()));
    std::unique_ptr<RsvgHandle, GObjectFree> handle(
        rsvg_handle_new_from_stream_sync(stream.get(), base.get(), RSVG_HANDLE_FLAGS_NONE, nullptr, &error));
    if (!handle) {
        *message = "librsvg cannot read it: " + TakeMessage(error, "unknown error");
        return false;
    }
    // Set before the size is asked for, because physical units are turned into pixels with it: a
    // width of 1in counts as 96.
    rsvg_handle_set_dpi(handle.get(), 96.0);
    double canvasWidth = 0, canvasHeight = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &canvasWidth, &canvasHeight) || canvasWidth <= 0 ||
        canvasHeight <= 0) {
        *message = "the root <svg> element needs a width and a height";
        return false;
    }
    // A 200x100 canvas for a 100x50 picture gives 2 / 2 = 1 and passes; 202x100 gives 1.01 and is
    // refused. The check above keeps canvasHeight from being zero here.
    const double ratio = (canvasWidth / canvasHeight) / (double(width) / double(height));
    if (std::fabs(ratio - 1.0) > 0.005) {
        *message = "the canvas is " + std::to_string(std::lround(canvasWidth)) + "x" +
                   std::to_string(std::lround(canvasHeight)) + ", not in the proportions of the picture's " +
                   std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    // A context made on a failed surface is itself in an error state, so this one test covers both
    // creations.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        *message = "out of memory";
        return false;
    }
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
        *message = "librsvg cannot draw it: " + TakeMessage(error, "unknown error");
        return false;
    }
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    pixels->resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which may be more than width * 4. ARGB32 pixels are native
        // 32-bit values, so no byte swapping is needed.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) (*pixels)[size_t(y) * size_t(width) + size_t(x)] = Unpremultiply(row[x]);
    }
    return true;
}

// The librsvg version comes from the headers compiled against, the cairo version from the library
// loaded at run time.
std::string SvgRendererVersion() {
    return "librsvg " LIBRSVG_VERSION " cairo " + std::string(cairo_version_string());
}

}  // namespace content
