// SPDX-License-Identifier: ISC
// The process starter on Windows, behind the interface of process.hpp: the
// arguments' WTF-8 bytes back to UTF-16 and quoted as the C runtime parses a
// command line, CreateProcessW with the standard handles the Launch asks
// for, both pipes read to their ends, and the exit code.
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "intake/wtf8.hpp"
#include "support/process.hpp"

namespace upverify::test {

namespace {

void must(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + " failed, error " + std::to_string(::GetLastError()));
}

std::wstring wide(std::string_view bytes) {
    const auto units = wtf8::to_utf16(bytes);
    if (!units) throw std::runtime_error("an argument that is no WTF-8 cannot reach a Windows program");
    return std::wstring(units->begin(), units->end());
}

// One word of a command line, as the C runtime splits it again: bare when it
// holds no blank or quote, else in quotes, a quote inside escaped by a
// backslash, and backslashes doubled where a quote follows them.
void append_word(std::wstring& line, const std::wstring& word) {
    if (!line.empty()) line += L' ';
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) noexcept : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    HANDLE get() const noexcept { return h_; }
    HANDLE* out() noexcept { return &h_; }
    void close() noexcept {
        if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

// A pipe whose write end the child inherits.
void make_pipe(Handle& read_end, Handle& write_end) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    must(::CreatePipe(read_end.out(), write_end.out(), &inherit, 0) != 0, "CreatePipe");
    must(::SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0) != 0, "SetHandleInformation");
}

void drain(HANDLE from, std::string& into) {
    char chunk[65536];
    DWORD n = 0;
    while (::ReadFile(from, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0) into.append(chunk, n);
}

Outcome run_process(const Launch& launch, bool with_program_name) {
    if (launch.as_user || launch.address_space || launch.file_size || !launch.environment.empty()) {
        throw std::runtime_error("limits, another user and environment settings are POSIX runs only");
    }
    const StandardError standard_error = launch.standard_error;
    Handle out_read, out_write, err_read, err_write;
    if (!launch.close_input_and_output) make_pipe(out_read, out_write);
    if (standard_error == StandardError::Captured || standard_error == StandardError::ReaderGone) {
        make_pipe(err_read, err_write);
    }
    if (standard_error == StandardError::ReaderGone) err_read.close();  // a write to it fails
    if (standard_error == StandardError::File) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        *err_write.out() = ::CreateFileW(wide(launch.error_file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        must(err_write.get() != INVALID_HANDLE_VALUE, "CreateFileW for the standard error file");
    }

    const std::wstring program = wide(launch.binary);
    std::wstring line;
    if (with_program_name) append_word(line, program);
    for (const std::string& argument : launch.arguments) append_word(line, wide(argument));

    // Standard input is never given; output and error as asked (none: the
    // child has no such handle).
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nullptr;
    start.hStdOutput = out_write.get();
    start.hStdError = err_write.get();
    PROCESS_INFORMATION child{};
    if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child) ==
        0) {
        Outcome not_started;
        not_started.exit_status = kNotStarted;
        return not_started;
    }
    const Handle process(child.hProcess), thread(child.hThread);
    out_write.close();
    err_write.close();

    Outcome outcome;
    std::thread error_reader;
    if (standard_error == StandardError::Captured) {
        error_reader = std::thread([&] { drain(err_read.get(), outcome.err); });
    }
    if (out_read.get() != nullptr) drain(out_read.get(), outcome.out);
    if (error_reader.joinable()) error_reader.join();

    must(::WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0, "WaitForSingleObject");
    DWORD code = 0;
    must(::GetExitCodeProcess(process.get(), &code) != 0, "GetExitCodeProcess");
    outcome.exit_status = static_cast<int>(code);
    return outcome;
}

}  // namespace

// Programs run directly on Windows: the tests themselves run under Wine.
const std::vector<std::string>& emulator() {
    static const std::vector<std::string> none;
    return none;
}

const char* upverify_binary() {
    const char* chosen = std::getenv("UPVERIFY_TEST_BINARY");
    return chosen != nullptr && *chosen != '\0' ? chosen : UPVERIFY_BINARY;
}

Outcome run_upverify(const std::vector<std::string>& arguments, StandardError standard_error,
                     bool with_program_name) {
    return run_process(Launch{.arguments = arguments, .standard_error = standard_error}, with_program_name);
}

Outcome run(const Launch& launch) { return run_process(launch, true); }

bool can_pass(const std::vector<std::string>& arguments) {
    std::wstring line = wide(upverify_binary());
    for (const std::string& argument : arguments) {
        if (!wtf8::to_utf16(argument)) return false;
        append_word(line, wide(argument));
    }
    return line.size() < 32767;
}

}  // namespace upverify::test
