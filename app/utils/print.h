#pragma once

#include <QString>

namespace vesk {

// The debug print: reaches the console and, once start-up has routed Qt's messages, the
// application log as a "DEBUG: " line.
void debugPrint(const QString& message);

// The plain console print: standard output only, never the application log.
void consolePrint(const QString& message);

}  // namespace vesk
