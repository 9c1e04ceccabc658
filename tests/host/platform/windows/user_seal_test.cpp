// Sealing for the user (the secure store on Windows) with the system's DPAPI, under wine, whose
// DPAPI lets many damaged bytes pass: the frame's own check must refuse every one.
#include "host/platform/windows/user_seal.h"

#include <windows.h>

#include <bcrypt.h>

#include <gtest/gtest.h>

#include <string>

namespace vesk::platform {
namespace {

// Seals data and opens it again, then hands OpenUserSeal changed, foreign and cut bytes and checks
// the reason given for each refusal. The tests take a sealed text to be a mark, the DPAPI blob and
// a SHA-256 sum over both. Which message is expected follows from the first part that fails: the
// mark, then the sum, then DPAPI itself.
constexpr size_t kMarkSize = 4;
constexpr size_t kCheckSumSize = 32;

bool mentions(const std::string& problem, const std::string& words) {
    return problem.find(words) != std::string::npos;
}

std::string sha256(const std::string& data) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    ::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    std::string sum(kCheckSumSize, '\0');
    ::BCryptHash(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                 static_cast<ULONG>(data.size()), reinterpret_cast<PUCHAR>(sum.data()),
                 kCheckSumSize);
    ::BCryptCloseAlgorithmProvider(algorithm, 0);
    return sum;
}

std::string sealed(const std::string& plain) {
    const UserSeal seal = SealForUser(plain);
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failure the
    // caller goes on with an empty text.
    EXPECT_TRUE(seal.bytes.has_value()) << seal.problem;
    return seal.bytes.value_or("");
}

TEST(UserSeal, OpensWhatItSealedAndShowsNoneOfIt) {
    // A store key (random bytes, zeros included), an empty store, a large one.
    std::string key(32, '\0');
    ASSERT_TRUE(BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(key.data()), 32,
                                                 BCRYPT_USE_SYSTEM_PREFERRED_RNG)));
    // Random bytes may hold no zero, so one is forced in: a key cut at its first zero would fail
    // the comparison below.
    key[5] = '\0';
    const std::string store = R"({"access_token":"secret-token-1234567890"})";
    for (const std::string& plain : {key, std::string(), std::string(200'000, 'x') + store}) {
        const std::string bytes = sealed(plain);
        // An empty text is found at position 0 of any string, so the search would fail for the
        // empty store.
        if (!plain.empty()) {
            EXPECT_EQ(bytes.find(plain.substr(0, 16)), std::string::npos);
        }
        const UserSeal opened = OpenUserSeal(bytes);
        ASSERT_TRUE(opened.bytes.has_value()) << opened.problem;
        EXPECT_EQ(*opened.bytes, plain);
    }
    // Sealing the same key twice must give different bytes, so equal contents cannot be told from
    // their seals.
    EXPECT_NE(sealed(key), sealed(key));
}

TEST(UserSeal, RefusesEveryChangedByte) {
    const std::string original = sealed("0123456789abcdef0123456789abcdef");
    for (size_t at = 0; at < original.size(); ++at) {
        std::string damaged = original;
        // Flipping the lowest bit changes the byte whatever its value, so no round tests an
        // undamaged seal.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        const UserSeal opened = OpenUserSeal(damaged);
        EXPECT_FALSE(opened.bytes.has_value()) << "byte " << at;
        EXPECT_TRUE(
            mentions(opened.problem, at < kMarkSize ? "not sealed by this program" : "damaged"))
            << "byte " << at << ": " << opened.problem;
    }
}

TEST(UserSeal, RefusesForeignCutAndUnprotectableData) {
    const std::string original = sealed("store");
    for (const std::string& foreign : {std::string(), std::string(R"({"access_token":"x"})")}) {
        const UserSeal opened = OpenUserSeal(foreign);
        EXPECT_FALSE(opened.bytes.has_value());
        EXPECT_TRUE(mentions(opened.problem, "not sealed by this program")) << opened.problem;
    }
    // The mark alone (4 bytes), a mark and 32 bytes with no room for a blob (36), and a seal
    // lacking only its last byte.
    for (size_t length : {kMarkSize, kMarkSize + kCheckSumSize, original.size() - 1}) {
        const UserSeal opened = OpenUserSeal(original.substr(0, length));
        EXPECT_FALSE(opened.bytes.has_value());
        EXPECT_TRUE(mentions(opened.problem, "damaged")) << length << ": " << opened.problem;
    }

    // A check sum made to fit a changed DPAPI blob: the system refuses to open it.
    std::string framed = original.substr(0, original.size() - kCheckSumSize);
    // Changes the blob's last byte; with the sum computed afresh, mark and sum both fit, and the
    // refusal has to come from DPAPI.
    framed.back() = static_cast<char>(framed.back() ^ 0x01);
    const UserSeal opened = OpenUserSeal(framed + sha256(framed));
    EXPECT_FALSE(opened.bytes.has_value());
    EXPECT_TRUE(mentions(opened.problem, "Windows refused to open it")) << opened.problem;
}

}  // namespace
}  // namespace vesk::platform
