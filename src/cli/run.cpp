// The run order: twelve steps, once each, in this order. The first failure
// ends the run unchanged; a later step never runs after it.
#include "upverify/run.hpp"

#include "upverify/envelope.hpp"
#include "upverify/public_key.hpp"
#include "upverify/signature.hpp"
#include "upverify/verify.hpp"

namespace upverify {

namespace {

struct Arguments {
    const char* public_key;
    const char* file;
    const char* signature;
};

std::unexpected<Failure> fail(Failure failure) { return std::unexpected(std::move(failure)); }

// Steps 1 and 2: positions 1 to 3, and no fourth, whatever it holds. Entries
// are positional; one that begins with a hyphen is an ordinary argument.
std::expected<Arguments, Failure> take_arguments(std::span<const char* const> command_line) {
    // Entry 0, the program's name, is discarded (a command line may lack even that).
    const auto positional = command_line.empty() ? command_line : command_line.subspan(1);
    if (positional.size() < 1) return fail(Message{"missing public key"});
    if (positional.size() < 2) return fail(Message{"missing file"});
    if (positional.size() < 3) return fail(Message{"missing signature"});
    if (positional.size() > 3) return fail(Message{"too many arguments"});
    return Arguments{positional[0], positional[1], positional[2]};
}

}  // namespace

std::expected<void, Failure> main(std::span<const char* const> command_line) {
    // Steps 1, 2: the three arguments.
    const auto arguments = take_arguments(command_line);
    if (!arguments) return fail(arguments.error());

    // Steps 3, 4: the key argument, unwrapped, is the key text.
    const auto key_text = unwrap_envelope(arguments->public_key);
    if (!key_text) return fail(key_text.error());

    // Step 5: the key line, a view into the key text, which lives until step 9.
    const auto key_line = select_key_line(*key_text);
    if (!key_line) return fail(Message{"configured updater public key is invalid"});

    // Step 6: the signature file, whole, as text.
    auto signature_file_text = read_signature_file(arguments->signature);
    if (!signature_file_text) return fail(signature_file_text.error());

    // Steps 7, 8: the signature file text, unwrapped, is the signature text.
    const auto signature_text = unwrap_envelope(*signature_file_text);
    if (!signature_text) return fail(signature_text.error());
    signature_file_text = std::string();

    // Step 9: the key line decoded.
    const auto public_key = decode_public_key(*key_line);
    if (!public_key) return fail(public_key.error());

    // Step 10: the data file, whole, as bytes.
    const auto data = read_data_file(arguments->file);
    if (!data) return fail(data.error());

    // Step 11: the signature text decoded.
    const auto signature = decode_signature(*signature_text);
    if (!signature) return fail(signature.error());

    // Step 12: the signature and the global signature, prehashed only.
    const auto verdict = check_signature(*public_key, data->bytes(), *signature, false);
    if (!verdict) return fail(verdict.error());
    return {};
}

}  // namespace upverify
