#pragma once

namespace vesk {

// Registers the module Vesk's own QML types (its C++ elements) once. Qt does this on the
// module's first import only while the module is still unknown to it, so code that adds
// objects to the module from C++ calls this first, or the module's C++ elements go missing.
void registerQmlModuleTypes();

}  // namespace vesk
