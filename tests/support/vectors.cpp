// SPDX-License-Identifier: ISC
#include "support/vectors.hpp"

#include "failure/utf8.hpp"
#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/process.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>

namespace upverify::test {

namespace {

// Turns the text of vector files into checked, typed cases, and compares a committed vector file
// with a generator's fresh output. The three JSON formats pass through one recursive-descent
// parser into a tree of JsonValue, from which the parse functions copy what they need; the
// speccheck text is split into lines instead. Each load function only joins read_vector_file to
// its parse function, so a test can hand the parse function any text. Errors from the code here
// end in fail, which throws, so a caller gets a complete list or none. Parsed results own their
// data and stay valid after the source text is gone.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// Gives the digit's value, 0 to 15, or -1 for any other character. Callers must test for a
// negative result before they shift or combine it.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---- JSON ---------------------------------------------------------------------

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Recursive-descent parser over one text. The parse functions share the cursor pos_: each starts
// at the first byte of its construct and leaves the cursor just past the last, so callers can go
// on from there. An error throws at once, and no partial value is returned.
class JsonParser {
public:
    // Keeps a view, not a copy: the text must outlive the parser. The values it returns hold
    // strings of their own.
    explicit JsonParser(std::string_view text) : text_(text) {}

    // To be called once per parser, since it starts wherever the cursor stands. The check after
    // the value is what refuses input such as "{} x", which parse_value alone would accept up to
    // the space.
    JsonValue document() {
        skip_white_space();
        JsonValue value = parse_value(0);
        skip_white_space();
        if (pos_ != text_.size()) error("text after the value");
        return value;
    }

private:
    // The outermost value has depth 0, so 65 arrays inside one another are accepted (the innermost
    // at depth 64, and empty) and a value one level deeper is refused. The bound keeps the
    // recursion from exhausting the stack.
    static constexpr int kMaxDepth = 64;

    // Reports the cursor as a byte offset from 0, so the place named depends on whether the caller
    // has already stepped past the offending byte.
    [[noreturn]] void error(const std::string& what) const {
        fail("JSON, byte " + std::to_string(pos_) + ": " + what);
    }

    bool at_end() const { return pos_ >= text_.size(); }
    // Does no bounds check: callers must have ruled out at_end() first.
    char peek() const { return text_[pos_]; }

    // Lists the four characters JSON counts as white space; std::isspace would also let through
    // vertical tab and form feed.
    void skip_white_space() {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++pos_;
    }

    // Moves only on a match, so the error names the byte that was found instead.
    void expect(char c) {
        if (at_end() || peek() != c) error(std::string("expected '") + c + "'");
        ++pos_;
    }

    void expect_word(std::string_view word) {
        // substr stops at the end of the text, so a word cut short, such as "tru", compares
        // unequal rather than reading past the end.
        if (text_.substr(pos_, word.size()) != word) error("expected " + std::string(word));
        pos_ += word.size();
    }

    JsonValue parse_value(int depth) {
        // Checked on entry, before any recursion, so objects and arrays share one limit by passing
        // depth + 1 for what they hold.
        if (depth > kMaxDepth) error("nested too deeply");
        if (at_end()) error("a value expected");
        // The first byte alone settles the kind of value. Whatever matches no case goes to
        // parse_number, which reports "a value expected" if it is not a number either.
        switch (peek()) {
            case '{': return parse_object(depth);
            case '[': return parse_array(depth);
            case '"': return JsonValue{parse_string()};
            case 't': expect_word("true"); return JsonValue{true};
            case 'f': expect_word("false"); return JsonValue{false};
            case 'n': expect_word("null"); return JsonValue{nullptr};
            default: return JsonValue{parse_number()};
        }
    }

    JsonValue parse_object(int depth) {
        expect('{');
        JsonValue::Object members;
        skip_white_space();
        // The empty object is handled before the loop because the loop demands a name on each
        // pass. That same demand refuses a trailing comma: in {"a":1,} the byte after the comma is
        // '}', not a quote.
        if (!at_end() && peek() == '}') {
            ++pos_;
            return JsonValue{std::move(members)};
        }
        for (;;) {
            skip_white_space();
            if (at_end() || peek() != '"') error("a member name expected");
            std::string name = parse_string();
            if (std::any_of(members.begin(), members.end(), [&](const JsonMember& m) { return m.name == name; })) {
                error("member \"" + name + "\" repeated");
            }
            skip_white_space();
            expect(':');
            skip_white_space();
            JsonValue value = parse_value(depth + 1);
            // The name is moved from only here, after the duplicate check and its message have
            // used it.
            members.push_back(JsonMember{std::move(name), std::move(value)});
            skip_white_space();
            if (at_end()) error("unterminated object");
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            // Anything but a comma must close the object, so a missing comma between members is
            // reported here as "expected '}'".
            expect('}');
            return JsonValue{std::move(members)};
        }
    }

    JsonValue parse_array(int depth) {
        expect('[');
        JsonValue::Array elements;
        skip_white_space();
        // As with objects, the empty array is taken first. After a comma the loop requires a
        // value, so [1,] fails in parse_number with "a value expected".
        if (!at_end() && peek() == ']') {
            ++pos_;
            return JsonValue{std::move(elements)};
        }
        for (;;) {
            skip_white_space();
            elements.push_back(parse_value(depth + 1));
            skip_white_space();
            if (at_end()) error("unterminated array");
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            expect(']');
            return JsonValue{std::move(elements)};
        }
    }

    std::uint32_t parse_hex4() {
        // pos_ never exceeds the size, so the subtraction cannot wrap. Checking for all four bytes
        // here lets the loop index without further tests.
        if (text_.size() - pos_ < 4) error("\\u needs four hex digits");
        std::uint32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hex_digit(text_[pos_++]);
            if (digit < 0) error("\\u needs four hex digits");
            // Each digit pushes the earlier ones up by four bits: 00e9 goes 0, 0, 0xe, 0xe9.
            unit = unit << 4 | static_cast<std::uint32_t>(digit);
        }
        return unit;
    }

    std::string parse_string() {
        expect('"');
        std::string out;
        for (;;) {
            if (at_end()) error("unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return out;
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be
            // negative, compare below 0x20 and be refused.
            if (static_cast<unsigned char>(c) < 0x20) error("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_end()) error("unterminated string");
            switch (text_[pos_++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t cp = parse_hex4();
                    // A low surrogate is legal only as the second half of a pair, which the branch
                    // below consumes, so one met here has no partner.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) error("unpaired low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (text_.substr(pos_, 2) != "\\u") error("unpaired high surrogate");
                        pos_ += 2;
                        const std::uint32_t low = parse_hex4();
                        if (low < 0xDC00 || low > 0xDFFF) error("unpaired high surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    utf8::append(out, static_cast<char32_t>(cp));
                    break;
                }
                // The switch has already stepped past the character, so the cursor goes back one
                // for the message to point at the unknown escape itself.
                default: --pos_; error("unknown escape");
            }
        }
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    JsonValue::Number parse_number() {
        // The text is scanned for shape only and kept as written; no conversion happens until
        // as_integer, so large or fractional numbers lose nothing here.
        const std::size_t start = pos_;
        // Consumes a run of digits and returns its length, so that the callers needing at least
        // one digit can test for 0.
        auto digits = [&] {
            const std::size_t from = pos_;
            while (!at_end() && is_digit(peek())) ++pos_;
            return pos_ - from;
        };
        if (!at_end() && peek() == '-') ++pos_;
        if (at_end() || !is_digit(peek())) error("a value expected");
        // A leading zero ends the integer part. For 01 the number is just 0, and the 1 left behind
        // is refused by whoever called, for instance as "text after the value".
        if (peek() == '0') {
            ++pos_;
        } else {
            digits();
        }
        if (!at_end() && peek() == '.') {
            ++pos_;
            if (digits() == 0) error("digits expected after '.'");
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            ++pos_;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
            if (digits() == 0) error("digits expected in the exponent");
        }
        return JsonValue::Number{std::string(text_.substr(start, pos_ - start))};
    }

    // Invariant: pos_ <= text_.size(). Steps forward follow a bounds check or a successful
    // comparison, and the substr calls depend on it, since they throw for a start beyond the end.
    std::string_view text_;
    std::size_t pos_ = 0;
};

// ---- Wycheproof -----------------------------------------------------------------

WycheproofResult result_of(const std::string& text, long long tc_id) {
    if (text == "valid") return WycheproofResult::Valid;
    if (text == "invalid") return WycheproofResult::Invalid;
    fail("Wycheproof tcId " + std::to_string(tc_id) + ": result \"" + text + "\" is neither valid nor invalid");
}

// ---- command-line cases ----------------------------------------------------------

constexpr std::string_view kCliFormat = "upverify-cli-vectors/1";
constexpr std::string_view kCliDirectory = "{dir}";

// Throws when `object` has a member not in `allowed`.
void only_members(const JsonValue& object, std::initializer_list<std::string_view> allowed, const std::string& where) {
    // as_object throws for a value that is not an object, so this checks the kind as well as the
    // names. It does not require the allowed members to be there; reading them with member does
    // that.
    for (const JsonMember& m : object.as_object()) {
        if (std::find(allowed.begin(), allowed.end(), m.name) == allowed.end()) {
            fail(where + ": unknown member \"" + m.name + "\"");
        }
    }
}

// Throws unless `id` is a case id: letters, digits and underscores.
void check_case_id(const std::string& id, const std::string& where) {
    // all_of is true for an empty range, so the empty id needs its own test.
    if (id.empty() || !std::all_of(id.begin(), id.end(), [](char ch) {
            return is_digit(ch) || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
        })) {
        fail(where + ": an id of letters, digits and underscores expected");
    }
}

// Whether `object` has a member `name`.
bool has_member(const JsonValue& object, std::string_view name) {
    const JsonValue::Object& members = object.as_object();
    return std::any_of(members.begin(), members.end(), [&](const JsonMember& m) { return m.name == name; });
}

// ---- keyring cases ---------------------------------------------------------------

constexpr std::string_view kKeyringFormat = "upverify-keyring-vectors/1";

// The bytes of {"text": S} or {"base64": B}.
std::string content_of(const JsonValue& value, const std::string& where) {
    const JsonValue::Object& kind = value.as_object();
    // The size test comes first, so kind[0] exists, and an object that gives both forms falls
    // through to the failure.
    if (kind.size() == 1 && kind[0].name == "text") return kind[0].value.as_string();
    if (kind.size() == 1 && kind[0].name == "base64") return from_base64(kind[0].value.as_string());
    fail(where + ": one of text and base64 expected");
}

// The members failure, kind and class of `object`.
CaseFailure failure_of(const JsonValue& object, const std::string& where) {
    CaseFailure failure{object.member("failure").as_string(), object.member("kind").as_string(),
                        object.member("class").as_string()};
    // The class needs no test for emptiness, since an empty one matches none of the three names
    // below.
    if (failure.text.empty() || failure.kind.empty()) fail(where + ": an empty failure or kind");
    if (failure.failure_class != "refused" && failure.failure_class != "bad_input" &&
        failure.failure_class != "unavailable") {
        fail(where + ": class is one of refused, bad_input and unavailable");
    }
    return failure;
}

// ---- speccheck ------------------------------------------------------------------

std::vector<std::string_view> split_lines(std::string_view text) {
    // The lines are views into `text`, which must stay alive while they are used. A final line
    // feed adds no empty entry: "a\nb\n" gives two lines, as does "a\nb".
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Drops a single CR, so CRLF text gives the same lines as LF text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // With no line feed left, end is npos and end + 1 would wrap to 0: nothing would be
        // removed and the loop would not finish.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

Bytes from_hex(std::string_view hex) {
    // An even length guarantees that hex[i + 1] exists for each i in the loop. Empty input gives
    // no bytes and is not an error.
    if (hex.size() % 2 != 0) fail("hex of odd length: " + std::string(hex));
    Bytes out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hex_digit(hex[i]), low = hex_digit(hex[i + 1]);
        if (high < 0 || low < 0) fail("not hex: " + std::string(hex));
        // The first digit is the high half: "a7" gives 10 << 4 | 7 = 167.
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * bytes.size());
    for (std::uint8_t b : bytes) {
        // Both halves are written even when zero, so 0x0f becomes "0f" and the output is twice as
        // long as the input.
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

std::string read_vector_file(std::string_view name) {
    const std::string path = std::string(UPVERIFY_VECTORS_DIR) + "/" + std::string(name);
    // Binary mode keeps line ends as they are on Windows, which the byte-for-byte comparison with
    // generated files needs.
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot open " + path);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal; only bad() tells a read that broke off from one that
    // finished.
    if (in.bad()) fail("cannot read " + path);
    return content;
}

std::string difference_from_generator(const std::string& generator, std::string_view name) {
    // Must outlive the read below, because the generator's output lies inside this directory.
    const TempDir dir;
    const std::string path = dir.path() + "/" + std::string(name);
    // A failed generator gives a non-empty result, so a test expecting "" fails. A committed file
    // that cannot be read throws instead.
    if (run(Launch{.arguments = {path}, .binary = generator.c_str()}).exit_status != 0) return generator + " failed";
    const std::string made = read_whole(path);
    const std::string committed = read_vector_file(name);
    if (made == committed) return "";
    // The four-iterator form stops at the end of the shorter text, so when one is a prefix of the
    // other, `at` is the shorter length and still a valid position in both.
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(made.begin(), made.end(), committed.begin(), committed.end()).first - made.begin());
    // The line of a text that holds byte `at`.
    const auto line_at = [at](std::string_view text) {
        // The search starts before `at`, so a line feed at `at` itself belongs to the line it
        // ends. For "ab\ncd" against "ab\nce", at is 4, the line feed is found at 2 and the line
        // starts at 3.
        const std::size_t from = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;  // npos + 1 is 0
        return std::string(text.substr(from, text.find('\n', from) - from));
    };
    // The texts agree before `at`, so counting line feeds in one of them gives the line number for
    // both.
    return "tests/vectors/" + std::string(name) + " is not what the generator makes, from line " +
           std::to_string(1 + std::count(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(at), '\n')) +
           "\n  committed: " + line_at(committed) + "\n  generated: " + line_at(made);
}

// Returns a reference into this value, which must therefore outlive its use; the parse functions
// keep the root in a local variable for that reason.
const JsonValue& JsonValue::member(std::string_view name) const {
    for (const JsonMember& m : as_object()) {
        if (m.name == name) return m.value;
    }
    fail("JSON object has no member \"" + std::string(name) + "\"");
}

const std::string& JsonValue::as_string() const {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    fail("JSON value is not a string");
}

bool JsonValue::as_bool() const {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    fail("JSON value is not true or false");
}

const JsonValue::Array& JsonValue::as_array() const {
    if (const auto* a = std::get_if<Array>(&value)) return *a;
    fail("JSON value is not an array");
}

const JsonValue::Object& JsonValue::as_object() const {
    if (const auto* o = std::get_if<Object>(&value)) return *o;
    fail("JSON value is not an object");
}

long long JsonValue::as_integer() const {
    const auto* n = std::get_if<Number>(&value);
    if (n == nullptr) fail("JSON value is not a number");
    const std::string& t = n->text;
    long long out = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // The whole text must be consumed: from_chars stops at the '.' of 1.0 and the 'e' of 1e3, so
    // both are refused although they are whole in value. Out-of-range numbers set ec.
    if (ec != std::errc{} || end != t.data() + t.size()) fail("JSON number " + t + " is not a whole number within range");
    return out;
}

JsonValue parse_json(std::string_view text) { return JsonParser(text).document(); }

WycheproofFile parse_wycheproof_eddsa(std::string_view json_text) {
    // The root stays alive to the end of the function because the references taken below point
    // into it.
    const JsonValue root = parse_json(json_text);
    WycheproofFile file;
    file.algorithm = root.member("algorithm").as_string();
    file.number_of_tests = root.member("numberOfTests").as_integer();
    // Declared outside the group loop, so an id repeated in another group is caught too.
    std::set<long long> ids;
    for (const JsonValue& group : root.member("testGroups").as_array()) {
        const std::string& type = group.member("type").as_string();
        if (type != "EddsaVerify") fail("Wycheproof group of type \"" + type + "\"");
        const std::string& version = group.member("source").member("version").as_string();
        // A linear search keeps the versions in order of first appearance.
        if (std::find(file.versions.begin(), file.versions.end(), version) == file.versions.end()) {
            file.versions.push_back(version);
        }
        // The key is given once per group; it is decoded here and copied into each of the group's
        // tests.
        const Bytes key = from_hex(group.member("publicKey").member("pk").as_string());
        for (const JsonValue& t : group.member("tests").as_array()) {
            WycheproofTest test;
            test.tc_id = t.member("tcId").as_integer();
            if (!ids.insert(test.tc_id).second) fail("Wycheproof tcId " + std::to_string(test.tc_id) + " repeated");
            test.comment = t.member("comment").as_string();
            for (const JsonValue& flag : t.member("flags").as_array()) test.flags.push_back(flag.as_string());
            test.public_key = key;
            test.msg = from_hex(t.member("msg").as_string());
            test.sig = from_hex(t.member("sig").as_string());
            test.result = result_of(t.member("result").as_string(), test.tc_id);
            file.tests.push_back(std::move(test));
        }
    }
    // The count is converted to signed, so a negative declaration simply differs instead of
    // turning into a huge number.
    if (static_cast<long long>(file.tests.size()) != file.number_of_tests) {
        fail("Wycheproof file declares " + std::to_string(file.number_of_tests) + " tests and holds " +
             std::to_string(file.tests.size()));
    }
    return file;
}

WycheproofFile load_wycheproof_ed25519() { return parse_wycheproof_eddsa(read_vector_file("wycheproof_ed25519_test.json")); }

std::vector<SpeccheckCase> parse_speccheck_cases(std::string_view text) {
    std::vector<std::string_view> lines = split_lines(text);
    // split_lines leaves no entry for a final line feed, so this drops one blank line after it. A
    // second blank line stays and breaks the count below.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the end of the last line
    if (lines.empty()) fail("speccheck cases: empty");
    std::size_t count = 0;
    const std::string_view first = lines[0];
    const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), count);
    if (ec != std::errc{} || end != first.data() + first.size()) fail("speccheck cases: bad count line");
    // One count line plus three per case: 12 cases need 37 lines. This equality is what lets the
    // loop below index `lines` without checks.
    if (lines.size() != 1 + 3 * count) {
        fail("speccheck cases: " + std::to_string(count) + " announced, " + std::to_string(lines.size() - 1) + " lines follow");
    }
    std::vector<SpeccheckCase> cases;
    auto field = [&](std::size_t line, std::string_view prefix) {
        const std::string_view l = lines[line];
        if (!l.starts_with(prefix)) {
            // Lines are indexed from 0 but reported from 1.
            fail("speccheck cases, line " + std::to_string(line + 1) + ": " + std::string(prefix) + " expected");
        }
        return from_hex(l.substr(prefix.size()));
    };
    for (std::size_t i = 0; i < count; ++i) {
        SpeccheckCase c;
        c.index = i;
        c.msg = field(1 + 3 * i, "msg=");
        c.key = field(2 + 3 * i, "pbk=");
        c.sig = field(3 + 3 * i, "sig=");
        cases.push_back(std::move(c));
    }
    return cases;
}

// The temporary string lives until the call returns, and the cases hold decoded bytes, so no view
// into it remains.
std::vector<SpeccheckCase> load_speccheck_cases() { return parse_speccheck_cases(read_vector_file("speccheck_cases.txt")); }

std::vector<std::string> CliCase::arguments_in(std::string_view directory) const {
    std::vector<std::string> out;
    for (const Argument& argument : arguments) {
        std::string value = argument.value;
        if (argument.in_directory) {
            // The search resumes after the inserted text, so a directory whose own name contains
            // "{dir}" is not expanded again and the loop ends. With "/tmp/x", "{dir}/a" becomes
            // "/tmp/x/a" and the next search starts at 6.
            for (std::size_t at = value.find(kCliDirectory); at != std::string::npos;
                 at = value.find(kCliDirectory, at + directory.size())) {
                value.replace(at, kCliDirectory.size(), directory);
            }
        }
        out.push_back(std::move(value));
    }
    return out;
}

std::vector<CliCase> parse_cli_cases(std::string_view json_text, std::string_view platform) {
    const JsonValue root = parse_json(json_text);
    only_members(root, {"format", "description", "cases"}, "cli.json");
    const std::string& format = root.member("format").as_string();
    if (format != kCliFormat) fail("cli.json: format \"" + format + "\", not \"" + std::string(kCliFormat) + "\"");
    std::vector<CliCase> cases;
    std::set<std::string> ids;
    for (const JsonValue& entry : root.member("cases").as_array()) {
        CliCase c;
        c.id = entry.member("id").as_string();
        // Built before the id is checked, so that a bad id is itself quoted in the message.
        const std::string where = "cli.json case \"" + c.id + "\"";
        check_case_id(c.id, where);
        if (!ids.insert(c.id).second) fail(where + ": id repeated");
        only_members(entry, {"id", "description", "files", "arguments", "exit_status", "stderr", "class", "windows"},
                     where);
        c.description = entry.member("description").as_string();
        for (const JsonMember& file : entry.member("files").as_object()) {
            const std::string file_where = where + ", file \"" + file.name + "\"";
            // Refuses names that would reach outside the directory or into another one. The length
            // 2 is given because the zero byte would otherwise end the literal after the slash.
            if (file.name.empty() || file.name == "." || file.name == ".." ||
                file.name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
                fail(file_where + ": not a name within one directory");
            }
            const JsonValue::Object& kind = file.value.as_object();
            if (kind.size() != 1) fail(file_where + ": one of text, base64 and directory expected");
            CliCase::File made{file.name, false, {}};
            if (kind[0].name == "text") {
                made.content = kind[0].value.as_string();
            } else if (kind[0].name == "base64") {
                // Base64 carries contents that a JSON string cannot, such as bytes that are not
                // UTF-8.
                made.content = from_base64(kind[0].value.as_string());
            } else if (kind[0].name == "directory" && kind[0].value.as_bool()) {
                made.directory = true;
            } else {
                fail(file_where + ": one of text, base64 and directory: true expected");
            }
            c.files.push_back(std::move(made));
        }
        for (const JsonValue& argument : entry.member("arguments").as_array()) {
            // A plain string has "{dir}" replaced later; an object with base64 gives exact bytes,
            // so a "{dir}" inside it stays literal.
            if (const auto* text = std::get_if<std::string>(&argument.value)) {
                c.arguments.push_back({*text, true});
            } else {
                only_members(argument, {"base64"}, where + ", an argument");
                c.arguments.push_back({from_base64(argument.member("base64").as_string()), false});
            }
            // Checked for both forms, since a command-line argument ends at its first zero byte
            // and the command would see only part of it.
            if (c.arguments.back().value.find('\0') != std::string::npos) fail(where + ": an argument holds a zero byte");
        }
        const long long exit_status = entry.member("exit_status").as_integer();
        // The range is checked in long long, before the cast to int could change the value.
        if (exit_status < 0 || exit_status > 255) fail(where + ": exit status out of range");
        c.exit_status = static_cast<int>(exit_status);
        c.standard_error = entry.member("stderr").as_string();
        const auto class_of = [&](const JsonValue& holder, const std::string& holder_where) {
            const std::string& name = holder.member("class").as_string();
            if (name != "refused" && name != "bad_input" && name != "unavailable") {
                fail(holder_where + ": class is one of refused, bad_input and unavailable");
            }
            return name;
        };
        const bool has_class = has_member(entry, "class");
        // Comparing the two conditions catches both mistakes: a failing case without a class and a
        // successful one with it.
        if (has_class != (c.exit_status != 0)) fail(where + ": a class exactly when the case fails");
        if (has_class) c.failure_class = class_of(entry, where);
        // The member is optional, and member() throws when a name is absent, so the members are
        // searched here instead.
        for (const JsonMember& m : entry.as_object()) {
            if (m.name != "windows") continue;
            if (c.exit_status == 0) fail(where + ": a Windows line only for a failing case");
            only_members(m.value, {"stderr", "class"}, where + ", windows");
            // The class is read outside the platform test, so a wrong one is reported on other
            // systems as well.
            const std::string windows_class = class_of(m.value, where + ", windows");
            if (platform == "windows") {
                c.standard_error = m.value.member("stderr").as_string();
                c.failure_class = windows_class;
            }
        }
        cases.push_back(std::move(c));
    }
    // Tests run over an empty list would check nothing, so it counts as an error.
    if (cases.empty()) fail("cli.json: no cases");
    return cases;
}

std::vector<CliCase> load_cli_cases() { return parse_cli_cases(read_vector_file("cli.json"), UPVERIFY_TEST_PLATFORM); }

void CliCase::make_files_in(const TempDir& dir) const {
    // Follows the order of the JSON members. The parser refuses repeated names, so no entry is
    // listed twice.
    for (const File& file : files) {
        if (file.directory) {
            dir.make_dir(file.name);
        } else {
            dir.write(file.name, file.content);
        }
    }
}

// GoogleTest finds a function of this name and signature in the type's own namespace and uses it
// in place of a dump of the bytes.
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.id; }

std::vector<KeyringCase> parse_keyring_cases(std::string_view json_text) {
    const JsonValue root = parse_json(json_text);
    only_members(root, {"format", "description", "cases"}, "keyrings.json");
    const std::string& format = root.member("format").as_string();
    if (format != kKeyringFormat) {
        fail("keyrings.json: format \"" + format + "\", not \"" + std::string(kKeyringFormat) + "\"");
    }
    if (root.member("description").as_string().empty()) fail("keyrings.json: an empty description");
    std::vector<KeyringCase> cases;
    std::set<std::string> ids;
    for (const JsonValue& entry : root.member("cases").as_array()) {
        KeyringCase c;
        c.id = entry.member("id").as_string();
        const std::string where = "keyrings.json case \"" + c.id + "\"";
        check_case_id(c.id, where);
        if (!ids.insert(c.id).second) fail(where + ": id repeated");
        only_members(entry, {"id", "description", "keys", "data", "signature", "keyring", "verdict"}, where);
        c.description = entry.member("description").as_string();
        for (const JsonValue& key : entry.member("keys").as_array()) {
            c.keys.push_back(key.as_string());
            if (c.keys.back().find('\0') != std::string::npos) fail(where + ": a key argument holds a zero byte");
        }
        // Passing the member's name along in `where` tells a bad data entry from a bad signature
        // entry in the message.
        c.data = content_of(entry.member("data"), where + ", data");
        c.signature = content_of(entry.member("signature"), where + ", signature");

        const JsonValue& keyring = entry.member("keyring");
        // "size" alone selects the successful form; only_members then refuses failure members
        // beside it, so the two forms cannot be mixed.
        if (has_member(keyring, "size")) {
            only_members(keyring, {"size"}, where + ", keyring");
            const long long size = keyring.member("size").as_integer();
            if (size < 1) fail(where + ": a keyring made holds a key at least");
            c.size = static_cast<std::size_t>(size);
        } else {
            only_members(keyring, {"failure", "kind", "class", "key_index"}, where + ", keyring");
            c.keyring_failure = failure_of(keyring, where + ", keyring");
            // key_index must be present in the failure form, but may be null when no single key is
            // to blame; failed_key then stays empty.
            const JsonValue& index = keyring.member("key_index");
            if (!std::holds_alternative<std::nullptr_t>(index.value)) {
                const long long at = index.as_integer();
                // Indexes count from 0: with two keys, 0 and 1 are accepted and 2 is not. With no
                // keys, null is the one value that passes.
                if (at < 0 || static_cast<std::size_t>(at) >= c.keys.size()) fail(where + ": key_index out of range");
                c.failed_key = static_cast<std::size_t>(at);
            }
        }

        const JsonValue& verdict = entry.member("verdict");
        // "failure" selects the form here, as "size" does for the keyring.
        if (has_member(verdict, "failure")) {
            only_members(verdict, {"failure", "kind", "class"}, where + ", verdict");
            c.failure = failure_of(verdict, where + ", verdict");
        } else {
            only_members(verdict, {"trusted_comment", "key_id"}, where + ", verdict");
            c.trusted_comment = verdict.member("trusted_comment").as_string();
            c.key_id = from_hex(verdict.member("key_id").as_string());
            // Eight bytes are 16 hex digits; from_hex accepts any even number, so the length is
            // checked here.
            if (c.key_id.size() != 8) fail(where + ": a key id of 8 bytes expected");
            // Ties the two halves of a case together: when the keyring fails, the verdict must be
            // a failure too.
            if (c.keyring_failure) fail(where + ": a keyring that cannot be made verifies nothing");
        }
        cases.push_back(std::move(c));
    }
    if (cases.empty()) fail("keyrings.json: no cases");
    return cases;
}

std::vector<KeyringCase> load_keyring_cases() { return parse_keyring_cases(read_vector_file("keyrings.json")); }

void PrintTo(const KeyringCase& c, std::ostream* os) { *os << c.id; }

}  // namespace upverify::test
