#pragma once

namespace vesk::platform {

// Windows: whether the process runs with administrator rights (membership of the
// Administrators group).
bool IsElevated();

}  // namespace vesk::platform
