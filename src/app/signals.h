// SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C in a terminal, the terminal closed) end the program through
// the same shut-down sequence as "&Quitter": the handler only writes to a pipe; the event loop reads it
// and asks the app shell to terminate.
#pragma once

namespace au {

void installTerminationHandlers();

} // namespace au
