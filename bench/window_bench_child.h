#pragma once

namespace vesk::bench {

// The client's side of the window benchmark, in a process of its own:
//
//   bench_window --child startup|cpu HOME BACKEND_URL CORE SERVICE_ENDPOINT CACHE
//
// The client as the host starts it (log, error hooks, shared state, window) with HOME as its
// home, the backend at BACKEND_URL, CORE as its tunnel core, the privileged service at
// SERVICE_ENDPOINT and CACHE as the cache folder (compiled shaders). Prints the figures of
// process_figures.h for the first frame of the home page; for "cpu" it first connects to the
// selected server.
int runChild(int argc, char** argv);

}  // namespace vesk::bench
