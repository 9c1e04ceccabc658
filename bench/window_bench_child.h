#pragma once

namespace vesk::bench {

// The client's side of the window benchmark, in a process of its own:
//
//   bench_window --child startup|cpu|clicks HOME BACKEND_URL CORE SERVICE_ENDPOINT CACHE [N]
//
// The client as the host starts it (log, error hooks, shared state, window) with HOME as its
// home, the backend at BACKEND_URL, CORE as its tunnel core, the privileged service at
// SERVICE_ENDPOINT and CACHE as the cache folder (compiled shaders). Prints the figures of
// process_figures.h for the first frame of the home page. Then, for "cpu" and "clicks", it
// waits for the start-up work, answers the access-code offer with "Later" as a guest does and
// waits for the selected server. "cpu" clicks the power button and, 3 s after the connected
// state is on screen, says the CPU over 30 s; "clicks" connects and disconnects N times by
// clicking the power button, and says for each click the milliseconds until the first frame
// that shows the state reached:
//   connected <ms>
//   idle <ms>
int runChild(int argc, char** argv);

}  // namespace vesk::bench
