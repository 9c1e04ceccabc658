/*
 * Seals data for the current Windows user and opens it again. A sealed value is the mark, then
 * DPAPI's output, then a SHA-256 sum over both. Opening checks these from the outside in, mark,
 * length, sum, and only then calls DPAPI, so each kind of failure gets its own wording. Both
 * directions report failure through the returned UserSeal rather than by throwing one of their own
 * errors.
 */
#include "host/platform/windows/user_seal.h"

#include <windows.h>

#include <bcrypt.h>
#include <dpapi.h>

#include <array>

namespace vesk::platform {
namespace {

// Tells our sealed data from anything else, and leaves room for a later format.
constexpr std::string_view kMark = "VSW1";
constexpr size_t kCheckSumSize = 32;

using CheckSum = std::array<char, kCheckSumSize>;

std::optional<CheckSum> sha256(std::string_view data) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(
            ::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return std::nullopt;
    CheckSum sum{};
    const NTSTATUS status = ::BCryptHash(
        algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
        static_cast<ULONG>(data.size()), reinterpret_cast<PUCHAR>(sum.data()), kCheckSumSize);
    ::BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!BCRYPT_SUCCESS(status))
        return std::nullopt;
    return sum;
}

// The blob only borrows the bytes, so the viewed data must outlive the DPAPI call. The const is
// cast away because DATA_BLOB has no const form; DPAPI just reads its input.
DATA_BLOB blobOf(std::string_view data) {
    return {static_cast<DWORD>(data.size()),
            reinterpret_cast<BYTE*>(const_cast<char*>(data.data()))};
}

// Copies DPAPI's output and frees it, wiping it first when it held plain data.
std::string takeBlob(DATA_BLOB& blob, bool wipe) {
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    if (wipe)
        ::SecureZeroMemory(blob.pbData, blob.cbData);
    ::LocalFree(blob.pbData);
    return bytes;
}

UserSeal failure(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

}  // namespace

UserSeal SealForUser(std::string_view plain) {
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB out{};
    if (!::CryptProtectData(&in, L"Vesk VPN", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out))
        return failure("Windows could not protect the data (error " +
                       std::to_string(::GetLastError()) + ")");
    std::string sealed = std::string(kMark) + takeBlob(out, false);
    // Taken over the mark as well as the protected bytes, exactly the part OpenUserSeal sums
    // again.
    const std::optional<CheckSum> sum = sha256(sealed);
    if (!sum)
        return failure("the check sum could not be computed");
    sealed.append(sum->data(), sum->size());
    return {std::move(sealed), {}};
}

UserSeal OpenUserSeal(std::string_view sealed) {
    if (sealed.substr(0, kMark.size()) != kMark)
        return failure("it was not sealed by this program");
    // Mark and sum take 4 + 32 = 36 bytes, so at least 37 are needed to hold any protected data.
    // This also keeps the subtraction below from wrapping.
    if (sealed.size() <= kMark.size() + kCheckSumSize)
        return failure("it is damaged (cut short)");
    const std::string_view framed = sealed.substr(0, sealed.size() - kCheckSumSize);
    const std::optional<CheckSum> sum = sha256(framed);
    if (!sum)
        return failure("the check sum could not be computed");
    if (sealed.substr(framed.size()) != std::string_view(sum->data(), sum->size()))
        return failure("it is damaged (its check sum does not match)");

    // DPAPI gets back just its own output: of 300 sealed bytes, the 264 between the mark and the
    // sum.
    DATA_BLOB in = blobOf(framed.substr(kMark.size()));
    DATA_BLOB out{};
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                              &out))
        return failure("Windows refused to open it (error " + std::to_string(::GetLastError()) +
                       "): it was sealed by another user or on another computer");
    return {takeBlob(out, true), {}};
}

}  // namespace vesk::platform
