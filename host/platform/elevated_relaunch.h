#pragma once

namespace vesk::platform {

// Starts this program again with administrator rights and answers the exit code the calling
// (unelevated) process ends with.
//
// Windows: asks the shell to run the program's own file with the verb "runas" and the whole
// command line as Windows reports it (the program path included), without waiting for it;
// answers 0 when the elevated instance started, 1 when it did not (the user declined, the file
// is missing).
//
// Elsewhere: runs the program through pkexec with the arguments after the program name,
// keeping the variables a desktop program needs to reach the user's display and session bus
// (pkexec starts it with a clean environment) and every VESK_ setting; waits for it and
// answers its exit status. When pkexec cannot be started it says so on standard error and
// answers 1.
int RelaunchElevated(int argc, char** argv);

}  // namespace vesk::platform
