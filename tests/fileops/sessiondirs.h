// The directories of a run in the test process itself, under one fresh root: the media directory
// "Musique/", the playlist directory "Playlists/" (named by the setting), the error log in the root, the
// profile "cfg/" and the session's files "session/". The settings start from their defaults.
#pragma once
#include "config/appdirs.h"
#include "config/configuration.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace au::test {

struct SessionDirs {
    QString root;  // canonical
    QString media; // root + "/Musique/"
    QString lists; // root + "/Playlists/"
};

inline SessionDirs makeSessionDirs()
{
    config().resetDefaults();
    SessionDirs d;
    d.root = QFileInfo(freshDir(QStringLiteral("session"))).canonicalFilePath();
    d.media = d.root + QStringLiteral("/Musique/");
    d.lists = d.root + QStringLiteral("/Playlists/");
    QDir().mkpath(d.media);
    QDir().mkpath(d.lists);
    appDirs().logDir = d.root + u'/';
    appDirs().userCfgDir = d.root + QStringLiteral("/cfg/");
    appDirs().sessionDir = d.root + QStringLiteral("/session/");
    QDir().mkpath(appDirs().sessionDir);
    config().set(u"Playlist_Path", d.lists);
    return d;
}

} // namespace au::test
