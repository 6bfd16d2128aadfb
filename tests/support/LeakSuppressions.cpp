// Linked into every test program. Libraries that keep blocks for the life of the process and
// never free them are excused here, by library, and only libraries we do not build: a leak in
// our own code is still reported.
//   libdbus          SDL's X11 start-up under a display
//   fontconfig       the font cache (SDL_ttf, WebKitGTK)
//   JavaScriptCore   the web view's engine
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}
