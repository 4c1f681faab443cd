/* SPDX-License-Identifier: ISC */
/* An updater in C: c-consumer KEY FILE SIG exits 0 when FILE is signed;
 * otherwise it prints the failure line and exits 1. */
#include <stdio.h>
#include <upverify/upverify.h>

int main(int argc, char **argv) {
    upverify_result *result;
    int ok;
    if (argc != 4) {
        fprintf(stderr, "usage: c-consumer KEY FILE SIG\n");
        return 2;
    }
    result = upverify_verify_files(argv[1], argv[2], argv[3]);
    ok = upverify_result_ok(result);
    if (!ok) fprintf(stderr, "Error: %s\n", upverify_result_failure(result));
    upverify_result_free(result);
    return ok ? 0 : 1;
}
