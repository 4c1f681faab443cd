// SPDX-License-Identifier: ISC
// Writes cli.json: the behaviours of the command that a table of inputs and
// outcomes can hold, as concrete bytes, so that any implementation can be
// run over the same cases (tests/vectors/README.md describes the format).
// Keys come from fixed seeds and Ed25519 signing is deterministic: the same
// file every time. The expected lines are stated here, never taken from a run.
//
//   build/<preset>/upverify-make-cli-vectors tests/vectors/cli.json
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/base64.hpp"
#include "support/json_text.hpp"
#include "support/minisign.hpp"
#include "support/signer.hpp"
#include "support/utf8_fault.hpp"

namespace {

using namespace upverify::test;
using namespace std::string_literals;

// ---- cases ------------------------------------------------------------------------

struct File {
    // Relative to the case's directory, and the key of this file's entry in the JSON object, so
    // names must differ within one case.
    std::string name;
    std::optional<std::string> content;  // none: a directory
};

// One run of the command: the files to create, the arguments to pass and the outcome to expect. It
// is filled by fails or passes, sometimes completed by on_windows, and read by json.
struct Case {
    std::string id;
    std::string description;
    std::vector<File> files;
    std::vector<std::string> arguments;  // "{dir}" stands for the case's directory
    // Both helpers set this: fails stores 1 and passes stores 0.
    int exit_status = 1;
    std::string standard_error;
    // Empty for a passing case, and json then leaves the "class" member out.
    std::string failure_class;  // of a failing case
    // The failure line on Windows where it differs (exit status 1 there too),
    // and its class.
    std::optional<std::string> windows_standard_error;
};

// Shared by the whole program: the case functions append to it and json writes it in that order,
// so moving a case moves it in the output file.
std::vector<Case> cases;

// The class of a failure line, which says what a caller does about it: a
// refusal of the signature; an input that could not be had (a missing
// argument or one too many, a file the system would not give, memory); else
// an input whose content is wrong.
std::string class_of(const std::string& line) {
    // A refusal has to match the whole line, built as error() builds it: "Error:
    // InvalidSignature\n" is refused, and a line with more text after the name is not.
    for (const char* refusal : {"InvalidSignature", "UnexpectedKeyId", "UnexpectedAlgorithm"}) {
        if (line == "Error: "s + refusal + "\n") return "refused";
    }
    // These are quoted, as message() writes them. The quoted "configured updater public key is
    // invalid" is not in the list and so counts as bad_input.
    for (const char* missing : {"missing public key", "missing file", "missing signature", "too many arguments"}) {
        if (line == "Error: \""s + missing + "\"\n") return "unavailable";
    }
    // Matched by prefix, because the number, kind and message after it vary. A "Custom {" line,
    // which reports a file that is not UTF-8, does not match and falls through to bad_input.
    if (line.starts_with("Error: Os {") || line.starts_with("Error: Simple {")) return "unavailable";
    // The fallback for any line not recognised above. A new kind of refusal or of unavailable
    // input must be added to the tests above, or its cases are written as bad_input without an
    // error.
    return "bad_input";
}

// Adds a case that exits with 1 and prints `line`. The class is derived from the line, so a case
// cannot state a class that disagrees with its own text.
void fails(std::string id, std::string description, std::vector<File> files, std::vector<std::string> arguments,
           std::string line) {
    // Taken before the push_back below, whose braces move `line` away before they reach the class;
    // classifying there would look at a moved-from string.
    std::string line_class = class_of(line);
    cases.push_back({std::move(id), std::move(description), std::move(files), std::move(arguments), 1, std::move(line),
                     std::move(line_class), {}});
}

// Adds a case that exits with 0 and prints nothing, with an empty class.
void passes(std::string id, std::string description, std::vector<File> files, std::vector<std::string> arguments) {
    cases.push_back({std::move(id), std::move(description), std::move(files), std::move(arguments), 0, "", "", {}});
}

// The case just added fails on Windows with `line`: its C runtime's number
// and message for the fault, or its rules for names.
void on_windows(std::string line) { cases.back().windows_standard_error = std::move(line); }

// Only writes the placeholder: whoever runs the case puts the directory's absolute path in its
// place.
std::string in_dir(std::string_view name) { return "{dir}/" + std::string(name); }
// The absent content is what marks a directory. An empty string is content too, and gives an empty
// file.
File directory(std::string name) { return {std::move(name), std::nullopt}; }

// Puts the text in quotes but escapes nothing in it, so it suits plain words without quotes or
// backslashes. The line feed belongs to the expected output, which is compared byte for byte.
std::string message(std::string_view text) { return "Error: \"" + std::string(text) + "\"\n"; }
// Takes the rendering as it stands, without quotes, and adds the same prefix and line feed as
// message.
std::string error(std::string_view rendering) { return "Error: " + std::string(rendering) + "\n"; }

// The failure line of a key text that is the given bytes, which are not UTF-8.
std::string utf8_fault_line_of(std::string_view bytes);

// Also used as the Windows line of a path that goes on below a file, where Linux gives
// kNotADirectory instead.
const std::string kNotFound = error(R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })");
const std::string kIsADirectory = error(R"(Os { code: 21, kind: IsADirectory, message: "Is a directory" })");
const std::string kNotADirectory = error(R"(Os { code: 20, kind: NotADirectory, message: "Not a directory" })");
// Windows opens no directory as a file: the C runtime gives EACCES for it.
const std::string kPermissionDenied = error(R"(Os { code: 13, kind: PermissionDenied, message: "Permission denied" })");

// ---- inputs -------------------------------------------------------------------------

// A well-formed key line of the zero key, and a well-formed signature text of
// zero signatures: both decode, and the signature does not verify.
const std::string kZeroKey = base64(key_text(KeyParts{}));
// Kept apart from its Base64 because the signature file cases need both: the bare text as a
// mistake, and its wrap as the start of many variants.
const std::string kZeroSignatureText = signature_text(SignatureParts{});
// No signature here is made over this content. Cases that use it either fail before verification
// or end in InvalidSignature.
const File kTheUpdate{"update.bin", "the update"};
// The line feed after the Base64 is trimmed before decoding, so it does not count as a faulty
// byte.
const File kZeroSignatureFile{"zero.sig", base64(kZeroSignatureText) + "\n"};
// A key text whose key line does not decode, and a signature text of one line.
const std::string kBadKeyLine = base64("untrusted comment: x\nRWbad\n");
// Its Base64 and UTF-8 are in order, so it fails only when the signature text itself is decoded.
// That makes it fit to show which steps come before that one.
const File kOneLineSignatureFile{"one-line.sig", base64("untrusted comment: only one line\n")};

// Data that is no text, signed for real: by `key`, whose key argument the
// cases pass, or by `other`, whose key id differs.
const char* const kComment = "trusted comment: timestamp:1767052800\tfile:update.bin\thashed";
// The s suffix keeps the zero byte, where a plain literal would end when turned into a string. The
// byte FF makes the payload invalid UTF-8, which the case with FILE and SIG swapped relies on.
const std::string kPayload = "update payload \x00\xff bytes as they are\n"s;

// The valid inputs that cases start from and then change in one place. Each case function builds
// its own, and the fixed seeds make them all equal.
struct Signed {
    // Declared before key_argument, whose initializer reads it: members are initialized in the
    // order of declaration, so this order must stay.
    TestKeyPair key = TestKeyPair::from_byte(0x11);
    TestKeyPair other = TestKeyPair::from_byte(0x22);
    std::string key_argument = base64(key_text(key.key_parts()));
    File data{"update.bin", kPayload};

    // Signs anew at each call and returns a separate value, so a case can alter one part without
    // affecting the others.
    SignatureParts good() const { return sign_minisign(key, bytes_of(kPayload), kComment); }
    // Names the file update.bin.sig in each case. `eol` ends the lines inside the signature text;
    // the line feed after the Base64 stays the same.
    static File signature_file(const SignatureParts& parts, std::string_view eol = "\n") {
        return {"update.bin.sig", base64(signature_text(parts, eol)) + "\n"};
    }
};

// ---- the cases, by the step that decides them ---------------------------------------

void argument_cases() {
    // The number of arguments alone decides these cases: none lacks the key, one the file, two the
    // signature, and four or more are too many.
    fails("arguments_none", "No arguments.", {}, {}, message("missing public key"));
    // If the key were decoded first, the blank after "not" would give InvalidByte(3, 32). The
    // expected line shows that the count is checked before that.
    fails("arguments_key_only", "One argument, whatever it holds.", {}, {"not base64!"}, message("missing file"));
    fails("arguments_empty_key_only", "One argument, the empty text: an empty argument is present.", {}, {""},
          message("missing file"));
    fails("arguments_option_like_key_only", "One argument that looks like an option: it is the key argument.", {},
          {"--help"}, message("missing file"));
    // Both arguments are bad in themselves: "k" is a lone symbol and the path names no file.
    // Neither fault may show.
    fails("arguments_key_and_file", "Two arguments: nothing is decoded or opened.", {}, {"k", "/no/such/file"},
          message("missing signature"));
    fails("arguments_two_empty", "Two empty arguments.", {}, {"", ""}, message("missing signature"));
    // The empty fourth argument still counts, so an implementation must go by the count and not by
    // whether the text is empty.
    fails("arguments_empty_fourth", "A fourth argument, the empty text.", {}, {"k", "f", "s", ""},
          message("too many arguments"));
    fails("arguments_fourth_option", "A fourth argument that looks like an option.", {}, {"-", "-", "-", "-v"},
          message("too many arguments"));
    fails("arguments_five", "Five arguments.", {}, {"k", "f", "s", "x", "y"}, message("too many arguments"));

    const Signed s;
    // With the first three arguments alone this run would succeed, so the fourth is the sole cause
    // of the failure.
    fails("arguments_fourth_after_valid_inputs",
          "A fourth argument after a key, data file and signature file that verify.",
          {s.data, Signed::signature_file(s.good())},
          {s.key_argument, in_dir("update.bin"), in_dir("update.bin.sig"), ""}, message("too many arguments"));
    // The opposite of the case before: each other input is faulty as well, and the count still
    // comes first.
    fails("arguments_fourth_after_bad_key", "A fourth argument after a key that is no Base64 and missing files.", {},
          {"!!!!", in_dir("missing"), in_dir("missing"), "x"}, message("too many arguments"));
}

void key_argument_cases() {
    // The files do not exist: the key argument's faults come first.
    const auto with_key = [](std::string id, std::string description, std::string key, std::string line) {
        // No files are created and neither path lies in the case's directory. An implementation
        // that opened a file first would print a NotFound line instead of the key's fault.
        fails(std::move(id), std::move(description), {}, {std::move(key), "/no/such/file", "/no/such/signature"},
              std::move(line));
    };
    // The symbol "=" is byte 61 and stands at offset 0, where padding has no group to complete.
    with_key("key_padding_alone", "A key argument of one padding symbol.", "=", error("InvalidByte(0, 61)"));
    // Two blanks are trimmed first, so "=" is reported at offset 0 and not at 2.
    with_key("key_offset_after_leading_blanks", "Offsets count from the first byte after the trimmed white space.",
             "  =", error("InvalidByte(0, 61)"));
    // Five bytes are trimmed in front, C2 A0 and E3 80 80. "QUJD" then takes offsets 0 to 3, which
    // leaves "=" at 4.
    with_key("key_offset_after_unicode_white_space",
             "No-break space and ideographic space are trimmed too; offsets count bytes.",
             "\xc2\xa0\xe3\x80\x80QUJD=\n", error("InvalidByte(4, 61)"));
    with_key("key_hyphen", "A key argument that looks like an option is still the key.", "-",
             error("InvalidByte(0, 45)"));
    // Five symbols are one group of four and one left over. A single symbol carries 6 bits, too
    // few for a byte, so no padding could complete it.
    with_key("key_invalid_length", "Five symbols.", "QUJDQ", error("InvalidLength(5)"));
    // Two symbols carry 12 bits, of which 8 are data, so the low 4 bits of the second must be
    // zero. "R" has the value 17, binary 010001, and leaves 0001: the fault is at offset 1, byte
    // 82.
    with_key("key_invalid_last_symbol", "A last symbol with bits beyond the data.", "QR==",
             error("InvalidLastSymbol(1, 82)"));
    // "J" has the value 9, binary 001001, and leaves the bits 01 beyond the data. The expected
    // line still names the padding, so that fault takes precedence over the last symbol's.
    with_key("key_missing_padding", "Three symbols without their padding.", "QUJ", error("InvalidPadding"));
    // The argument is treated as bytes: FF is reported as 255 by the Base64 step, not as a UTF-8
    // fault. A signature file differs, as it must be UTF-8 to be read at all.
    with_key("key_byte_not_utf8", "A key argument byte that is not UTF-8 is no Base64 symbol.", "\xff",
             error("InvalidByte(0, 255)"));
    // Here the Base64 is right and the text is wrong: "a" is valid, then C3 needs a continuation
    // byte and 40 is none. Hence one valid byte and a faulty sequence of one.
    with_key("key_text_not_utf8", "The decoded key text is not UTF-8.", base64("a\xc3("),
             error("Utf8DecodeError { bytes: [97, 195, 40], valid_up_to: 1, error_len: 1 }"));

    fails("key_not_base64_before_signature_file", "A key argument that is no Base64, and a missing signature file.",
          {kTheUpdate}, {"!!!!", in_dir("update.bin"), in_dir("missing")}, error("InvalidByte(0, 33)"));
    // Looking for the key line comes before the signature file is opened. Decoding a line that was
    // found comes later, as the cases with kBadKeyLine show.
    fails("key_without_key_line_before_signature_file",
          "A key text without a key line, and a missing signature file.", {kTheUpdate},
          {base64("untrusted comment: nothing else\n"), in_dir("update.bin"), in_dir("missing")},
          message("configured updater public key is invalid"));
    // Three arguments satisfy the count, and the empty key is valid Base64 of an empty text. The
    // search for a key line is the first step to fail, before the empty paths are used.
    fails("key_empty", "Three empty arguments: the empty key text holds no key line.", {}, {"", "", ""},
          message("configured updater public key is invalid"));
    // The key line begins "RW", so it is found, and only its decoding fails. The signature file is
    // present here, because it is read before that step; the data file is not needed yet.
    fails("key_line_before_data_file", "A key line that does not decode, and a missing data file.",
          {kZeroSignatureFile}, {kBadKeyLine, in_dir("missing"), in_dir("zero.sig")}, error("InvalidEncoding"));
    const Signed s;
    // Files that verify with the right key, so in the cases below the key argument alone decides.
    const std::vector<File> signed_files = {s.data, Signed::signature_file(s.good())};
    const auto with_signed_files = [&](std::string id, std::string description, std::string key, std::string line) {
        fails(std::move(id), std::move(description), signed_files,
              {std::move(key), in_dir("update.bin"), in_dir("update.bin.sig")}, std::move(line));
    };
    // The added "!" is byte 33, and it stands right behind the valid argument, so its offset
    // equals that argument's length.
    with_signed_files("key_byte_after", "A byte that is no Base64 symbol after a valid key argument.",
                      s.key_argument + "!", error("InvalidByte(" + std::to_string(s.key_argument.size()) + ", 33)"));
    KeyParts other_algorithm = s.key.key_parts();
    // The first two Base64 symbols cover the first 12 bits, 45 and the high half of the next byte.
    // "d" is 64 and "a" is 61, both with high half 6, so either gives "RW" and the line is still
    // found.
    other_algorithm.algorithm = {'E', 'a'};  // the line still begins "RW"
    with_signed_files("key_line_unsupported_algorithm", "A key line of another algorithm.",
                      base64(key_text(other_algorithm)), error("UnsupportedAlgorithm"));
    // InvalidSignature is the proof here: the run can reach verification only if the key argument
    // was trimmed and decoded.
    fails("key_white_space_around", "White space around the key argument changes nothing.",
          {kTheUpdate, kZeroSignatureFile},
          {" \t" + kZeroKey + "\n\xc2\xa0", in_dir("update.bin"), in_dir("zero.sig")}, error("InvalidSignature"));
}

void signature_file_cases() {
    const std::string wrapped = base64(kZeroSignatureText);
    const auto with_signature_path = [](std::string id, std::string description, std::vector<File> files,
                                        std::string path, std::string line) {
        // The data file goes in front of the case's own files and exists in each of these cases,
        // so a NotFound line can come from the signature path alone.
        files.insert(files.begin(), kTheUpdate);
        fails(std::move(id), std::move(description), std::move(files), {kZeroKey, in_dir("update.bin"), std::move(path)},
              std::move(line));
    };
    with_signature_path("signature_file_missing", "The signature file does not exist.", {}, in_dir("missing.sig"),
                        kNotFound);
    // Passed without in_dir, which would turn the empty path into "{dir}/", the directory itself.
    with_signature_path("signature_file_empty_path", "The signature file path is the empty text.", {}, "", kNotFound);
    with_signature_path("signature_file_directory", "The signature file is a directory.", {directory("a.sig")},
                        in_dir("a.sig"), kIsADirectory);
    // Applies to the case added last, so it has to follow that case directly; another case in
    // between would receive the Windows line instead.
    on_windows(kPermissionDenied);
    // "file" is created as a regular file, so the system cannot look for a name below it. That
    // differs from a name that is simply missing.
    with_signature_path("signature_file_below_a_file", "The signature file path goes on below a file.",
                        {{"file", "x"}}, in_dir("file/below"), kNotADirectory);
    on_windows(kNotFound);  // Windows looks for the name and finds none

    // Varies only what the signature file holds; the key and the data file are well formed in each
    // case.
    const auto with_content = [](std::string id, std::string description, std::string content, std::string line) {
        fails(std::move(id), std::move(description), {kTheUpdate, {"update.bin.sig", std::move(content)}},
              {kZeroKey, in_dir("update.bin"), in_dir("update.bin.sig")}, std::move(line));
    };
    // The Base64 before the FF byte is in order. Reading the file as text fails as a whole, so
    // there is no InvalidByte with an offset.
    with_content("signature_file_not_utf8", "The signature file is not UTF-8: reading fails before any Base64.",
                 wrapped + "\xff",
                 error(R"(Custom { kind: InvalidData, message: "stream did not contain valid UTF-8" })"));
    // The mark EF BB BF is valid UTF-8, so the file can be read. It is not white space either, so
    // it stays and its first byte, 239, is the fault.
    with_content("signature_file_byte_order_mark", "A byte-order mark is not removed.", "\xef\xbb\xbf" + wrapped,
                 error("InvalidByte(0, 239)"));
    // The text begins with "untrusted", nine letters that are Base64 symbols, and the blank after
    // it is byte 32 at offset 9.
    with_content("signature_file_not_wrapped", "The signature text itself, not its Base64.", kZeroSignatureText,
                 error("InvalidByte(9, 32)"));
    // Only white space at the ends is trimmed. The line feed inside stays at offset 76, after the
    // symbols 0 to 75.
    with_content("signature_file_wrapped_lines", "Base64 broken into lines of 76 symbols.",
                 wrapped.substr(0, 76) + "\n" + wrapped.substr(76), error("InvalidByte(76, 10)"));
    // The final line feed is trimmed before counting, so the length is 5 and not 6.
    with_content("signature_file_lone_symbol", "A lone symbol after whole groups of four.", "QUJDQ\n",
                 error("InvalidLength(5)"));
    with_content("signature_file_missing_padding", "The last padding symbol of the Base64 left out.",
                 wrapped.substr(0, wrapped.size() - 1), error("InvalidPadding"));
    with_content("signature_text_not_utf8", "The decoded signature text is not UTF-8.", base64("\xc3\x28"),
                 error("Utf8DecodeError { bytes: [195, 40], valid_up_to: 0, error_len: 1 }"));
    // Empty content is valid UTF-8 and valid Base64, so the run gets as far as decoding the
    // signature text, which needs lines that are not there.
    with_content("signature_text_empty", "An empty signature file: the empty text has no line.", "",
                 error("InvalidEncoding"));
    // Trimming leaves nothing, so this must give the same line as the empty file.
    with_content("signature_text_white_space_only", "A signature file of white space alone.", "\n \r\n",
                 error("InvalidEncoding"));

    // The zero signatures decode, and then do not verify.
    with_content("signature_file_without_line_feed", "A signature file without a final line feed.", wrapped,
                 error("InvalidSignature"));
    with_content("signature_text_crlf", "A signature text with CRLF line endings.",
                 base64(signature_text(SignatureParts{}, "\r\n")), error("InvalidSignature"));
    with_content("signature_file_outer_white_space", "White space around the signature file's Base64.",
                 "\r\n  " + wrapped + "\r\n\r\n", error("InvalidSignature"));

    // The signature file is opened before the key line is decoded. Together with the next case
    // this places that decoding after the signature file's Base64.
    fails("signature_file_before_key_line", "A key line that does not decode, and a missing signature file.",
          {kTheUpdate}, {kBadKeyLine, in_dir("update.bin"), in_dir("missing")}, kNotFound);
    // "not base64" has its blank, byte 32, at offset 3.
    fails("signature_file_base64_before_key_line",
          "A key line that does not decode, and a signature file that is no Base64.",
          {kTheUpdate, {"plain.sig", "not base64\n"}}, {kBadKeyLine, in_dir("update.bin"), in_dir("plain.sig")},
          error("InvalidByte(3, 32)"));
    // The same signature file as in data_file_before_one_line_signature_text. There the data file
    // is missing and that is reported; here it exists, so the decoding fault shows.
    fails("signature_text_one_line", "A signature text of one line.", {kTheUpdate, kOneLineSignatureFile},
          {kZeroKey, in_dir("update.bin"), in_dir("one-line.sig")}, error("InvalidEncoding"));

    const Signed s;
    // Carries two faults on purpose, a foreign key id and an unknown algorithm; the expected line
    // tells which is found first.
    SignatureParts unknown = sign_minisign(s.other, bytes_of(kPayload), kComment);
    unknown.algorithm = {'E', 'E'};
    fails("signature_text_before_key_id",
          "An unknown algorithm under another key id: decoding refuses it before the key ids are compared.",
          {s.data, Signed::signature_file(unknown)}, {s.key_argument, in_dir("update.bin"), in_dir("update.bin.sig")},
          error("UnsupportedAlgorithm"));
}

void data_file_cases() {
    const Signed s;
    // Valid for update.bin and the key in use, so the data path is what goes wrong in the cases of
    // this lambda.
    const File signature = Signed::signature_file(s.good());
    const auto with_data_path = [&](std::string id, std::string description, std::vector<File> files,
                                    std::string path, std::string line) {
        // `files` is the lambda's own copy, so each case gets the signature after the files it
        // listed itself.
        files.push_back(signature);
        fails(std::move(id), std::move(description), std::move(files),
              {s.key_argument, std::move(path), in_dir(signature.name)}, std::move(line));
    };
    with_data_path("data_file_directory", "The data file is a directory.", {directory("update.d")}, in_dir("update.d"),
                   kIsADirectory);
    on_windows(kPermissionDenied);
    with_data_path("data_file_missing", "The data file does not exist.", {}, in_dir("missing.bin"), kNotFound);
    with_data_path("data_file_empty_path", "The data file path is the empty text.", {}, "", kNotFound);

    // The signature is by the other key, which would give UnexpectedKeyId. The data file is opened
    // before the ids are compared, so NotFound wins.
    fails("data_file_before_key_id", "A signature under another key id, and a missing data file.",
          {Signed::signature_file(sign_minisign(s.other, bytes_of(kPayload), kComment))},
          {s.key_argument, in_dir("missing.bin"), in_dir("update.bin.sig")}, kNotFound);
    // Opening the data file also comes before the signature text is decoded, so the single line is
    // not noticed.
    fails("data_file_before_one_line_signature_text", "A signature text of one line, and a missing data file.",
          {kOneLineSignatureFile}, {kZeroKey, in_dir("missing"), in_dir("one-line.sig")}, kNotFound);
    // "RUQ=" decodes to the two bytes "ED", an algorithm with no key id or signature after it. It
    // would fail to decode if the run got that far.
    fails("data_file_before_short_signature_text", "A signature text of two short lines, and a missing data file.",
          {{"short.sig", base64("untrusted comment\nRUQ=\n")}},
          {s.key_argument, in_dir("missing.bin"), in_dir("short.sig")}, kNotFound);
    // update.bin does exist, so an implementation that trimmed paths as it trims the key would
    // open it and print InvalidSignature on Linux.
    fails("data_file_blank_after_path", "A blank at the end of a path names another file.",
          {kTheUpdate, kZeroSignatureFile}, {kZeroKey, in_dir("update.bin "), in_dir("zero.sig")}, kNotFound);
    // Windows drops blanks and dots at the end of a name (not of a path that
    // begins with \\?\): the path names update.bin, which the zero
    // signature does not verify.
    on_windows(error("InvalidSignature"));
}

void verification_cases() {
    const Signed s;
    // Keeps the key and the data fixed and varies the signature parts, so a failure comes from the
    // signature.
    const auto with_signature = [&](std::string id, std::string description, const SignatureParts& parts,
                                    std::string line) {
        fails(std::move(id), std::move(description), {s.data, Signed::signature_file(parts)},
              {s.key_argument, in_dir("update.bin"), in_dir("update.bin.sig")}, std::move(line));
    };

    fails("verify_zero_signatures", "Every input well formed; the signatures are zeros and do not verify.",
          {kTheUpdate, kZeroSignatureFile}, {kZeroKey, in_dir("update.bin"), in_dir("zero.sig")},
          error("InvalidSignature"));
    // "u" is 75 and "U" is 55 in hex, one bit apart. The s suffix is needed here as well, or the
    // content would end at the zero byte and be a shorter file.
    fails("verify_data_changed", "One bit of the data file changed.",
          {{"update.bin", "Update payload \x00\xff bytes as they are\n"s}, Signed::signature_file(s.good())},
          {s.key_argument, in_dir("update.bin"), in_dir("update.bin.sig")}, error("InvalidSignature"));
    SignatureParts changed_comment = s.good();
    // The last letter "d" (64) becomes "e" (65). The signature over the data still holds, because
    // the comment is covered by the global signature alone.
    changed_comment.trusted_comment.back() ^= 1;
    with_signature("verify_trusted_comment_changed", "One bit of the trusted comment changed.", changed_comment,
                   error("InvalidSignature"));
    SignatureParts global_zero = s.good();
    // Shows that a valid signature over the data is not enough: the global signature has to hold
    // as well.
    global_zero.global_signature = {};
    with_signature("verify_global_signature_zero", "The signature holds; the global signature is zeros.", global_zero,
                   error("InvalidSignature"));
    // The counterpart: the global signature covers this signature and comment and so holds, while
    // the signature itself belongs to other bytes.
    with_signature("verify_signature_of_other_data",
                   "The global signature holds; the signature is over other data.",
                   sign_minisign(s.key, bytes_of("other data"), kComment), error("InvalidSignature"));
    SignatureParts neither = s.good();
    // The global signature covers the signature's bytes too, so one changed bit breaks both.
    neither.signature[0] ^= 1;
    with_signature("verify_neither_holds", "One bit of the signature changed: neither signature holds.", neither,
                   error("InvalidSignature"));
    // The byte left out is the final line feed, so this also catches an implementation that
    // ignores line ends at the end of the data.
    fails("verify_data_cut_short", "The data file without its last byte.",
          {{"update.bin", kPayload.substr(0, kPayload.size() - 1)}, Signed::signature_file(s.good())},
          {s.key_argument, in_dir("update.bin"), in_dir("update.bin.sig")}, error("InvalidSignature"));
    SignatureParts swapped = s.good();
    std::swap(swapped.signature, swapped.global_signature);
    with_signature("verify_signatures_swapped", "The signature and the global signature swapped.", swapped,
                   error("InvalidSignature"));
    // The signature is genuine but carries another key id. The ids are compared before any
    // verification, so the line is not InvalidSignature.
    with_signature("verify_other_key_id", "A valid signature by another key.",
                   sign_minisign(s.other, bytes_of(kPayload), kComment), error("UnexpectedKeyId"));
    // Two reasons to refuse at once, the key id and the legacy algorithm. The case after it has
    // the algorithm alone and gives UnexpectedAlgorithm.
    with_signature("verify_other_key_id_legacy", "A legacy signature by another key: the key id is compared first.",
                   sign_minisign(s.other, bytes_of(kPayload), kComment, false), error("UnexpectedKeyId"));
    with_signature("verify_legacy_signature", "A valid legacy signature of the data itself is refused.",
                   sign_minisign(s.key, bytes_of(kPayload), kComment, false), error("UnexpectedAlgorithm"));
}

// As `base64` writes without -w0: `eol` after every 76 symbols (a line feed;
// a carriage return and a line feed once a Windows tool has had the file).
std::string wrapped_at_76(std::string_view text, std::string_view eol = "\n") {
    std::string lines;
    // The last line gets `eol` as well, even when it is shorter: 200 symbols become lines of 76,
    // 76 and 48. An empty text gives no line at all.
    for (std::size_t at = 0; at < text.size(); at += 76) {
        lines += text.substr(at, 76);
        lines += eol;
    }
    return lines;
}

// Right for ASCII only, which Base64 text is: "A" becomes 41 00. No byte-order mark is added; the
// case that needs one puts it in front.
std::string utf16le(std::string_view text) {
    std::string wide;
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// The common mistakes that the README and the manual list, each one change
// away from a valid run of a binary artifact.
void mistake_cases() {
    const Signed s;
    const std::string minisig = signature_text(s.good());
    const std::string wrapped = base64(minisig);
    const std::string public_key_text = key_text(s.key.key_parts(), "\n", "untrusted comment: minisign public key 1111111111111111");
    // The key and data file are right, and the signature file's content is the mistake.
    const auto with_signature_content = [&](std::string id, std::string description, std::string content,
                                            std::string line) {
        fails(std::move(id), std::move(description), {s.data, {"update.bin.sig", std::move(content)}},
              {s.key_argument, in_dir("update.bin"), in_dir("update.bin.sig")}, std::move(line));
    };
    // The mirror image: both files are right, and the key argument is the mistake.
    const auto with_key = [&](std::string id, std::string description, std::string key, std::string line) {
        fails(std::move(id), std::move(description), {s.data, Signed::signature_file(s.good())},
              {std::move(key), in_dir("update.bin"), in_dir("update.bin.sig")}, std::move(line));
    };
    // The final line feed is trimmed, which leaves 140 bytes, a multiple of four. The faulty byte
    // reported is therefore the first one, "<", byte 60.
    const std::string html =
        "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>\n"
        "<body><h1>Not Found</h1><p>The requested URL was not found</p></body></html>\n";
    const std::string not_utf8 = error(R"(Custom { kind: InvalidData, message: "stream did not contain valid UTF-8" })");

    with_signature_content("mistake_minisig_as_signature", "The .minisig text itself as SIG, not its Base64 wrap.",
                           minisig, error("InvalidByte(9, 32)"));
    with_key("mistake_public_key_text_as_key", "The text of minisign.pub itself as KEY.", public_key_text,
             error("InvalidByte(9, 32)"));
    // The line feed after the last line is trimmed, so the first one inside, at offset 76, is what
    // gets reported.
    with_signature_content("mistake_signature_wrapped_at_76", "SIG wrapped by base64 without -w0.",
                           wrapped_at_76(wrapped), error("InvalidByte(76, 10)"));
    with_key("mistake_key_wrapped_at_76", "KEY wrapped by base64 without -w0.", wrapped_at_76(base64(public_key_text)),
             error("InvalidByte(76, 10)"));
    // The carriage return, 13, comes before the line feed, so it is the byte reported at the same
    // offset 76.
    with_signature_content("mistake_signature_wrapped_at_76_crlf", "SIG wrapped at 76 columns with CRLF line ends.",
                           wrapped_at_76(wrapped, "\r\n"), error("InvalidByte(76, 13)"));
    with_key("mistake_key_wrapped_at_76_crlf", "KEY wrapped at 76 columns with CRLF line ends.",
             wrapped_at_76(base64(public_key_text), "\r\n"), error("InvalidByte(76, 13)"));
    // A path's first byte that is no Base64 symbol, as a rule its dot, is
    // where the key argument fails: the offset is the path's own.
    with_key("mistake_key_path_as_key", "The key file's path as KEY, not its content.", "update.pub",
             error("InvalidByte(6, 46)"));
    // "/etc/upverify/" has 14 bytes and "update" has 6, which puts the dot, byte 46, at offset 20.
    with_key("mistake_key_path_in_etc_as_key", "A longer key file's path as KEY: the offset is that of its dot.",
             "/etc/upverify/update.pub", error("InvalidByte(20, 46)"));
    // Without a dot, a path is all Base64 symbols (letters and "/"): its
    // length decides the line.
    with_key("mistake_key_path_without_dot_one_more", "A key file's path without a dot, 17 bytes long, as KEY.",
             "/etc/upverify/key", error("InvalidLength(17)"));
    // 11 is two groups and three symbols, which would need one "=" to be complete.
    with_key("mistake_key_path_without_dot_three_more", "A key file's path without a dot, 11 bytes long, as KEY.",
             "keys/update", error("InvalidPadding"));
    // "/" is 63 and "e" is 30, so the first decoded byte is FD, which cannot begin a UTF-8
    // sequence. The fault line is computed from the decoded bytes.
    with_key("mistake_key_path_without_dot_multiple_of_four",
             "A key file's path without a dot, 16 bytes long, as KEY: it decodes to bytes that are no text.",
             "/etc/upverify/pk", utf8_fault_line_of(from_base64("/etc/upverify/pk")));
    // Builds the binary key by hand: 2 bytes of algorithm, 8 of key id and 32 of public key. These
    // 42 bytes are 56 Base64 symbols without padding, so the bare line decodes and fails only as
    // text.
    std::string bare_key_bytes = "Ed";
    bare_key_bytes.append(s.key.key_id.begin(), s.key.key_id.end());
    bare_key_bytes.append(s.key.public_key.begin(), s.key.public_key.end());
    with_key("mistake_bare_key_line_as_key", "The bare key line (RW...) as KEY: it decodes to the binary key.",
             key_line(s.key.key_parts()), utf8_fault_line_of(bare_key_bytes));
    // The secret key's line begins "RW" too, and is no key line of 56
    // symbols: refused where the key line is decoded, after the signature
    // file has been read.
    with_key("mistake_secret_key_as_key", "The secret key file (minisign.key) wrapped as KEY, not the public key.",
             base64(secret_key_text(s.key)), error("InvalidEncoding"));
    // One decoding gives the Base64 text of the key and not the key text. That is valid UTF-8, so
    // the search for a key line is what fails.
    with_key("mistake_key_wrapped_twice",
             "KEY wrapped twice: it decodes to the key argument, a text without a line that begins RW.",
             base64(s.key_argument), message("configured updater public key is invalid"));
    with_signature_content("mistake_signature_byte_order_mark", "SIG with a UTF-8 byte-order mark.",
                           "\xef\xbb\xbf" + wrapped + "\n", error("InvalidByte(0, 239)"));
    with_key("mistake_key_byte_order_mark", "KEY with a UTF-8 byte-order mark.", "\xef\xbb\xbf" + s.key_argument,
             error("InvalidByte(0, 239)"));
    // Zero bytes are valid UTF-8, so reading succeeds, and Base64 stops at the zero that follows
    // the first symbol. Such content may go in a file but not in an argument, where json refuses
    // it.
    with_signature_content("mistake_signature_utf16", "SIG in UTF-16 without a byte-order mark.",
                           utf16le(wrapped + "\n"), error("InvalidByte(1, 0)"));
    // FF FE at the start is not UTF-8, so the same content now fails on reading, one step earlier.
    with_signature_content("mistake_signature_utf16_byte_order_mark", "SIG in UTF-16 with its byte-order mark.",
                           "\xff\xfe" + utf16le(wrapped + "\n"), not_utf8);
    with_signature_content("mistake_signature_html_page", "An HTML error page saved as SIG.", html,
                           error("InvalidByte(0, 60)"));
    // One added dot makes the trimmed page 141 bytes long, one more than 35 groups of four.
    const std::string odd_page = html.substr(0, html.find("</p>")) + ".</p></body></html>\n";
    // At such a length a last byte that is no symbol is reported ahead of the "<" at offset 0. The
    // page still ends in a line feed, so its last byte after trimming, ">" (62), is at size() - 2.
    with_signature_content("mistake_signature_html_page_odd_length",
                           "An HTML page one more than a multiple of four long: reported at its last byte.", odd_page,
                           error("InvalidByte(" + std::to_string(odd_page.size() - 2) + ", 62)"));
    with_signature_content("mistake_signature_empty", "An empty SIG.", "", error("InvalidEncoding"));
    // 100 symbols are 25 whole groups and decode to 75 bytes without a fault. Only the signature
    // text, cut off by then, is found to be incomplete.
    with_signature_content("mistake_signature_cut_after_groups", "SIG cut off after 25 whole groups.",
                           wrapped.substr(0, 100), error("InvalidEncoding"));
    // The next three cuts leave 1, 2 and 3 symbols over: the first can never be completed, the
    // other two merely lack padding.
    with_signature_content("mistake_signature_cut_one_after_groups", "SIG cut off one symbol after whole groups.",
                           wrapped.substr(0, 101), error("InvalidLength(101)"));
    with_signature_content("mistake_signature_cut_two_after_groups", "SIG cut off two symbols after whole groups.",
                           wrapped.substr(0, 102), error("InvalidPadding"));
    with_signature_content("mistake_signature_cut_three_after_groups", "SIG cut off three symbols after whole groups.",
                           wrapped.substr(0, 103) + "\n", error("InvalidPadding"));
    // The payload's FF byte makes the artifact unreadable as text. An artifact that is valid UTF-8
    // would get past this step and fail on a later one.
    fails("mistake_file_and_signature_swapped", "FILE and SIG swapped: the artifact read as the signature file.",
          {s.data, Signed::signature_file(s.good())}, {s.key_argument, in_dir("update.bin.sig"), in_dir("update.bin")},
          not_utf8);
    // "-" is a path like any other, relative to the directory the command
    // runs in, where no file of that name is.
    fails("mistake_signature_hyphen", "SIG given as - for standard input: it names a file called -.", {s.data},
          {s.key_argument, in_dir("update.bin"), "-"}, kNotFound);
}

void valid_cases() {
    const Signed s;
    // For the cases whose signature file has the usual name; the others name their own file and
    // list their arguments in full.
    const std::vector<std::string> arguments = {s.key_argument, in_dir("update.bin"), in_dir("update.bin.sig")};
    passes("valid", "A valid prehashed signature: silent success.", {s.data, Signed::signature_file(s.good())},
           arguments);
    passes("valid_crlf_signature_text", "A signature text with CRLF line endings.",
           {s.data, Signed::signature_file(s.good(), "\r\n")}, arguments);
    // Combines the tolerated variations in one run: CRLF inside the key text, and blanks, a tab
    // and line ends around both Base64 texts.
    passes("valid_white_space_around_envelopes",
           "A CRLF key text, and white space around the key argument and the signature file's Base64.",
           {s.data, {"spaced.sig", "\r\n\t" + base64(signature_text(s.good())) + "\r\n\r\n"}},
           {"\n " + base64(key_text(s.key.key_parts(), "\r\n")) + " \n", in_dir("update.bin"), in_dir("spaced.sig")});
    // The extra text is inside the Base64, after the four lines that count. The empty line among
    // it must not matter either.
    passes("valid_fifth_line_ignored", "A fifth line and anything after it are ignored.",
           {s.data, {"five.sig", base64(signature_text(s.good()) + "anything\n\nelse")}},
           {s.key_argument, in_dir("update.bin"), in_dir("five.sig")});
    // The empty string is present content and makes an empty file, not a directory. The signature
    // is made over no bytes.
    passes("valid_empty_data_file", "An empty data file.",
           {{"empty.bin", ""}, {"empty.sig", base64(signature_text(sign_minisign(s.key, {}, kComment)))}},
           {s.key_argument, in_dir("empty.bin"), in_dir("empty.sig")});
    // Nothing follows the prefix, so its final blank is the end of the line; an implementation
    // that trims that line would no longer see the whole prefix.
    passes("valid_empty_trusted_comment", "A trusted comment that is the prefix alone.",
           {s.data, Signed::signature_file(sign_minisign(s.key, bytes_of(kPayload), "trusted comment: "))}, arguments);
}

// ---- UTF-8 faults -------------------------------------------------------------------

// Where strict UTF-8 first fails in `bytes`: the length of the valid prefix,
// and how many bytes from there form the faulty sequence (none when the bytes
// end inside a sequence that was right so far).
std::pair<std::size_t, std::optional<unsigned>> first_fault(std::string_view bytes) {
    // Moves from one sequence to the next, so `i` is at a lead byte each time and equals the
    // length of the valid prefix.
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        const std::size_t length = utf8_sequence_length(lead);
        // The byte cannot begin a sequence, so it is the whole fault by itself.
        if (length == 0) return {i, 1};
        // The second byte's range narrows after E0, ED, F0 and F4.
        const std::uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        // The narrowed ranges shut out overlong forms (E0, F0), surrogates (ED) and values above
        // 10FFFF (F4).
        const std::uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        for (std::size_t k = 1; k < length; ++k) {
            // Checked before the next byte is read, which would be past the end. E2 82 at the end
            // of the text gives no length, since a further byte could still complete it.
            if (i + k == bytes.size()) return {i, std::nullopt};
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            // `k` bytes were right up to here, counting the lead, and they form the faulty
            // sequence. E2 82 28 fails at k = 2 and gives 2; C3 28 gives 1.
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {i, static_cast<unsigned>(k)};
        }
        i += length;
    }
    // Reached when the bytes are valid after all, or empty. The generator then stops, so a case
    // cannot be written with a fault its input does not have.
    throw std::runtime_error("first_fault: the bytes are UTF-8");
}

std::string utf8_fault_line_of(std::string_view bytes) {
    const auto [valid_up_to, error_len] = first_fault(bytes);
    return utf8_fault_line(bytes, valid_up_to, error_len);
}

// ---- JSON -------------------------------------------------------------------------

std::string argument_value(std::string_view argument) {
    // An argument that is not text is written as Base64 and taken by the runner as it is, so {dir}
    // is replaced in the text form alone.
    return is_json_text(argument) ? json_string(argument) : json_base64(argument);
}

std::string file_value(const File& file) {
    return file.content ? json_content(*file.content) : "{\"directory\": true}";
}

// Written into the output for those who run the cases, so it has to agree with the forms that
// argument_value, file_value and json produce.
constexpr const char* kDescription =
    "Cases for the command upverify KEY FILE SIG. For each case: make an empty directory, create the files in it "
    "(text: the UTF-8 bytes of the string; base64: the decoded bytes; directory: an empty directory), run the "
    "command with the arguments after the program name (a string: its UTF-8 bytes with every {dir} replaced by the "
    "directory's absolute path; base64: the decoded bytes, as they are), and compare: the exit status, everything "
    "written to standard error with stderr byte for byte, and standard output, which must stay empty. Os lines "
    "carry Linux error numbers and the GNU C library's messages. A failing case's class says what a caller does "
    "about its line: refused (the signature was checked and does not hold: stop and find out why), bad_input (an "
    "input was there but what it holds is wrong: fix the inputs) or unavailable (the data could not be checked at "
    "all: retry, or fix the environment); every library entry point gives it. A case that fails otherwise on "
    "Windows gives its line there as windows.stderr, and that line's class as windows.class (the exit status is "
    "the same): the C runtime's error numbers and messages, and Windows' rules for names.";

// Builds the whole document in memory and checks the cases on the way, so a bad table throws
// before main opens the output file.
std::string json() {
    std::string out = "{\n  \"format\": \"upverify-cli-vectors/1\",\n  \"description\": " + json_string(kDescription) +
                      ",\n  \"cases\": [";
    std::set<std::string> ids;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // An id names one case to whoever runs the file, so a repeated one, easily made by copying
        // a case, is an error.
        if (!ids.insert(c.id).second) throw std::runtime_error("id repeated: " + c.id);
        // Separators go in front of each item but the first, so there is no comma after the last
        // one. The loops below do the same.
        out += i == 0 ? "\n" : ",\n";
        out += "    {\n      \"id\": " + json_string(c.id) + ",\n      \"description\": " + json_string(c.description) +
               ",\n      \"files\": {";
        for (std::size_t f = 0; f < c.files.size(); ++f) {
            out += f == 0 ? "\n" : ",\n";
            out += "        " + json_string(c.files[f].name) + ": " + file_value(c.files[f]);
        }
        out += c.files.empty() ? "},\n" : "\n      },\n";
        out += "      \"arguments\": [";
        for (std::size_t a = 0; a < c.arguments.size(); ++a) {
            // Program arguments end at their first zero byte, so a command could not be given this
            // one in full.
            if (c.arguments[a].find('\0') != std::string::npos) {
                throw std::runtime_error(c.id + ": a zero byte in an argument");
            }
            out += a == 0 ? "\n" : ",\n";
            out += "        " + argument_value(c.arguments[a]);
        }
        out += c.arguments.empty() ? "],\n" : "\n      ],\n";
        out += "      \"exit_status\": " + std::to_string(c.exit_status) + ",\n      \"stderr\": " +
               json_string(c.standard_error);
        // Left out for passing cases, so the member is present exactly when the run is to fail.
        if (!c.failure_class.empty()) out += ",\n      \"class\": " + json_string(c.failure_class);
        if (c.windows_standard_error) {
            // The class is worked out anew from the Windows line, since it can differ: a blank at
            // the end of the data path is unavailable on Linux and refused on Windows.
            out += ",\n      \"windows\": {\n        \"stderr\": " + json_string(*c.windows_standard_error) +
                   ",\n        \"class\": " + json_string(class_of(*c.windows_standard_error)) + "\n      }";
        }
        out += "\n    }";
    }
    return out + "\n  ]\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cli_vectors FILE\n");
        // Wrong usage returns 2, while a failure to build or write the file returns 1.
        return 2;
    }
    try {
        // These calls set the order in the file. The cases themselves fix the command's order:
        // argument count, key text, signature file and its Base64, key line, data file, signature
        // text, key id, algorithm, signatures.
        argument_cases();
        key_argument_cases();
        signature_file_cases();
        data_file_cases();
        verification_cases();
        mistake_cases();
        valid_cases();
        // Built before the file is opened, because opening truncates it: if a check throws, an
        // existing file keeps its content.
        const std::string text = json();
        // Binary mode keeps line feeds as they are on Windows, so the file has the same bytes on
        // each platform.
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "make_cli_vectors: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        // Repeated ids, zero bytes in arguments and bytes without the expected UTF-8 fault arrive
        // here, with a message that names the problem.
        std::fprintf(stderr, "make_cli_vectors: %s\n", e.what());
        return 1;
    }
    return 0;
}
