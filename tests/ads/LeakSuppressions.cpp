// With a display, SDL's X11 start-up leaves a block inside libdbus that is never freed; it is
// not ours and must not fail sanitizer runs under Xvfb.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
