/*
 * Encodes values, method calls and results as bytes and decodes them again. Writer appends to a
 * buffer and Reader moves a position through one; the two mirror each other, so a change to the
 * format has to be made in both. A value is a tag byte followed by its payload, and lists and maps
 * recurse into their elements. Decoding throws CodecError on truncated input, unknown tags and
 * bytes left over at the end.
 */
#include "standard_method_codec.h"

#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace vesk::channel {
namespace {

// These numbers go on the wire, so both ends must agree on them. The unassigned ones, such as 5,
// are refused by Reader.
enum Tag : uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kList = 12,
    kMap = 13,
};

// First byte of a reply. "Not implemented" has no envelope byte: it is the empty buffer.
constexpr uint8_t kEnvelopeSuccess = 0;
constexpr uint8_t kEnvelopeError = 1;

// Unsigned bit pattern of a fixed-size value, and back.
template <typename T>
auto ToBits(T value) {
    using Bits = std::conditional_t<sizeof(T) == 2, uint16_t,
                                    std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    Bits bits;
    // Copying the bytes keeps the exact pattern without breaking aliasing rules, so a double also
    // survives unchanged.
    std::memcpy(&bits, &value, sizeof(T));
    return bits;
}

// T cannot be deduced and is named by the caller; Bits must have the same size.
template <typename T, typename Bits>
T FromBits(Bits bits) {
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

// Deeper nesting than this is refused so that hostile input cannot exhaust the stack.
constexpr int kMaxDepth = 128;

// Only appends, and holds the buffer by reference, so the buffer must outlive it.
class Writer {
public:
    explicit Writer(ByteBuffer& out) : out_(out) {}

    void Byte(uint8_t b) { out_.push_back(b); }

    // Little-endian on the wire whatever the host order.
    template <typename T>
    void Fixed(T value) {
        const auto bits = ToBits(value);
        // Lowest byte first: the 16-bit value 300 (0x012C) is written as 2C 01.
        for (size_t i = 0; i < sizeof(T); ++i)
            out_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }

    // Sizes below 254 take one byte; 254 and 255 announce a 16-bit or 32-bit size. So 253 is FD,
    // 254 is FE FE 00 and 70000 is FF 70 11 01 00.
    void Size(size_t size) {
        if (size < 254) {
            Byte(static_cast<uint8_t>(size));
        } else if (size <= std::numeric_limits<uint16_t>::max()) {
            Byte(254);
            Fixed(static_cast<uint16_t>(size));
        } else {
            Byte(255);
            Fixed(static_cast<uint32_t>(size));
        }
    }

    // The size counts bytes, not characters, and there is no terminator.
    void Text(const std::string& text) {
        Size(text.size());
        out_.insert(out_.end(), text.begin(), text.end());
    }

    // Both integer widths keep their own tag, so a value decodes to the type it was encoded from.
    // The text "hi" becomes 07 02 68 69.
    void Value(const EncodableValue& value) {
        if (value.IsNull()) {
            Byte(kNull);
        } else if (const auto* b = value.TryGet<bool>()) {
            Byte(*b ? kTrue : kFalse);
        } else if (const auto* i32 = value.TryGet<int32_t>()) {
            Byte(kInt32);
            Fixed(*i32);
        } else if (const auto* i64 = value.TryGet<int64_t>()) {
            Byte(kInt64);
            Fixed(*i64);
        } else if (const auto* d = value.TryGet<double>()) {
            Byte(kFloat64);
            Fixed(*d);
        } else if (const auto* s = value.TryGet<std::string>()) {
            Byte(kString);
            Text(*s);
        } else if (const auto* list = value.TryGet<EncodableList>()) {
            Byte(kList);
            Size(list->size());
            for (const auto& item : *list)
                Value(item);
        } else if (const auto* map = value.TryGet<EncodableMap>()) {
            Byte(kMap);
            Size(map->size());
            // Keys are bare text without a tag, which Reader relies on. std::map iterates in key
            // order, so equal maps give equal bytes.
            for (const auto& [key, item] : *map) {
                Text(key);
                Value(item);
            }
        }
    }

private:
    ByteBuffer& out_;
};

// Keeps `pos_` at or below the buffer's size by calling Need before each advance. The buffer is
// held by reference and must outlive the reader.
class Reader {
public:
    explicit Reader(const ByteBuffer& in) : in_(in) {}

    bool AtEnd() const { return pos_ == in_.size(); }

    uint8_t Byte() {
        Need(1, "a type byte");
        return in_[pos_++];
    }

    template <typename T>
    T Fixed(const char* what) {
        Need(sizeof(T), what);
        decltype(ToBits(T{})) bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            bits |= static_cast<decltype(bits)>(in_[pos_ + i]) << (8 * i);
        }
        pos_ += sizeof(T);
        return FromBits<T>(bits);
    }

    // Accepts longer forms than Writer would choose: FE 05 00 reads as 5.
    size_t Size() {
        Need(1, "a size");
        const uint8_t first = in_[pos_++];
        if (first < 254)
            return first;
        if (first == 254)
            return Fixed<uint16_t>("a 16-bit size");
        return Fixed<uint32_t>("a 32-bit size");
    }

    std::string Text() {
        const size_t size = Size();
        // Checked before the copy, so a false size is refused without allocating for it.
        Need(size, "text bytes");
        std::string text(reinterpret_cast<const char*>(in_.data() + pos_), size);
        pos_ += size;
        return text;
    }

    // Reads a tagged value, unlike Text, which reads the untagged form used for map keys.
    std::string TextValue(const char* what) {
        EncodableValue value = Value(0);
        auto* text = value.TryGet<std::string>();
        if (!text)
            throw CodecError(std::string("Expected a text for ") + what);
        return std::move(*text);
    }

    EncodableValue Value(int depth) {
        // The outermost value has depth 0, so a value inside 128 containers is still read and one
        // inside 129 is refused.
        if (depth > kMaxDepth)
            throw CodecError("Message nested too deeply");
        const uint8_t tag = Byte();
        switch (tag) {
            case kNull:
                return {};
            case kTrue:
                return true;
            case kFalse:
                return false;
            case kInt32:
                return Fixed<int32_t>("a 32-bit integer");
            case kInt64:
                return Fixed<int64_t>("a 64-bit integer");
            case kFloat64:
                return Fixed<double>("a double");
            case kString:
                return Text();
            case kList: {
                const size_t count = Size();
                // Every element takes at least one byte: a larger count cannot be honest.
                Need(count, "list elements");
                EncodableList list;
                // Bounded by the check above, so the count cannot reserve more elements than there
                // are bytes left.
                list.reserve(count);
                for (size_t i = 0; i < count; ++i)
                    list.push_back(Value(depth + 1));
                return list;
            }
            case kMap: {
                const size_t count = Size();
                Need(count, "map entries");
                EncodableMap map;
                for (size_t i = 0; i < count; ++i) {
                    // Read in a statement of its own, because the order in which arguments are
                    // evaluated is not fixed and the key's bytes come first. When a key is
                    // repeated, the last value wins.
                    std::string key = Text();
                    map.insert_or_assign(std::move(key), Value(depth + 1));
                }
                return map;
            }
            default:
                // Byte has already moved past the tag, hence the offset of `pos_ - 1`.
                throw CodecError("Unknown value type " + std::to_string(tag) + " at offset " +
                                 std::to_string(pos_ - 1));
        }
    }

    void ExpectEnd() {
        if (!AtEnd()) {
            throw CodecError("Unexpected " + std::to_string(in_.size() - pos_) + " trailing bytes");
        }
    }

private:
    void Need(size_t count, const char* what) const {
        // Compares with the bytes left instead of adding to `pos_`, which could overflow. At
        // position 8 of 10, a count of 2 passes and 3 throws.
        if (count > in_.size() - pos_) {
            throw CodecError(std::string("Message truncated: expected ") + what + " at offset " +
                             std::to_string(pos_));
        }
    }

    const ByteBuffer& in_;
    size_t pos_ = 0;
};

}  // namespace

ByteBuffer StandardMethodCodec::EncodeValue(const EncodableValue& value) {
    ByteBuffer out;
    Writer(out).Value(value);
    return out;
}

EncodableValue StandardMethodCodec::DecodeValue(const ByteBuffer& bytes) {
    Reader reader(bytes);
    EncodableValue value = reader.Value(0);
    reader.ExpectEnd();
    return value;
}

ByteBuffer StandardMethodCodec::EncodeMethodCall(const MethodCall& call) {
    ByteBuffer out;
    Writer writer(out);
    // Name first, then arguments, as DecodeMethodCall reads them. Null arguments still take a
    // byte: "go" without arguments is 07 02 67 6F 00.
    writer.Value(call.method);
    writer.Value(call.arguments);
    return out;
}

MethodCall StandardMethodCodec::DecodeMethodCall(const ByteBuffer& bytes) {
    Reader reader(bytes);
    MethodCall call;
    call.method = reader.TextValue("the method name");
    call.arguments = reader.Value(0);
    reader.ExpectEnd();
    return call;
}

ByteBuffer StandardMethodCodec::EncodeResult(const MethodResult& result) {
    ByteBuffer out;
    Writer writer(out);
    switch (result.kind) {
        case MethodResult::Kind::Success:
            writer.Byte(kEnvelopeSuccess);
            writer.Value(result.value);
            break;
        case MethodResult::Kind::Error:
            writer.Byte(kEnvelopeError);
            writer.Value(result.errorCode);
            writer.Value(result.errorMessage);
            break;
        // Leaves the buffer empty, which DecodeResult reads back as "not implemented".
        case MethodResult::Kind::NotImplemented:
            break;
    }
    return out;
}

MethodResult StandardMethodCodec::DecodeResult(const ByteBuffer& bytes) {
    // Must come before the envelope is read, since Byte throws on an empty buffer.
    if (bytes.empty())
        return MethodResult::NotImplemented();
    Reader reader(bytes);
    const uint8_t envelope = reader.Byte();
    MethodResult result;
    if (envelope == kEnvelopeSuccess) {
        result = MethodResult::Success(reader.Value(0));
    } else if (envelope == kEnvelopeError) {
        // Two statements fix the reading order, code before message, to match EncodeResult.
        std::string code = reader.TextValue("the error code");
        std::string message = reader.TextValue("the error message");
        result = MethodResult::Error(std::move(code), std::move(message));
    } else {
        throw CodecError("Unknown result envelope " + std::to_string(envelope));
    }
    reader.ExpectEnd();
    return result;
}

}  // namespace vesk::channel
