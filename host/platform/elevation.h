#pragma once

namespace vesk::platform {

// Whether the process runs with administrator rights: membership of the Administrators group
// on Windows, effective user id 0 elsewhere.
bool IsElevated();

}  // namespace vesk::platform
