// Where the program's files live, decided once at start-up: the application directory, the common and
// user configuration directories, the log directory and the private session temporary directory.
// Every directory text ends with "/".
#pragma once
#include <QString>

namespace au {

struct AppDirs {
    QString appDir;         // directory of the executable
    QString commonCfgDir;   // Auralith.cmu
    QString userCfgDir;     // Auralith.cfg, .enc, .rsm, .utl, .prg of the default profile
    QString logDir;         // Auralith.log and cmd.log
    QString systemTempDir;  // the system temporary directory (empty when there is none)
    QString sessionDir;     // "~$$q1q<n>/" inside the private per-user base; empty when not created
    int sessionNumber = 0;
    bool portable = false;  // everything in the application directory

    QString commonSettingsFile() const;  // commonCfgDir + "Auralith.cmu"
    QString errorLogFile() const;        // logDir + "Auralith.log"
    QString journalFile() const;         // logDir + "cmd.log"
    // The session's temporary files "~$$q1q1q.tmp" .. "~$$q1q9q.jpg" (n = 1..9); empty without a session.
    QString sessionTempFile(int n) const;
};

AppDirs &appDirs();

// Creates a directory of the program's own files (the configuration and state directories) with its
// parents. The directory itself is made 0700, and one that exists and belongs to the user gets 0700
// back: the files in it say what a person plays. False when it is not a directory afterwards.
bool makePrivateDir(const QString &dir);

} // namespace au
