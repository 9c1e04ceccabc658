/*
 * Sends one request to a helper over a named pipe and reads one reply, all against a single
 * deadline. ExchangeHelperMessage opens the pipe for overlapped use, starts the write and then the
 * read, and lets Complete wait for each or cancel it. The first step that fails ends the exchange,
 * and Failure records which step it was, the system's error and whether time ran out. The handles
 * close themselves on every return.
 */
#include "host/platform/helper_exchange.h"

#include <windows.h>

#include "host/platform/windows/wide_text.h"

namespace vesk::platform {
namespace {

using Clock = std::chrono::steady_clock;
using Step = HelperExchange::Step;

// Closes its handle once; copying is barred because two owners would close the same handle twice.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() {
        if (valid())
            ::CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return handle_; }
    // Both failure values count as invalid: CreateFileW reports INVALID_HANDLE_VALUE, CreateEventW
    // null.
    bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

HelperExchange Failure(Step step, DWORD error, bool timedOut = false) {
    HelperExchange result;
    result.failedStep = step;
    result.errorNumber = error;
    result.timedOut = timedOut;
    return result;
}

// Rounds up, so 0.4 ms left waits 1 ms instead of not at all. The cap keeps a very long timeout
// from becoming INFINITE, which would wait forever; a deadline already passed gives 0.
DWORD MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(std::min<int64_t>(left, INFINITE - 1));
}

struct Outcome {
    DWORD error = ERROR_SUCCESS;
    bool timedOut = false;
};

// Finishes one overlapped read or write: waits for it until `deadline` and cancels it when
// the time is up.
Outcome Complete(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, DWORD& transferred,
                 Clock::time_point deadline) {
    // ERROR_IO_PENDING only means that the operation is still running; any other error means it
    // never started and there is nothing to wait for.
    if (!started && ::GetLastError() != ERROR_IO_PENDING)
        return {::GetLastError()};
    // A transfer that finishes before the cancellation reaches it still counts as done, even
    // though the deadline has passed.
    if (::WaitForSingleObject(overlapped.hEvent, MillisecondsLeft(deadline)) != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe, &overlapped);
        // The buffer must outlive the operation: wait for the cancellation to land.
        if (::GetOverlappedResult(pipe, &overlapped, &transferred, TRUE))
            return {};
        return {ERROR_TIMEOUT, true};
    }
    if (!::GetOverlappedResult(pipe, &overlapped, &transferred, FALSE))
        return {::GetLastError()};
    return {};
}

}  // namespace

std::string DefaultHelperEndpoint() {
    return "\\\\.\\pipe\\vesk_vpn_service_pipe";
}

HelperExchange ExchangeHelperMessage(const std::string& endpoint,
                                     const std::vector<uint8_t>& request,
                                     std::chrono::milliseconds timeout) {
    // Write and read share this deadline: with a timeout of 2000 ms, a write that takes 500 ms
    // leaves the read 1500 ms.
    auto deadline = Clock::now() + timeout;

    // No wait for a busy pipe and no retry: the caller hears about it at once.
    OwnedHandle pipe(::CreateFileW(Widen(endpoint).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!pipe.valid())
        return Failure(Step::Connect, ::GetLastError());
    // In message mode a read stops at the end of a message, and one longer than the buffer fails
    // with ERROR_MORE_DATA instead of being passed on cut.
    DWORD mode = PIPE_READMODE_MESSAGE;
    ::SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr);

    // One manual-reset event serves both operations, which works because the write is complete
    // before the read starts.
    OwnedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.valid())
        return Failure(Step::Write, ::GetLastError());

    OVERLAPPED writing{};
    writing.hEvent = event.get();
    DWORD written = 0;
    BOOL started = ::WriteFile(pipe.get(), request.data(), static_cast<DWORD>(request.size()),
                               nullptr, &writing);
    Outcome outcome = Complete(pipe.get(), writing, started, written, deadline);
    if (outcome.error != ERROR_SUCCESS)
        return Failure(Step::Write, outcome.error, outcome.timedOut);

    HelperExchange result;
    // The buffer gets its full size before the read and must not be resized while the read is
    // running; afterwards it is cut to the bytes received.
    result.reply.resize(kHelperReplyLimit);
    OVERLAPPED reading{};
    reading.hEvent = event.get();
    ::ResetEvent(event.get());
    DWORD read = 0;
    started = ::ReadFile(pipe.get(), result.reply.data(), static_cast<DWORD>(kHelperReplyLimit),
                         nullptr, &reading);
    outcome = Complete(pipe.get(), reading, started, read, deadline);
    if (outcome.error != ERROR_SUCCESS)
        return Failure(Step::Read, outcome.error, outcome.timedOut);
    if (read == 0)
        return Failure(Step::Read, ::GetLastError());
    result.reply.resize(read);
    result.replied = true;
    return result;
}

}  // namespace vesk::platform
