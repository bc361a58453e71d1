// A user's home for the process tests of the file operations: a profile file that grants (or not) the
// rights to change media files and playlists, with its playlist directory, and a runner of auralith-cli
// in that home that may preload the fault library or kill the child after a delay.
#pragma once
#include "support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace au::test {

struct FileOpsHome {
    QString home;      // canonical, so the paths the child prints match ours
    QString config;    // $XDG_CONFIG_HOME/auralith/
    QString playlists; // the profile's playlist directory
};

// The profile is a real profile file of the current version with its rights line edited: line 6 names
// the playlist directory, line 10 holds SafeFileFM first and SafePlaylist fifth.
inline void writeProfile(const FileOpsHome &h, bool mediaRight, bool playlistRight)
{
    QList<QByteArray> lines = readFile(dataDir() + QStringLiteral("/config/v2.7.7.cfg")).split('\n');
    lines[5] = "\"/opt/auralith/\",\"" + h.playlists.toUtf8() + "\",\"Rock.m3u\",#FALSE#\r";
    QList<QByteArray> rights = lines[9].split(',');
    rights[0] = mediaRight ? "#TRUE#" : "#FALSE#";
    rights[4] = playlistRight ? "#TRUE#" : "#FALSE#";
    lines[9] = rights.join(',');
    writeFile(h.config + QStringLiteral("Auralith.cfg"), lines.join('\n'));
}

inline FileOpsHome makeFileOpsHome(bool mediaRight = true, bool playlistRight = true)
{
    FileOpsHome h;
    h.home = QFileInfo(freshDir(QStringLiteral("home"))).canonicalFilePath();
    h.config = h.home + QStringLiteral("/.config/auralith/");
    h.playlists = h.home + QStringLiteral("/Playlists/");
    QDir().mkpath(h.playlists);
    writeProfile(h, mediaRight, playlistRight);
    return h;
}

struct ChildRun {
    int status = -1;   // -1: killed or did not end
    QString err;
    qint64 elapsedMs = 0;
};

// `env` adds to the home's environment; `killAfterMs` >= 0 sends SIGKILL after that many milliseconds.
inline ChildRun runFileOps(const FileOpsHome &h, const QStringList &args, const QProcessEnvironment &extra = {},
                           int killAfterMs = -1, const QString &workDir = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), h.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), h.home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), h.home + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), h.home + QStringLiteral("/.local/share"));
    for (const QString &k : extra.keys())
        env.insert(k, extra.value(k));
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    QElapsedTimer timer;
    timer.start();
    p.start(qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith-cli"), args);
    ChildRun r;
    if (!p.waitForStarted(20000))
        return r;
    if (killAfterMs >= 0) {
        QThread::usleep(ulong(killAfterMs) * 1000);
        ::kill(pid_t(p.processId()), SIGKILL);
    }
    const bool ended = p.waitForFinished(120000);
    r.elapsedMs = timer.elapsed();
    r.err = QString::fromUtf8(p.readAllStandardError());
    if (ended && p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    return r;
}

// A tmpfs mounted on a fresh directory for the life of the object (root only; `ok` false elsewhere), so
// a move crosses file systems for real, or a target is read-only for real.
struct TmpfsMount {
    QString path;
    bool ok = false;
    explicit TmpfsMount(const char *options = "size=64m")
    {
        path = QFileInfo(freshDir(QStringLiteral("tmpfs"))).canonicalFilePath();
        ok = ::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options) == 0;
    }
    void makeReadOnly()
    {
        ok = ok && ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~TmpfsMount()
    {
        if (ok)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;
};

} // namespace au::test
