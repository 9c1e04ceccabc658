#pragma once

namespace vesk::host {

// From now on SIGTERM, SIGINT and SIGHUP end the event loop the way closing the window does,
// so the host goes its usual way out: the core is stopped and the helper's routing given back.
// A session logout sends SIGTERM, Ctrl-C in a terminal SIGINT. Needs the application object;
// POSIX only.
void QuitOnTerminationSignals();

}  // namespace vesk::host
