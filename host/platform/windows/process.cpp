/*
 * Starts child processes or takes hold of ones already running, then watches and ends them through
 * a process handle. Launch and Adopt both fill a State with the handle, the id and the creation
 * time, and the other methods work on that State. Windows reuses process ids, so a caller that
 * wants to adopt a process later must keep its creation time beside the id.
 */
#include "host/platform/process.h"

#include <windows.h>

#include "host/platform/windows/wide_text.h"

namespace vesk::platform {

const char* const kLaunchCallName = "CreateProcessW";

namespace {

// Bounds the wait in Terminate, since TerminateProcess returns before the process is fully gone.
constexpr DWORD kTerminateWaitMs = 5000;

// Quotes a command-line word the way the C runtime splits it back: backslashes are literal
// except before a quote, where each is doubled. Plain words (like "run") stay bare.
std::wstring QuoteArgument(const std::wstring& word, bool alwaysQuote) {
    // An empty word is quoted even here, or it would vanish from the command line.
    if (!alwaysQuote && !word.empty() &&
        word.find_first_not_of(
            L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.") ==
            std::wstring::npos)
        return word;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1, the last one escaping the quote: one
        // backslash gives three. Before any other character they stay as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows, so trailing backslashes are doubled: a word ending in one gets
    // two, and the quote still closes it.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

uint64_t CreationTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

std::wstring FullPath(const std::wstring& path) {
    // Without a buffer the call answers the size including the terminator; the second call answers
    // the length without it, hence the final resize.
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(size);
    return full;
}

// Compares absolute forms, ignoring case by ordinal rules rather than the user's locale.
bool SamePath(const std::wstring& a, const std::wstring& b) {
    std::wstring fullA = FullPath(a), fullB = FullPath(b);
    return ::CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(),
                                  static_cast<int>(fullB.size()), TRUE) == CSTR_EQUAL;
}

std::wstring ImagePath(HANDLE process) {
    std::wstring buffer(32768, L'\0');
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!::QueryFullProcessImageNameW(process, 0, buffer.data(), &size))
        return {};
    buffer.resize(size);
    return buffer;
}

}  // namespace

struct Process::State {
    HANDLE process = nullptr;
    DWORD id = 0;
    uint64_t startTime = 0;

    ~State() {
        if (process)
            ::CloseHandle(process);
    }
};

Process::Process(std::unique_ptr<State> state) : state_(std::move(state)) {}
Process::~Process() = default;

std::unique_ptr<Process> Process::Launch(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::string& workingFolder, uint32_t& errorNumber) {
    // With no application name passed, CreateProcessW takes the program from the command line,
    // where an unquoted path with spaces would be ambiguous.
    std::wstring commandLine = QuoteArgument(Widen(program), true);
    for (const std::string& argument : arguments)
        commandLine += L" " + QuoteArgument(Widen(argument), false);
    std::wstring folder = Widen(workingFolder);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets its own buffer.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                          nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        errorNumber = ::GetLastError();
        return nullptr;
    }
    ::CloseHandle(info.hThread);
    auto state = std::make_unique<State>();
    state->process = info.hProcess;
    state->id = info.dwProcessId;
    state->startTime = CreationTime(info.hProcess);
    errorNumber = 0;
    return std::unique_ptr<Process>(new Process(std::move(state)));
}

std::unique_ptr<Process> Process::Adopt(int64_t id, uint64_t startTime, const std::string& program,
                                        const std::vector<std::string>& arguments) {
    // Checked before the cast to DWORD, which would cut a larger id down to a different one.
    if (id <= 0 || id > MAXDWORD)
        return nullptr;
    auto state = std::make_unique<State>();
    state->id = static_cast<DWORD>(id);
    state->process = ::OpenProcess(
        PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, state->id);
    if (!state->process)
        return nullptr;
    state->startTime = CreationTime(state->process);
    // The command line of another process is not readable through a documented call; the
    // image path and the start time identify it.
    if (state->startTime != startTime || !SamePath(ImagePath(state->process), Widen(program)))
        return nullptr;
    auto process = std::unique_ptr<Process>(new Process(std::move(state)));
    // An ended process can still be opened while someone holds a handle to it, so matching
    // identity does not prove that it runs.
    if (!process->IsAlive())
        return nullptr;
    return process;
}

int64_t Process::Id() const {
    return state_->id;
}
uint64_t Process::StartTime() const {
    return state_->startTime;
}

// The handle's signal, not the exit code: a program may itself exit with STILL_ACTIVE (259).
bool Process::IsAlive() {
    return ::WaitForSingleObject(state_->process, 0) == WAIT_TIMEOUT;
}

std::optional<uint32_t> Process::ExitCode() {
    DWORD code = 0;
    // For a running process GetExitCodeProcess would succeed and answer STILL_ACTIVE, so that case
    // is ruled out first.
    if (IsAlive() || !::GetExitCodeProcess(state_->process, &code))
        return std::nullopt;
    return code;
}

bool Process::WaitForExit(std::chrono::milliseconds timeout) {
    return ::WaitForSingleObject(state_->process, static_cast<DWORD>(timeout.count())) ==
           WAIT_OBJECT_0;
}

void Process::Terminate() {
    if (!IsAlive())
        return;
    ::TerminateProcess(state_->process, 0);
    ::WaitForSingleObject(state_->process, kTerminateWaitMs);
}

}  // namespace vesk::platform
