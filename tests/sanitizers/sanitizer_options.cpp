// Default options of AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, built
// into every executable of a sanitized build (VUZUVEVA_SANITIZE=ON): the tests, the tool
// that the end-to-end tests start, and the test discovery at build time all run with them,
// whatever the environment says. Variables such as ASAN_OPTIONS still add to them.

#ifndef VUZUVEVA_LSAN_SUPPRESSIONS
#error "VUZUVEVA_LSAN_SUPPRESSIONS must name tests/sanitizers/lsan.supp"
#endif

extern "C" {

// Stack objects used after their function returned, and globals read before their
// initialiser ran, are found too.
const char* __asan_default_options() {
    return "detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1";
}

// A suppressed leak says nothing: the error output of the tool stays that of the tool.
const char* __lsan_default_options() {
    return "print_suppressions=0:suppressions=" VUZUVEVA_LSAN_SUPPRESSIONS;
}

// The build stops at the first finding (-fno-sanitize-recover=all); the stack shows where.
const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}
}
