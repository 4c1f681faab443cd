// SPDX-License-Identifier: ISC
// The common mistakes of README.md and docs/upverify.1: each input the tables
// name, made here, gives the line the tables show, through the binary. The
// tables' lines are read from both documents and must be this file's, row by
// row, so that neither can drift from what the command writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/signer.hpp"

namespace upverify::test {
namespace {

using namespace std::string_literals;

std::string read_source_file(const std::string& relative) {
    std::ifstream in(std::string(UPVERIFY_SOURCE_DIR) + "/" + relative, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + relative);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

// The first column of every row of the README's table under "### Common
// mistakes": the text between its first pair of backquotes.
std::vector<std::string> readme_table_lines() {
    std::vector<std::string> found;
    bool inside = false;
    for (const std::string& line : lines_of(read_source_file("README.md"))) {
        if (line.starts_with("### ")) inside = line == "### Common mistakes";
        if (!inside || !line.starts_with("| `Error: ")) continue;
        const std::size_t end = line.find('`', 3);
        found.push_back(line.substr(3, end - 3));
    }
    return found;
}

// The tag of every .TP entry in the manual's COMMON MISTAKES section, as it
// renders: the .B line after .TP with its escapes undone.
std::vector<std::string> manual_table_lines() {
    std::vector<std::string> found;
    bool inside = false;
    bool after_tp = false;
    for (const std::string& line : lines_of(read_source_file("docs/upverify.1"))) {
        if (line.starts_with(".SH ") || line.starts_with(".SS ")) inside = line == ".SH COMMON MISTAKES";
        if (inside && after_tp && line.starts_with(".B ")) {
            std::string text;
            for (std::size_t i = 3; i < line.size(); ++i) {
                if (line.compare(i, 4, "\\(dq") == 0) {
                    text += '"';
                    i += 3;
                } else if (line.compare(i, 2, "\\-") == 0) {
                    text += '-';
                    i += 1;
                } else if (line.compare(i, 2, "\\e") == 0) {
                    text += '\\';
                    i += 1;
                } else if (line.compare(i, 2, "\\&") == 0) {
                    i += 1;
                } else {
                    text += line[i];
                }
            }
            found.push_back(text);
        }
        after_tp = line == ".TP";
    }
    return found;
}

// Whether `actual` is `shown`, where each "..." in `shown` stands for any text.
bool shows(std::string_view shown, std::string_view actual) {
    const std::size_t gap = shown.find("...");
    if (gap == std::string_view::npos) return shown == actual;
    if (!actual.starts_with(shown.substr(0, gap))) return false;
    const std::string_view rest = shown.substr(gap + 3);
    for (std::size_t from = gap; from <= actual.size(); ++from) {
        if (shows(rest, actual.substr(from))) return true;
    }
    return false;
}

std::string utf16le(std::string_view text) {
    std::string wide;
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

class CommonMistakes : public ::testing::Test {
protected:
    TempDir dir;
    const TestKeyPair key = TestKeyPair::from_byte(0x5a);
    const TestKeyPair other = TestKeyPair::from_byte(0x3c);
    // A binary artifact: not UTF-8, as most updates are not.
    const std::string content = "\x7f" "ELF\x02\x01\x01\x00 update \xff\xfe\x00\x10 payload\n"s;
    const std::string data = dir.write("update.bin", content);
    const std::string key_text_ = key_text(key.key_parts(), "\n", "untrusted comment: minisign public key 5A5A5A5A5A5A5A5A");
    const std::string key_argument = base64(key_text_);
    const std::string minisig = signature_text(sign_minisign(key, bytes_of(content), "trusted comment: timestamp:1767052800\tfile:update.bin"));
    const std::string wrapped = base64(minisig);
    const std::string signature = dir.write("update.bin.sig", wrapped + "\n");

    std::string signature_file(std::string_view name, std::string_view text) const { return dir.write(name, text); }
};

// As `base64` writes without -w0: a line feed after every 76 symbols.
std::string wrap76(std::string_view text) {
    std::string lines;
    for (std::size_t at = 0; at < text.size(); at += 76) {
        lines += text.substr(at, 76);
        lines += '\n';
    }
    return lines;
}

TEST_F(CommonMistakes, EachInputGivesTheLineTheTablesShow) {
    struct Input {
        const char* what;
        std::vector<std::string> arguments;
    };
    struct Row {
        std::string line;  // as the tables show it
        std::vector<Input> inputs;
    };
    const std::string html =
        "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>\n"
        "<body><h1>Not Found</h1><p>The requested URL was not found</p></body></html>\n";
    const std::string utf16 = utf16le(wrapped + "\n");
    const std::string not_utf8 = R"(Error: Custom { kind: InvalidData, message: "stream did not contain valid UTF-8" })";
    const std::string cut = wrapped.substr(0, 100);  // 25 whole groups

    const std::vector<Row> rows = {
        {"Error: InvalidByte(9, 32)",
         {{"the .minisig text as SIG", {key_argument, data, signature_file("raw.minisig", minisig)}},
          {"the public key text as KEY", {key_text_, data, signature}}}},
        {"Error: InvalidByte(76, 10)",
         {{"SIG wrapped at 76 columns", {key_argument, data, signature_file("wrapped.sig", wrap76(wrapped))}},
          {"KEY wrapped at 76 columns", {wrap76(key_argument), data, signature}}}},
        {"Error: InvalidByte(6, 46)", {{"the key file's path as KEY", {"update.pub", data, signature}}}},
        {"Error: Utf8DecodeError { bytes: [69, 100, ...], valid_up_to: ..., error_len: ... }",
         {{"the bare key line as KEY", {key_line(key.key_parts()), data, signature}}}},
        {"Error: InvalidByte(0, 239)",
         {{"SIG with a byte-order mark", {key_argument, data, signature_file("bom.sig", "\xef\xbb\xbf" + wrapped + "\n")}},
          {"KEY with a byte-order mark", {"\xef\xbb\xbf" + key_argument, data, signature}}}},
        {"Error: InvalidByte(1, 0)",
         {{"SIG in UTF-16 without a byte-order mark", {key_argument, data, signature_file("utf16.sig", utf16)}}}},
        {not_utf8,
         {{"SIG in UTF-16 with its byte-order mark",
           {key_argument, data, signature_file("utf16-bom.sig", "\xff\xfe" + utf16)}}}},
        {"Error: InvalidByte(0, 60)", {{"an HTML page as SIG", {key_argument, data, signature_file("page.sig", html)}}}},
        {"Error: InvalidEncoding",
         {{"an empty SIG", {key_argument, data, signature_file("empty.sig", "")}},
          {"SIG cut off after whole groups", {key_argument, data, signature_file("cut100.sig", cut)}}}},
        {"Error: InvalidLength(...)",
         {{"SIG cut off one symbol after whole groups",
           {key_argument, data, signature_file("cut101.sig", wrapped.substr(0, 101))}}}},
        {"Error: InvalidPadding",
         {{"SIG cut off two symbols after whole groups",
           {key_argument, data, signature_file("cut102.sig", wrapped.substr(0, 102))}},
          {"SIG cut off three symbols after whole groups",
           {key_argument, data, signature_file("cut103.sig", wrapped.substr(0, 103) + "\n")}}}},
        {"Error: \"missing file\"", {{"--help", {"--help"}}}},
        {"Error: UnexpectedAlgorithm",
         {{"a legacy signature",
           {key_argument, data,
            signature_file("legacy.sig", base64(signature_text(sign_minisign(key, bytes_of(content), "trusted comment: legacy", false))))}}}},
        {"Error: UnexpectedKeyId",
         {{"a signature by another key",
           {key_argument, data,
            signature_file("other.sig", base64(signature_text(sign_minisign(other, bytes_of(content), "trusted comment: other"))))}}}},
        {not_utf8, {{"FILE and SIG swapped, a binary artifact", {key_argument, signature, data}}}},
        {R"(Error: Os { code: 2, kind: NotFound, message: "No such file or directory" })",
         {{"FILE does not exist", {key_argument, dir.path() + "/no-such.bin", signature}},
          {"SIG does not exist", {key_argument, data, dir.path() + "/no-such.sig"}}}},
    };

    // The unchanged inputs verify: each mistake is the one change.
    const Outcome valid = run_upverify({key_argument, data, signature});
    ASSERT_EQ(valid.exit_status, 0) << valid.err;

    std::vector<std::string> lines;
    for (const Row& row : rows) {
        lines.push_back(row.line);
        for (const Input& input : row.inputs) {
            SCOPED_TRACE(input.what);
            const Outcome o = run_upverify(input.arguments);
            EXPECT_EQ(o.signal, 0);
            EXPECT_EQ(o.exit_status, 1);
            EXPECT_TRUE(o.err.ends_with("\n") && shows(row.line, std::string_view(o.err).substr(0, o.err.size() - 1)))
                << "  the tables show: " << row.line << "\n  upverify writes: " << o.err;
            EXPECT_EQ(o.out, "");
        }
    }
    EXPECT_EQ(readme_table_lines(), lines) << "README.md, \"### Common mistakes\", first column";
    EXPECT_EQ(manual_table_lines(), lines) << "docs/upverify.1, COMMON MISTAKES";

    // The note under the tables: a page one more than a multiple of four
    // long (here 141 bytes) is reported at its last byte, the final ">".
    const std::string odd_page = html.substr(0, html.find("</p>")) + ".</p></body></html>\n";
    ASSERT_EQ(odd_page.size() - 1, 141u);
    const Outcome o = run_upverify({key_argument, data, signature_file("odd-page.sig", odd_page)});
    EXPECT_EQ(o.err, "Error: InvalidByte(140, 62)\n");
}

TEST(CommonMistakesTables, TheWildcardStandsForAnyText) {
    EXPECT_TRUE(shows("Error: InvalidLength(...)", "Error: InvalidLength(101)"));
    EXPECT_TRUE(shows("a ... b ... c", "a 1 b 2 b 3 c"));
    EXPECT_FALSE(shows("Error: InvalidLength(...)", "Error: InvalidPadding"));
    EXPECT_FALSE(shows("Error: InvalidPadding", "Error: InvalidPadding!"));
}

}  // namespace
}  // namespace upverify::test
