// Options of the sanitized reader programs: work records made once at start-up live
// as long as the program and are never freed, so they are no leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:initialiseModelObjects\n";
}
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:fast_unwind_on_malloc=0";
}
