// SPDX-License-Identifier: ISC
// The C interface: a thin layer over the library's entry points. Results,
// streams and keyrings are allocated here and freed by the caller through
// the matching function; nothing else crosses the boundary but bytes, sizes
// and zero-terminated texts, and no exception leaves it. This file: the
// whole-input verifications and their results.
#include <new>

#include "c/result.hpp"
#include "failure/render.hpp"
#include "run/entry.hpp"

namespace upverify::c {

// Turns verdicts into heap-allocated results that the C caller owns, and reads them back. The
// whole-input functions convert their arguments, run the verification and pass the verdict through
// here; the accessors then only look at the stored fields. A NULL result is itself a verdict,
// memory running out, so the accessors test for it before they dereference.
upverify_result* result_of(const std::expected<Verified, Failure>& verdict) noexcept {
    auto* result = new (std::nothrow) upverify_result;
    if (result == nullptr) return nullptr;
    try {
        if (verdict) {
            result->ok = true;
            result->text = verdict->trusted_comment;
            result->key_id = verdict->key_id;
        } else {
            result->text = render_failure(verdict.error());
            result->kind = failure_kind(verdict.error());
            result->failure_class = failure_class(verdict.error());
        }
    } catch (const std::bad_alloc&) {
        // Copying the comment or rendering the failure can run out of memory after the result
        // exists; it is dropped whole, so no half-filled result gets out.
        delete result;
        return nullptr;
    }
    return result;
}

namespace {

int class_number(FailureClass failure_class) noexcept {
    switch (failure_class) {
        case FailureClass::Refused: return UPVERIFY_CLASS_REFUSED;
        case FailureClass::BadInput: return UPVERIFY_CLASS_BAD_INPUT;
        // Leaves the switch for the return below, which also gives any value outside the
        // enumerators a class.
        case FailureClass::Unavailable: break;
    }
    return UPVERIFY_CLASS_UNAVAILABLE;
}

}  // namespace

}  // namespace upverify::c

using namespace upverify;

extern "C" {

upverify_result* upverify_verify_files(const char* key_argument, const char* data_path, const char* signature_path) {
    return c::result_of(run::verify_files(run::KeyArgument(c::text(key_argument)), c::text(data_path),
                                          c::text(signature_path)));
}

upverify_result* upverify_verify_buffers(const char* key_argument, const void* data, size_t data_len,
                                         const void* signature_file_text, size_t signature_len) {
    // NULL data with a length of 0 goes on as empty data, while NULL with a length of 5 goes on as
    // missing.
    return c::result_of(run::verify_buffers(run::KeyArgument(c::text(key_argument)), c::data(data, data_len),
                                            c::bytes(signature_file_text, signature_len)));
}

int upverify_result_ok(const upverify_result* result) { return result != nullptr && result->ok ? 1 : 0; }

const char* upverify_result_failure(const upverify_result* result) {
    // Handed out as a bare pointer, so the constant must be zero-terminated.
    if (result == nullptr) return render::kOutOfMemory.data();
    return result->ok ? nullptr : result->text.c_str();
}

const char* upverify_result_trusted_comment(const upverify_result* result, size_t* length) {
    const bool ok = upverify_result_ok(result) != 0;
    // The length is written on failure too, as 0. It counts zero bytes inside the comment: for the
    // bytes a, 0, b it is 3, where strlen would give 1.
    if (length != nullptr) *length = ok ? result->text.size() : 0;
    return ok ? result->text.c_str() : nullptr;
}

const uint8_t* upverify_result_key_id(const upverify_result* result) {
    return upverify_result_ok(result) != 0 ? result->key_id.data() : nullptr;
}

const char* upverify_result_kind(const upverify_result* result) {
    if (result == nullptr) return failure_kind(failures::out_of_memory());
    return result->ok ? nullptr : result->kind;
}

int upverify_result_class(const upverify_result* result) {
    if (result == nullptr) return c::class_number(failure_class(failures::out_of_memory()));
    // 0 is free to mean ok because the classes run from 1 to 3.
    return result->ok ? 0 : c::class_number(result->failure_class);
}

int upverify_result_could_not_check(const upverify_result* result) {
    // An ok result has class 0 and so gives 0 here; a NULL one has class 3 and gives 1.
    return upverify_result_class(result) == UPVERIFY_CLASS_UNAVAILABLE ? 1 : 0;
}

void upverify_result_free(upverify_result* result) { delete result; }

const char* upverify_version(void) { return upverify::version(); }

}  // extern "C"
