// SPDX-License-Identifier: ISC
// The C interface's keyrings: several trusted keys, and the verifications
// under them.
#include <new>
#include <vector>

#include "c/keyring.hpp"
#include "c/result.hpp"
#include "failure/render.hpp"
#include "run/entry.hpp"

using namespace upverify;

extern "C" {

// Builds keyrings from C key arguments and runs verifications under them. A key argument that
// fails still yields a keyring: the failure stays in its state, with the text rendered once, and
// the accessors read it from there. The verifications hand that shared state to the run functions
// and turn the verdict into a C result.
upverify_keyring* upverify_keyring_new(const char* const* key_arguments, size_t count) {
    auto* keyring = new (std::nothrow) upverify_keyring;
    if (keyring == nullptr) return nullptr;
    try {
        std::vector<std::optional<std::string_view>> arguments;
        if (key_arguments != nullptr) {
            arguments.reserve(count);
            // A NULL entry is kept as an empty optional, so positions still match the caller's
            // array: in {a, NULL, b} the missing key is index 1.
            for (std::size_t i = 0; i < count; ++i) arguments.push_back(c::text(key_arguments[i]));
        }
        keyring->state = make_keyring(arguments);
        if (keyring->state->failed) keyring->failure_text = render_failure(keyring->state->failed->error.failure);
    } catch (const std::bad_alloc&) {
        // The keyring is a raw pointer from before the try, so nothing else would free it.
        delete keyring;
        return nullptr;
    }
    return keyring;
}

const char* upverify_keyring_failure(const upverify_keyring* keyring) {
    if (keyring == nullptr) return render::kOutOfMemory.data();
    return keyring->state->failed ? keyring->failure_text.c_str() : nullptr;
}

ptrdiff_t upverify_keyring_failed_key(const upverify_keyring* keyring) {
    if (keyring == nullptr || !keyring->state->failed) return -1;
    const auto& index = keyring->state->failed->error.key_index;
    // Index 0 is a real answer, so the test is on the optional, not on its value.
    return index ? static_cast<ptrdiff_t>(*index) : -1;
}

void upverify_keyring_free(upverify_keyring* keyring) { delete keyring; }

upverify_result* upverify_keyring_verify_files(const upverify_keyring* keyring, const char* data_path,
                                               const char* signature_path) {
    // A NULL result reads as memory running out in every upverify_result_ function.
    if (keyring == nullptr) return nullptr;
    return c::result_of(run::verify_files(run::KeyringKeys(keyring->state), c::text(data_path),
                                          c::text(signature_path)));
}

upverify_result* upverify_keyring_verify_buffers(const upverify_keyring* keyring, const void* data, size_t data_len,
                                                 const void* signature_file_text, size_t signature_len) {
    if (keyring == nullptr) return nullptr;
    return c::result_of(run::verify_buffers(run::KeyringKeys(keyring->state), c::data(data, data_len),
                                            c::bytes(signature_file_text, signature_len)));
}

}  // extern "C"
