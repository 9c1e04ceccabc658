/*
 * Checks the binary codec from both sides: what it encodes must decode to the same value and type,
 * and damaged bytes must raise CodecError. Values, method calls and result envelopes each make the
 * round trip. The refusals are tested with cut messages and with hand-written bytes, which reach
 * states the encoder does not produce.
 */
#include "channel/standard_method_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vesk::channel {
namespace {

EncodableValue RoundTrip(const EncodableValue& value) {
    return StandardMethodCodec::DecodeValue(StandardMethodCodec::EncodeValue(value));
}

class ValueRoundTrip : public ::testing::TestWithParam<EncodableValue> {};

TEST_P(ValueRoundTrip, KeepsKindAndContent) {
    EXPECT_EQ(RoundTrip(GetParam()), GetParam());
}

// The string lengths are chosen for the size field: 300 no longer fits in one byte and 70000 no
// longer fits in two. The explicit length 10 keeps the zero byte inside "nul\0inside"; built from
// the bare literal, the string would end after three characters. The number limits, empty
// containers and nested maps cover the remaining edges.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ValueRoundTrip,
    ::testing::Values(
        EncodableValue(), EncodableValue(true), EncodableValue(false), EncodableValue(int32_t{0}),
        EncodableValue(std::numeric_limits<int32_t>::min()),
        EncodableValue(std::numeric_limits<int32_t>::max()),
        EncodableValue(std::numeric_limits<int64_t>::min()), EncodableValue(int64_t{7}),
        EncodableValue(0.1), EncodableValue(-1e300), EncodableValue(std::string()),
        EncodableValue("xray.exe started"), EncodableValue(std::string(300, 'a')),
        EncodableValue(std::string(70000, 'b')), EncodableValue("Ünïcode ✓ سلام"),
        EncodableValue(std::string("nul\0inside", 10)), EncodableValue(EncodableList{}),
        EncodableValue(EncodableMap{}),
        EncodableValue(EncodableList{1, int64_t{2}, "three", EncodableValue(), 4.5}),
        EncodableValue(EncodableMap{
            {"config_data", "{}"},
            {"selected_apps", EncodableList{"a.exe", "b.exe"}},
            {"nested", EncodableMap{{"deep", EncodableList{EncodableMap{{"x", true}}}}}}})));

TEST(StandardMethodCodec, KeepsInt32AndInt64Apart) {
    // The same number goes in as three types. A whole double such as 5.0 must not come back as an
    // integer, nor a small int64 as an int32.
    EXPECT_TRUE(RoundTrip(int32_t{5}).Is<int32_t>());
    EXPECT_TRUE(RoundTrip(int64_t{5}).Is<int64_t>());
    EXPECT_TRUE(RoundTrip(5.0).Is<double>());
}

TEST(StandardMethodCodec, KeepsNaN) {
    // NaN is not equal to itself, so the equality check used for the other values would fail even
    // on a correct round trip.
    EXPECT_TRUE(std::isnan(*RoundTrip(std::nan("")).TryGet<double>()));
}

TEST(StandardMethodCodec, MethodCallRoundTrip) {
    MethodCall call{"runHelper", EncodableMap{{"action", "start"}, {"serverHost", "1.2.3.4"}}};
    MethodCall decoded =
        StandardMethodCodec::DecodeMethodCall(StandardMethodCodec::EncodeMethodCall(call));
    EXPECT_EQ(decoded.method, "runHelper");
    EXPECT_EQ(decoded.arguments, call.arguments);
}

TEST(StandardMethodCodec, ResultEnvelopes) {
    auto roundTrip = [](const MethodResult& result) {
        return StandardMethodCodec::DecodeResult(StandardMethodCodec::EncodeResult(result));
    };
    MethodResult success = roundTrip(MethodResult::Success(EncodableMap{{"ok", true}}));
    EXPECT_EQ(success.kind, MethodResult::Kind::Success);
    EXPECT_EQ(success.value, EncodableValue(EncodableMap{{"ok", true}}));

    MethodResult error = roundTrip(MethodResult::Error("START_FAILED", "Config missing outbounds"));
    EXPECT_EQ(error.kind, MethodResult::Kind::Error);
    EXPECT_EQ(error.errorCode, "START_FAILED");
    EXPECT_EQ(error.errorMessage, "Config missing outbounds");

    // "Not implemented" is encoded as no bytes at all, the same reply a messenger can give for a
    // channel nobody handles.
    EXPECT_TRUE(StandardMethodCodec::EncodeResult(MethodResult::NotImplemented()).empty());
    EXPECT_EQ(roundTrip(MethodResult::NotImplemented()).kind, MethodResult::Kind::NotImplemented);
}

// Every strict prefix of a valid message is a truncated message and must be refused cleanly.
TEST(StandardMethodCodec, EveryTruncationIsAClearError) {
    // The mix of a list, wide numbers and a 300-character string places cuts inside numbers, sizes
    // and text as well as between values.
    EncodableValue value = EncodableMap{{"list", EncodableList{int64_t{1}, 2.5, "text"}},
                                        {"long", std::string(300, 'z')}};
    ByteBuffer bytes = StandardMethodCodec::EncodeMethodCall({"start", value});
    // Runs from the empty message to one byte short of the whole; the full length is left out
    // because it is valid.
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A copy of its own, so the bytes after the cut are really absent and not merely out of
        // range.
        ByteBuffer prefix(bytes.begin(), bytes.begin() + size);
        EXPECT_THROW(StandardMethodCodec::DecodeMethodCall(prefix), CodecError) << size;
    }
}

struct CorruptCase {
    const char* name;
    ByteBuffer bytes;
};

class CorruptInput : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptInput, IsRefusedWithoutReadingPastTheEnd) {
    // Only CodecError passes. A huge announced size that led to a failed allocation would throw
    // another type and fail here, so sizes have to be checked against the bytes left.
    EXPECT_THROW(StandardMethodCodec::DecodeValue(GetParam().bytes), CodecError);
}

// Adds two bytes per level and one at the end: depth 2 gives 12, 1, 12, 1, 0. At depth 100000 a
// decoder that recursed without a limit could exhaust the stack, which no exception handler would
// catch.
ByteBuffer DeepList(size_t depth) {
    ByteBuffer bytes;
    for (size_t i = 0; i < depth; ++i) {
        bytes.push_back(12);
        bytes.push_back(1);
    }
    bytes.push_back(0);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptInput,
    ::testing::Values(CorruptCase{"unknown_type", {99}}, CorruptCase{"empty", {}},
                      CorruptCase{"string_longer_than_buffer", {7, 10, 'a', 'b'}},
                      CorruptCase{"huge_32bit_size", {7, 255, 0xff, 0xff, 0xff, 0xff}},
                      CorruptCase{"list_count_beyond_buffer", {12, 255, 0xff, 0xff, 0xff, 0x7f, 0}},
                      CorruptCase{"map_key_truncated", {13, 1, 5, 'k'}},
                      CorruptCase{"map_value_missing", {13, 1, 1, 'k'}},
                      CorruptCase{"int64_short", {4, 1, 2, 3}},
                      CorruptCase{"double_short", {6, 0, 0}}, CorruptCase{"trailing_bytes", {0, 0}},
                      CorruptCase{"too_deep", DeepList(100000)}),
    [](const auto& info) { return info.param.name; });

TEST(StandardMethodCodec, MethodNameMustBeText) {
    ByteBuffer bytes = StandardMethodCodec::EncodeValue(int32_t{3});
    // Completes the message with a value for the arguments, so the number in place of the name is
    // the only thing wrong.
    bytes.push_back(0);
    EXPECT_THROW(StandardMethodCodec::DecodeMethodCall(bytes), CodecError);
}

TEST(StandardMethodCodec, UnknownResultEnvelopeIsAnError) {
    EXPECT_THROW(StandardMethodCodec::DecodeResult({9, 0}), CodecError);
}

}  // namespace
}  // namespace vesk::channel
