// SPDX-License-Identifier: ISC
// The whole-input entry points: the run order over the two files, or over
// the data and the signature file text in memory, under a key argument or a
// keyring.
#include <new>
#include <string>

#include "run/entry.hpp"
#include "run/sources.hpp"

namespace upverify {

namespace run {

namespace {

// The run order, with memory running out for the run's own values reported
// as the out-of-memory failure rather than thrown.
template <class Keys, class SignatureFile, class Data>
std::expected<Verified, Failure> verify(const Keys& keys, const SignatureFile& signature_file,
                                        const Data& data) noexcept {
    try {
        // The outcome of run_order is converted to the return type inside the try as well, so an
        // allocation that fails there is also caught.
        return run_order(keys, signature_file, data);
    } catch (const std::bad_alloc&) {
        // Only std::bad_alloc becomes a failure. Any other exception that left run_order would
        // meet noexcept and end the program.
        return fail(failures::out_of_memory());
    }
}

}  // namespace

std::expected<Verified, Failure> verify_files(const KeyArgument& keys, std::optional<std::string_view> data_path,
                                              std::optional<std::string_view> signature_path) noexcept {
    // The sources are temporaries that live until verify returns, which is long enough because it
    // takes them by reference. The data is read before the signature text is decoded, so a data
    // file that cannot be read is reported ahead of a malformed signature.
    return verify(keys, SignatureFilePath{signature_path}, DataFile(data_path));
}

// Under a keyring the key steps decode nothing: they repeat the failure stored in its state, if
// any, at the step where it arose. The key is then looked up by the signature's key id, and no
// match gives UnexpectedKeyId.
std::expected<Verified, Failure> verify_files(const KeyringKeys& keys, std::optional<std::string_view> data_path,
                                              std::optional<std::string_view> signature_path) noexcept {
    return verify(keys, SignatureFilePath{signature_path}, DataFile(data_path));
}

std::expected<Verified, Failure> verify_buffers(const KeyArgument& keys,
                                                std::optional<std::span<const std::uint8_t>> data,
                                                std::optional<std::string_view> signature_file_text) noexcept {
    // The signature text given here goes through unwrap_envelope in run_order just as a file's
    // content does.
    return verify(keys, SignatureFileText{signature_file_text}, HeldData(data));
}

std::expected<Verified, Failure> verify_buffers(const KeyringKeys& keys,
                                                std::optional<std::span<const std::uint8_t>> data,
                                                std::optional<std::string_view> signature_file_text) noexcept {
    return verify(keys, SignatureFileText{signature_file_text}, HeldData(data));
}

}  // namespace run

inline namespace v0 {

std::expected<Verified, Failure> verify_files(std::string_view key_argument, std::string_view data_path,
                                              std::string_view signature_path) noexcept {
    // The argument becomes an optional that holds a value even when the text is empty, so an empty
    // key argument is not a missing one: it goes on to be unwrapped. KeyArgument keeps only a
    // view, so the caller's text must last until the call returns.
    return run::verify_files(run::KeyArgument(key_argument), data_path, signature_path);
}

std::expected<Verified, Failure> verify_buffers(std::string_view key_argument, std::span<const std::uint8_t> data,
                                                std::string_view signature_file_text) noexcept {
    return run::verify_buffers(run::KeyArgument(key_argument), data, signature_file_text);
}

std::expected<Verified, Failure> verify_files(const Keyring& keyring, std::string_view data_path,
                                              std::string_view signature_path) noexcept {
    // KeyringKeys takes its own shared_ptr to the state, so the keys stay alive for the whole run.
    // A moved-from Keyring has a null state, which present() reports as a missing public key
    // before either file is opened.
    return run::verify_files(run::KeyringKeys(KeyringAccess::state(keyring)), data_path, signature_path);
}

std::expected<Verified, Failure> verify_buffers(const Keyring& keyring, std::span<const std::uint8_t> data,
                                                std::string_view signature_file_text) noexcept {
    return run::verify_buffers(run::KeyringKeys(KeyringAccess::state(keyring)), data, signature_file_text);
}

}  // namespace v0

}  // namespace upverify
