// auralith-cli playlist [--] FICHIER... : the entries of playlists as the program reads them, one absolute
// path a line; an entry whose file is missing is marked by a leading "! ". With several playlists each
// one's entries follow a line "# " and the playlist's path. Status 1 when a playlist cannot be read.
// --json gives the playlists read and their entries as one document, --null the entries' paths alone.
#include "app/usage.h"
#include "cli/clisupport.h"
#include "cli/commands.h"
#include "cli/jsonout.h"

#include "base/errors.h"
#include "base/text.h"
#include "base/textfile.h"
#include "playback/playlist.h"

#include <QFileInfo>
#include <QJsonArray>
#include <cstdio>

namespace au::cli {

int playlist(const QStringList &args)
{
    OutputChoice output;
    const QStringList files = fileArguments(QStringLiteral("playlist"), args, &output);
    if (files.isEmpty()) {
        return usage::cliUsageError(u"playlist");
    }
    OutputForm form = OutputForm::Text;
    if (!output.resolve(QStringLiteral("playlist"), form))
        return 2;
    int status = 0;
    QByteArray out;
    QJsonArray playlists; // {"playlists": [{"path", "entries": [{"path", "exists"}]}]}, the playlists read
    QStringList entryPaths;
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
        if (form == OutputForm::Json) {
            QJsonArray list;
            for (const QString &e : std::as_const(entries)) {
                QJsonObject o = pathObject(e);
                o.insert(QStringLiteral("exists"), QFileInfo::exists(e));
                list.append(o);
            }
            QJsonObject p = pathObject(info.absoluteFilePath());
            p.insert(QStringLiteral("entries"), list);
            playlists.append(p);
            continue;
        }
        if (form == OutputForm::Null) {
            entryPaths += entries;
            continue;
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
    if (form == OutputForm::Json && !writeJson(QJsonObject{{QStringLiteral("playlists"), playlists}}))
        status = 1;
    else if (form == OutputForm::Null && !writeNullPaths(entryPaths))
        status = 1;
    std::fflush(stdout);
    return status;
}

} // namespace au::cli
