#pragma once

namespace vesk::platform {

// Windows: starts this program again with administrator rights and answers the exit code the
// calling (unelevated) process ends with. It asks the shell to run the program's own file with
// the verb "runas" and the whole command line as Windows reports it (the program path
// included), without waiting for it; answers 0 when the elevated instance started, 1 when it
// did not (the user declined, the file is missing).
int RelaunchElevated(int argc, char** argv);

}  // namespace vesk::platform
