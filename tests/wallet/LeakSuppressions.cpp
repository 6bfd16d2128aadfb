// fontconfig and JavaScriptCore (under the browser test) keep caches for the life of the
// process and never free them; only these two libraries are excused.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}
