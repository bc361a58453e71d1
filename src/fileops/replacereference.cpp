/*
 * Holds what the reference-replacing dialog works with, between its widgets and
 * replaceReference(). The state starts with the new name equal to the old one. browseRequest()
 * describes the open-file dialog, browsed() takes its answer, and save() checks the new name
 * before it calls replaceReference() and then afterReplace. The asker set by
 * setReplaceReferenceAsker() is one function-local static that every state shares.
 * askReplaceReference() hands the state to it, and leaves the state as it was when no asker is
 * set.
 */
#include "fileops/replacereference.h"

#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/filetypes.h"
#include "fileops/fileops.h"
#include "platform/prompter.h"
#include "platform/services.h"

namespace au {

namespace {

// A function-local static, built on first use, so it exists whatever order the static objects are
// built in; it stays empty until setReplaceReferenceAsker() is called.
ReplaceReferenceAsker &asker()
{
    static ReplaceReferenceAsker a;
    return a;
}

// The open-file dialog's filters, in the dialog's order.
const char *const kFilters[] = {
    "Fichier audio (*.wav *.snd *.au *.aif *.aifc *.aiff)",
    "Fichier MPEG (*.mp3 *.mpeg *.mpg *.mp1 *.mp2)",
    "Fichier vidéo (*.avi *.wmv)",
    "Fichier Windows Média (*.asf *.wm *.wma *.wmv)",
    "Fichier MIDI (*.mid *.rmi *.midi)",
};

} // namespace

// The new name starts as the old one, so saving without an edit reports the two files as
// identical. The check box starts ticked exactly when playlists may change.
ReplaceReferenceDialogState::ReplaceReferenceDialogState(const QString &oldPath, bool safePlaylist, QString *lastDirectory)
    : m_old(oldPath), m_new(oldPath), m_safePlaylist(safePlaylist), m_playlists(safePlaylist), m_lastDirectory(lastDirectory)
{
}

QString ReplaceReferenceDialogState::title() { return QStringLiteral("Remplacer la référence d'un fichier média"); }
QString ReplaceReferenceDialogState::oldLabel() { return QStringLiteral("Ancien nom de fichier :"); }
QString ReplaceReferenceDialogState::newLabel() { return QStringLiteral("Nouveau nom de fichier :"); }
QString ReplaceReferenceDialogState::playlistsCaption()
{
    return QStringLiteral("Modifie le nom de fichier dans toutes les Playlists");
}
QString ReplaceReferenceDialogState::browseCaption() { return QStringLiteral("&Parcourir..."); }
QString ReplaceReferenceDialogState::saveCaption() { return QStringLiteral("&Enregistrer"); }
QString ReplaceReferenceDialogState::cancelCaption() { return QStringLiteral("Annu&ler"); }

// Ignored while playlists may not change, so the box stays unticked then.
void ReplaceReferenceDialogState::setPlaylists(bool on)
{
    if (m_safePlaylist)
        m_playlists = on;
}

ReplaceReferenceDialogState::BrowseRequest ReplaceReferenceDialogState::browseRequest() const
{
    BrowseRequest r;
    r.title = title();
    // A stored directory that is still empty (none yet in this run) falls back to the old file's
    // directory.
    r.directory = m_lastDirectory && !m_lastDirectory->isEmpty() ? *m_lastDirectory : directoryOf(m_old);
    const QString ext = extensionOf(m_old);
    // The extension keeps its spelling here: "Song.MP3" shows "*.MP3".
    r.fileName = ext.isEmpty() ? QStringLiteral("*.wav *.mp3 *.m3u *.avi *.mpg") : QStringLiteral("*.") + ext;
    for (const char *f : kFilters)
        r.filters << QString::fromUtf8(f);
    r.selectedFilter = r.filters.first();
    if (!ext.isEmpty()) {
        // The files of the old one's kind are the ones shown first.
        const QString pattern = QStringLiteral("*.") + ext.toLower();
        // A filter's patterns are the text after "(" with the closing ")" cut off, split at
        // spaces, and the first filter that matches wins. "Song.MP3" looks for "*.mp3" and selects
        // the MPEG filter. A ".wmv" file selects the video filter ahead of the Windows Media one.
        for (const QString &f : std::as_const(r.filters)) {
            const QString inside = f.section(u'(', 1).chopped(1);
            if (inside.split(u' ').contains(pattern)) {
                r.selectedFilter = f;
                break;
            }
        }
    }
    r.defaultSuffix = QStringLiteral("mp3");
    return r;
}

bool ReplaceReferenceDialogState::browsed(const QString &chosen)
{
    if (chosen.isEmpty())
        return false;
    // The directory is remembered even when the file is then refused for its extension.
    if (m_lastDirectory)
        *m_lastDirectory = directoryOf(chosen);
    const QString ext = extensionOf(chosen);
    if (!EstAudio(ext) && !EstVideo(ext)) {
        showBox(QStringLiteral("Procédure : Remplacer un fichier média\nExtension de fichier non reconnu."), Box::Information,
                product::title());
        return false;
    }
    // A refused file leaves the new name unchanged.
    m_new = chosen;
    return true;
}

bool ReplaceReferenceDialogState::save()
{
    // Paths are compared exactly: a new name that differs only by case names another file.
    QString problem;
    // A name of blanks only is refused before the identity check.
    if (trimBlanks(m_new).isEmpty())
        problem = QStringLiteral("Fichier de destination incorrect!");
    else if (m_new == m_old)
        problem = QStringLiteral("Les deux fichiers sont identiques!");
    if (!problem.isEmpty()) {
        showBox(QStringLiteral("Procédure : Remplacer fichier\n") + problem, Box::Information,
                product::title(QStringLiteral("Opération impossible")));
        return false;
    }
    // Both follow-up flags follow the one check box.
    FollowUpFlags flags;
    flags.playlistsAndAlbum = m_playlists;
    flags.playlistOption = m_playlists;
    // Any non-zero result keeps the dialog open and skips afterReplace.
    if (replaceReference(m_old, m_new, flags, true) != 0)
        return false;
    if (afterReplace)
        afterReplace();
    return true;
}

void setReplaceReferenceAsker(ReplaceReferenceAsker a) { asker() = std::move(a); }

void askReplaceReference(ReplaceReferenceDialogState &state)
{
    if (asker())
        asker()(state);
}

} // namespace au
