// The program's command line, read as the list of arguments the system gives.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

struct CommandLine {
    bool infoMode = false;       // "/FrmInfoFiles FILE": show the file information dialog and end
    QString infoFile;
    bool noAutoSearch = false;   // "/notrepsauto": no automatic media-directory search at this start
    bool forceCfgPathExe = false;
    QString mediaPath;           // `MonCommandLine`: a playlist or media file to play
};

// Options are compared without regard to case. Any other argument is a path, never split at "/"; an
// argument of four characters or fewer is ignored and one pair of surrounding double quotes is removed.
CommandLine parseCommandLine(const QStringList &arguments);

} // namespace au
