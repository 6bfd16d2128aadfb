// fontconfig and JavaScriptCore keep caches for the life of the process and
// never free them; LeakSanitizer would report them at exit. Only these two
// libraries are excused (our code never runs beneath them): a leak in our own
// code is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}
