#include "host/platform/windows/com_apartment.h"

#include <objbase.h>

namespace vesk::platform {

ComApartment::ComApartment()
    : entered_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
    // Every successful initialisation, the first or a repeated one, is matched by one release.
    if (entered_)
        ::CoUninitialize();
}

}  // namespace vesk::platform
