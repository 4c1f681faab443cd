// SPDX-License-Identifier: ISC
// Loads the plugin (a shared object holding the static upverify library) and
// verifies with it: `host KEY FILE SIG` exits 0 exactly when it verifies.
extern "C" int plugin_verify(const char* key, const char* file, const char* signature);

int main(int argc, char** argv) { return argc == 4 ? plugin_verify(argv[1], argv[2], argv[3]) : 2; }
