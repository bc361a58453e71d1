// SIGTERM and SIGINT (logout, Ctrl+C in a terminal) end the program through the same shut-down sequence
// as "&Quitter": the handler only writes to a pipe; the event loop reads it and calls the app shell.
#pragma once

namespace au {

void installTerminationHandlers();

} // namespace au
