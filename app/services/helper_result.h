#pragma once

#include <QString>

#include "channel/encodable_value.h"

namespace vesk {

// The outcome of one privileged helper action, as the host reports it.
struct HelperResult {
    bool ok = false;
    qint64 exitCode = -1;  // -1 when the reply carries none
    bool timedOut = false;
    QString message;  // never absent; empty when missing

    // Reads the host's reply map; an "exitCode" that is neither a number nor absent raises.
    static HelperResult fromMap(const channel::EncodableMap& map);

    // "HelperResult(ok: true, exitCode: 0, timedOut: false, message: ...)"
    QString toString() const;
};

// The printable form of a channel value: texts as they are, numbers in decimal, booleans as
// true/false, null as "null", lists as [a, b] and maps as {k: v}.
QString printable(const channel::EncodableValue& value);

}  // namespace vesk
