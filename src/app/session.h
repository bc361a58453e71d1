// The private per-user base directory and the session temporary directory "~$$q1q<n>" inside it.
#pragma once
#include <QString>

namespace au {

// $XDG_RUNTIME_DIR/auralith/ when the runtime directory is set, else the user's own cache directory
// ($XDG_CACHE_HOME/auralith/, ~/.cache/auralith/), never a guessable name in the shared temporary
// directory. The base is created 0700 (an existing one of ours gets 0700 back) and must be a real
// directory owned by this user; empty (with `problem` set) otherwise.
QString privateBaseDir(QString *problem = nullptr);

// Creates "~$$q1q<n>" with mode 0700 for the first n that no running session holds; n is the session
// number. A running session holds the lock file "~$$q1q<n>.lock" beside its directory until it ends;
// the directories of sessions whose process is gone are removed on the way, so that the numbers say how
// many sessions run. Returns the directory (ending with "/"), or empty when none could be created.
QString createSessionDir(const QString &base, int *number);

// Removes the session directory and everything in it, and lets its number go.
void removeSessionDir(const QString &dir);

} // namespace au
