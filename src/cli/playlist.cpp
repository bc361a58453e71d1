// auralith-cli playlist [--] FICHIER... : the entries of playlists as the program reads them, one absolute
// path a line; an entry whose file is missing is marked by a leading "! ". With several playlists each
// one's entries follow a line "# " and the playlist's path. Status 1 when a playlist cannot be read.
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "base/errors.h"
#include "base/text.h"
#include "base/textfile.h"
#include "playback/playlist.h"

#include <QFileInfo>
#include <cstdio>

namespace au::cli {

int playlist(const QStringList &args)
{
    const QStringList files = fileArguments(QStringLiteral("playlist"), args);
    if (files.isEmpty()) {
        std::fputs("usage : auralith-cli playlist [--] FICHIER...\n", stderr);
        return 2;
    }
    int status = 0;
    QByteArray out;
    for (const QString &file : std::as_const(files)) {
        const QFileInfo info(file);
        if (!info.exists()) {
            writeTo(stderr, QStringLiteral("auralith-cli playlist : fichier inexistant : ") + visibleControls(file) + u'\n');
            status = 1;
            continue;
        }
        QStringList entries;
        PlaylistType type = PlaylistType::Missing;
        int error = 0;
        if (!readPlaylist(file, entries, &type, &error)) {
            writeTo(stderr, QStringLiteral("auralith-cli playlist : lecture impossible de ") + visibleControls(file) + QStringLiteral(" : ")
                                + errorDescription(error ? error : 75) + u'\n');
            status = 1;
            continue;
        }
        if (type == PlaylistType::Unknown) {
            // An empty file is an empty playlist; anything else is a form the program does not read.
            QByteArray bytes;
            if (!readFileBytes(file, bytes) || !trimBlanks(splitLines(decodeText(bytes)).join(QString())).isEmpty()) {
                writeTo(stderr, QStringLiteral("auralith-cli playlist : ") + visibleControls(file)
                                    + QStringLiteral(" : type de playlist inconnu, aucune entrée lue.\n"));
                status = 1;
                continue;
            }
        }
        if (files.size() > 1)
            out += "# " + visibleControls(info.absoluteFilePath()).toUtf8() + '\n';
        for (const QString &e : std::as_const(entries)) {
            if (!QFileInfo::exists(e))
                out += "! ";
            out += visibleControls(e).toUtf8() + '\n'; // an entry is one line, whatever it holds
        }
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        out.clear();
    }
    std::fflush(stdout);
    return status;
}

} // namespace au::cli
