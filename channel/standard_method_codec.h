#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "encodable_value.h"
#include "method_result.h"

namespace vesk::channel {

using ByteBuffer = std::vector<uint8_t>;

// Raised when bytes do not form a well-made message. Decoding never reads past the buffer.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Binary form of channel values, method calls and their results.
//
// A value is a type byte followed by its payload: integers and doubles little-endian, texts
// as UTF-8 bytes and lists and maps as an element count, each prefixed by a size (one byte
// below 254, 254 + two bytes, 255 + four bytes). A call is the method name (a text value)
// followed by the argument value. A result envelope is 0 + value for success, 1 + code +
// message (two text values) for an error, and no bytes at all for "not implemented".
class StandardMethodCodec {
public:
    static ByteBuffer EncodeValue(const EncodableValue& value);
    static EncodableValue DecodeValue(const ByteBuffer& bytes);

    static ByteBuffer EncodeMethodCall(const MethodCall& call);
    static MethodCall DecodeMethodCall(const ByteBuffer& bytes);

    static ByteBuffer EncodeResult(const MethodResult& result);
    static MethodResult DecodeResult(const ByteBuffer& bytes);
};

}  // namespace vesk::channel
