// SPDX-License-Identifier: ISC
// The tables that lead a user from a failure line to what to do, read from
// the documents so that none can drift from what the command writes:
// - the common mistakes of docs/failures.md and docs/upverify.1: the cases of
//   tests/vectors/cli.json that make each mistake the tables name give the
//   line the tables show (every entry point runs those cases), and both
//   documents' lines must be this file's, row by row;
// - the README's classes of failure (its table under "## The failure line"):
//   each line the command can write is under the class the library gives its
//   failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/vectors.hpp"
#include "upverify/failure.hpp"

namespace upverify::test {
namespace {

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

// The first column of every row of docs/failures.md's table under "## Common
// mistakes": the text between its first pair of backquotes.
std::vector<std::string> failures_table_lines() {
    std::vector<std::string> found;
    bool inside = false;
    for (const std::string& line : lines_of(read_source_file("docs/failures.md"))) {
        if (line.starts_with("## ")) inside = line == "## Common mistakes";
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

// The cases of tests/vectors/cli.json by id.
std::map<std::string, CliCase> cases_by_id() {
    std::map<std::string, CliCase> cases;
    for (CliCase& c : load_cli_cases()) cases.emplace(c.id, std::move(c));
    return cases;
}

TEST(CommonMistakes, EachRowsCasesGiveItsLineAndTheTablesShowEveryRow) {
    // Each row of the tables, as they show its line, and the cases of the
    // command's table that make its mistakes (every entry point runs them;
    // here only their lines are matched against the row).
    struct Row {
        std::string line;
        std::vector<std::string> cases;
    };
    const std::string not_utf8 = R"(Error: Custom { kind: InvalidData, message: "stream did not contain valid UTF-8" })";
    const std::vector<Row> rows = {
        {"Error: InvalidByte(9, 32)", {"mistake_minisig_as_signature", "mistake_public_key_text_as_key"}},
        {"Error: InvalidByte(76, 10)", {"mistake_signature_wrapped_at_76", "mistake_key_wrapped_at_76"}},
        {"Error: InvalidByte(76, 13)", {"mistake_signature_wrapped_at_76_crlf", "mistake_key_wrapped_at_76_crlf"}},
        {"Error: InvalidByte(..., 46)", {"mistake_key_path_as_key", "mistake_key_path_in_etc_as_key"}},
        {"Error: Utf8DecodeError { bytes: [69, 100, ...], valid_up_to: ..., error_len: ... }",
         {"mistake_bare_key_line_as_key"}},
        {"Error: Utf8DecodeError { bytes: [...], valid_up_to: ..., error_len: ... }",
         {"mistake_key_path_without_dot_multiple_of_four"}},
        {"Error: InvalidEncoding", {"mistake_secret_key_as_key"}},
        {"Error: \"configured updater public key is invalid\"", {"mistake_key_wrapped_twice"}},
        {"Error: InvalidByte(0, 239)", {"mistake_signature_byte_order_mark", "mistake_key_byte_order_mark"}},
        {"Error: InvalidByte(1, 0)", {"mistake_signature_utf16"}},
        {not_utf8, {"mistake_signature_utf16_byte_order_mark"}},
        {"Error: InvalidByte(0, 60)", {"mistake_signature_html_page"}},
        {"Error: InvalidEncoding", {"mistake_signature_empty", "mistake_signature_cut_after_groups"}},
        {"Error: InvalidLength(...)",
         {"mistake_signature_cut_one_after_groups", "mistake_key_path_without_dot_one_more"}},
        {"Error: InvalidPadding",
         {"mistake_signature_cut_two_after_groups", "mistake_signature_cut_three_after_groups",
          "mistake_key_path_without_dot_three_more"}},
        {"Error: \"missing file\"", {"arguments_option_like_key_only"}},
        {"Error: UnexpectedAlgorithm", {"verify_legacy_signature"}},
        {"Error: UnexpectedKeyId", {"verify_other_key_id"}},
        {not_utf8, {"mistake_file_and_signature_swapped"}},
        {R"(Error: Os { code: 2, kind: NotFound, message: "No such file or directory" })",
         {"data_file_missing", "signature_file_missing"}},
        {R"(Error: Os { code: 2, kind: NotFound, message: "No such file or directory" })", {"mistake_signature_hyphen"}},
    };

    const std::map<std::string, CliCase> cases = cases_by_id();
    std::vector<std::string> lines;
    for (const Row& row : rows) {
        lines.push_back(row.line);
        for (const std::string& id : row.cases) {
            SCOPED_TRACE(id);
            const auto found = cases.find(id);
            ASSERT_NE(found, cases.end()) << "no such case in tests/vectors/cli.json";
            const std::string& err = found->second.standard_error;
            EXPECT_TRUE(err.ends_with("\n") && shows(row.line, std::string_view(err).substr(0, err.size() - 1)))
                << "  the tables show: " << row.line << "\n  upverify writes: " << err;
        }
    }
    EXPECT_EQ(failures_table_lines(), lines) << "docs/failures.md, \"## Common mistakes\", first column";
    EXPECT_EQ(manual_table_lines(), lines) << "docs/upverify.1, COMMON MISTAKES";

    // The note under the tables: a page one more than a multiple of four
    // long is reported at its last byte, the final ">".
    EXPECT_EQ(cases.at("mistake_signature_html_page_odd_length").standard_error, "Error: InvalidByte(140, 62)\n");
}

TEST(CommonMistakes, ASecretKeyMadeByTheSigningToolGivesTheCasesLine) {
    // The case's secret key text is made by the tests' signer in the layout
    // `minisign -G -W` writes; a secret key that the tool itself makes now
    // has the same first line and a key line as long, which begins with the
    // same algorithms, and the command refuses it with the case's line.
    UPVERIFY_SKIP_UNDER_EMULATOR("it runs minisign, this machine's own tool");
    if (std::string_view(UPVERIFY_TEST_PLATFORM) == "windows") {
        GTEST_SKIP() << "it runs minisign, this machine's own tool, through a POSIX shell";
    }
    if (std::system("command -v minisign > /dev/null 2>&1") != 0) GTEST_SKIP() << "minisign is not installed";
    const TempDir dir;
    ASSERT_EQ(std::system(("cd '" + dir.path() + "' && minisign -G -W -p k.pub -s k.key > /dev/null").c_str()), 0);
    const std::vector<std::string> tool = lines_of(read_whole(dir.path() + "/k.key"));
    const CliCase ours = cases_by_id().at("mistake_secret_key_as_key");
    const std::vector<std::string> made = lines_of(from_base64(ours.arguments.at(0).value));
    ASSERT_EQ(tool.size(), 2u);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], tool[0]);
    EXPECT_EQ(made[1].size(), tool[1].size());
    EXPECT_EQ(made[1].substr(0, 8), tool[1].substr(0, 8));  // "Ed", no key derivation, "B2"

    const std::string examples = UPVERIFY_EXAMPLES_DIR;
    const Outcome o = run_upverify({base64(read_whole(dir.path() + "/k.key")), examples + "/update.bin",
                                    examples + "/update.bin.sig"});
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.err, ours.standard_error);
    EXPECT_EQ(o.out, "");
}

// ---- The classes of failure ------------------------------------------------

// A row of the README's table under "## The failure line": the class in its
// first column, and the lines between backquotes in its second.
struct ClassRow {
    std::string class_name;
    std::vector<std::string> lines;
};

std::vector<std::string> quoted_spans(std::string_view cell) {
    std::vector<std::string> spans;
    for (std::size_t open = cell.find('`'); open != std::string_view::npos; open = cell.find('`', open)) {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string_view::npos) break;
        spans.emplace_back(cell.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return spans;
}

std::vector<ClassRow> readme_class_rows() {
    std::vector<ClassRow> rows;
    bool inside = false;
    for (const std::string& line : lines_of(read_source_file("README.md"))) {
        if (line.starts_with("## ")) inside = line == "## The failure line";
        if (!inside || !line.starts_with("| ")) continue;
        const std::size_t first = line.find(" | ", 2);
        const std::size_t second = line.find(" | ", first + 3);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string class_name = line.substr(2, first - 2);
        if (class_name == "Class") continue;  // the header
        rows.push_back({class_name, quoted_spans(std::string_view(line).substr(first + 3, second - first - 3))});
    }
    return rows;
}

// The README's name of a class, and the one cli.json gives a case.
const char* readme_name(FailureClass of) {
    switch (of) {
        case FailureClass::Refused: return "refused";
        case FailureClass::BadInput: return "bad input";
        case FailureClass::Unavailable: break;
    }
    return "unavailable";
}

std::string readme_name(std::string_view case_class) {
    return case_class == "bad_input" ? "bad input" : std::string(case_class);
}

// The classes of the rows whose lines show `line` (each "..." standing for
// any text), one for each line that does.
std::vector<std::string> classes_showing(const std::vector<ClassRow>& rows, std::string_view line,
                                         std::map<std::string, int>& shown) {
    std::vector<std::string> found;
    for (const ClassRow& row : rows) {
        for (const std::string& pattern : row.lines) {
            if (!shows(pattern, line)) continue;
            found.push_back(row.class_name);
            ++shown[pattern];
        }
    }
    return found;
}

// Every failure the command can end with: each fixed message of a run, each
// form of the envelope's and the file's failures (a file error for every
// error number there is) and each Minisign failure.
std::vector<Failure> failures_of_the_command() {
    std::vector<Failure> failures = {
        Message{Message::Id::MissingPublicKey},
        Message{Message::Id::MissingFile},
        Message{Message::Id::MissingSignature},
        Message{Message::Id::TooManyArguments},
        Message{Message::Id::InvalidPublicKey},
        Base64Error{InvalidByte{0, 61}},
        Base64Error{InvalidLength{5}},
        Base64Error{InvalidLastSymbol{1, 82}},
        Base64Error{InvalidPadding{}},
        Utf8DecodeError{{97, 195}, 1, std::nullopt},
        FileError{FileError::KindAndMessage{ErrorKind::InvalidData, "stream did not contain valid UTF-8"}},
        FileError{FileError::KindOnly{ErrorKind::OutOfMemory}},
        MinisignError::InvalidEncoding,
        MinisignError::UnsupportedAlgorithm,
        MinisignError::UnexpectedKeyId,
        MinisignError::UnexpectedAlgorithm,
        MinisignError::InvalidSignature,
    };
    for (std::int32_t code = 1; code <= 133; ++code) failures.push_back(FileError{FileError::Os{code}});
    return failures;
}

TEST(FailureClasses, EveryLineOfTheCommandIsUnderItsClassInTheReadme) {
    const std::vector<ClassRow> rows = readme_class_rows();
    ASSERT_EQ(rows.size(), 3u) << "README.md, \"## The failure line\": a row for each class";
    std::map<std::string, int> shown;

    // Each failure, rendered as the command writes it, is shown by exactly
    // one line of the table, in the row of the class the library gives it.
    for (const Failure& failure : failures_of_the_command()) {
        const std::string line = "Error: " + render_failure(failure);
        EXPECT_EQ(classes_showing(rows, line, shown), std::vector<std::string>{readme_name(failure_class(failure))})
            << line;
    }
    // So is each line of the command's cases, under the class the case gives
    // it (which every entry point checks is the library's).
    for (const CliCase& c : load_cli_cases()) {
        if (c.exit_status == 0) continue;
        SCOPED_TRACE(c.id);
        const std::string line = c.standard_error.substr(0, c.standard_error.size() - 1);
        EXPECT_EQ(classes_showing(rows, line, shown), std::vector<std::string>{readme_name(c.failure_class)}) << line;
    }
    // Each line of docs/failures.md's "## Every failure line" is in the table too.
    bool in_list = false;
    bool in_block = false;
    for (const std::string& line : lines_of(read_source_file("docs/failures.md"))) {
        if (line.starts_with("## ")) in_list = line == "## Every failure line";
        if (in_list && line.starts_with("```")) in_block = !in_block;
        if (in_list && in_block && line.starts_with("Error: ")) {
            EXPECT_EQ(classes_showing(rows, line, shown).size(), 1u) << "\"## Every failure line\": " << line;
        }
    }
    // And the table shows nothing the command does not write.
    for (const ClassRow& row : rows) {
        for (const std::string& pattern : row.lines) EXPECT_GT(shown[pattern], 0) << row.class_name << ": " << pattern;
    }
}

TEST(CommonMistakesTables, TheWildcardStandsForAnyText) {
    EXPECT_TRUE(shows("Error: InvalidLength(...)", "Error: InvalidLength(101)"));
    EXPECT_TRUE(shows("a ... b ... c", "a 1 b 2 b 3 c"));
    EXPECT_FALSE(shows("Error: InvalidLength(...)", "Error: InvalidPadding"));
    EXPECT_FALSE(shows("Error: InvalidPadding", "Error: InvalidPadding!"));
}

}  // namespace
}  // namespace upverify::test
