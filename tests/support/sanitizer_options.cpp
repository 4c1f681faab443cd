// SPDX-License-Identifier: ISC
// The sanitizers' settings, built into every sanitized program the tests run:
// the test executable and the binaries it starts, which get no environment of
// their own. Leaks are looked for at exit, every finding ends the process, and
// it does so with a status of its own: the default, 1, is also upverify's
// failure status, so a finding in a run whose line is lost (standard error
// closed) would pass for an ordinary failure.

// The exit status of a process that a sanitizer stopped; no test expects it.
#define UPVERIFY_SANITIZER_EXIT "86"

extern "C" {

[[gnu::used]] const char* __asan_default_options() {
    return "detect_leaks=1:halt_on_error=1:exitcode=" UPVERIFY_SANITIZER_EXIT;
}

[[gnu::used]] const char* __lsan_default_options() { return "exitcode=" UPVERIFY_SANITIZER_EXIT; }

[[gnu::used]] const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:exitcode=" UPVERIFY_SANITIZER_EXIT;
}

}
