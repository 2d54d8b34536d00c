// Sanitizer settings built into every test program, so they hold however the program is
// started (ctest, by hand, under a debugger).
extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }

// A race fails the test that shows it, and both stacks of a lock-order inversion are named.
const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Leaks inside system libraries that SDL, fontconfig and librsvg load, not ours: libdbus keeps
// a connection cache for the life of the process, and the X11, GL, fontconfig and GLib type
// libraries keep caches of their own.
const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libGLX\n"
           "leak:libGLdispatch\n"
           "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:librsvg-2.so\n";
}

}  // extern "C"
