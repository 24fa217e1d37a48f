// Default options of the sanitizers in a sanitizer build (NV_SANITIZE=ON), compiled into every program
// of that build so it runs as it stands, with no environment to set: the leak checker skips the system
// libraries' leaks listed in lsan.supp, and undefined behaviour stops the program with a stack trace
// (the build also turns recovery off). Options given in the environment still come first.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" NV_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

// Libraries stay loaded to the end of the process: the leak checker can then tell which library a leak
// at exit belongs to. Mesa's driver, unloaded when the window closes, would otherwise show as an
// unknown module that no suppression can name.
extern "C" int dlclose(void*) {
    return 0;
}
