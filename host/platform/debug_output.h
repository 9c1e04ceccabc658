#pragma once

#include <string>

namespace vesk::platform {

// Live diagnostics: the debugger output on Windows, standard error elsewhere.
void WriteDebugOutput(const std::string& text);

}  // namespace vesk::platform
