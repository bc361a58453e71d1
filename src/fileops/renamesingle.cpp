/*
 * Backs the dialog that renames one media file from a typed title, artist and album. The
 * constructor drops unknown artist and album values and reads the playlist right and the view
 * setting. refreshPreview builds the new path from the fields, and save checks that path, renames
 * with follow-up and keeps the result. renameOneFile builds the dialog, computes the first preview
 * and hands it to the asker set by setSingleRenameAsker.
 */
#include "fileops/renamesingle.h"

#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "fileops/fileops.h"
#include "fileops/renamebytag.h"
#include "platform/services.h"

namespace au {

namespace {
SingleRenameAsker g_asker;
}

SingleRename::SingleRename(const QString &oldPath, const NameParts &parts)
    : m_old(oldPath), m_separator(fieldSeparator())
{
    m_title = parts.title;
    // The unknown value and the unknown-artist and unknown-album texts leave their field empty, so
    // they never enter the new name.
    const QString unknown = unknownValue();
    if (parts.artist != unknown && parts.artist != unknownArtistText())
        m_artist = parts.artist;
    if (parts.album != unknown && parts.album != unknownAlbumText())
        m_album = parts.album;
    m_playlistRight = config().flag(u"SafePlaylist");
    m_playlists = m_playlistRight;
    m_viewPath = int(config().number(u"Media_View_Path"));
    // Album naming applies only with view path 1 and a file inside an album directory.
    m_albumNaming = m_viewPath == 1 && isAlbumDirectory(oldPath);
    m_preview = oldPath;
}

QString SingleRename::title() { return QStringLiteral("Renommer un fichier média"); }
QString SingleRename::titleLabel() { return QStringLiteral("Titre :"); }
QString SingleRename::artistLabel() { return QStringLiteral("Artiste :"); }
QString SingleRename::albumLabel() { return QStringLiteral("Album :"); }
QString SingleRename::saveCaption() { return QStringLiteral("&Enregistrer"); }
QString SingleRename::cancelCaption() { return QStringLiteral("Annu&ler"); }
QString SingleRename::playlistCaption() { return QStringLiteral("Modifie le nom de fichier dans toutes les playlists"); }

QString SingleRename::field(const QString &text) const
{
    QString t = text;
    // One separator is removed from each end, then blanks are trimmed: with separator "-", "-Abc
    // -" becomes "Abc -", then "Abc ", then "Abc".
    if (!m_separator.isEmpty()) {
        if (t.startsWith(m_separator))
            t.remove(0, m_separator.size());
        if (t.endsWith(m_separator))
            t.chop(m_separator.size());
    }
    return trimBlanks(t);
}

void SingleRename::refreshPreview()
{
    const QString ext = extensionOf(m_old);
    const QString dot = ext.isEmpty() ? QString() : QStringLiteral(".") + ext;
    // In album naming, the title alone makes the name.
    if (m_viewPath == 1 && m_albumNaming) {
        m_preview = directoryOf(m_old) + field(m_title) + dot;
        return;
    }
    // Any other view path value leaves the preview as it was.
    if (m_viewPath != 0 && m_viewPath != 1)
        return;
    QStringList parts;
    // Empty fields are skipped so no separator is doubled: artist "A", an empty album, title "T"
    // and extension "mp3" give "A", the separator and "T.mp3" in the old directory.
    for (const QString &f : {field(m_artist), field(m_album), field(m_title)})
        if (!f.isEmpty())
            parts << f;
    m_preview = directoryOf(m_old) + parts.join(m_separator) + dot;
}

bool SingleRename::save()
{
    refreshPreview();
    m_result = 0;
    // An unchanged name succeeds with result 0 and renames nothing.
    if (m_preview == m_old)
        return true;
    const QString name = fileNameOf(m_preview);
    const QString base = baseNameOf(m_preview);
    if (base.isEmpty()) {
        showBox(QStringLiteral("Procédure : Renommer un fichier média\nFichier de destination incorrect!"), Box::Information,
                product::title(QStringLiteral("Opération impossible")));
        return false;
    }
    // Typed text: one name of the same directory, with none of the characters a name may not hold.
    if (!acceptableTagName(base, extensionOf(m_preview)) || directoryOf(m_preview) != directoryOf(m_old)) {
        // If validName refuses the name, save stops here; if it accepts it, the stricter rules
        // above still refuse it with the box below.
        if (!validName(m_preview, true, title()))
            return false;
        showBox(QStringLiteral("Procédure : Renommer un fichier média\nLe nom de fichier « ") + name
                    + QStringLiteral(" » n'est pas valide (trop long, ou « . » / « .. »)."),
                Box::Information, product::title(QStringLiteral("Opération impossible")));
        return false;
    }
    // The rename's result is kept for renameOneFile; save returns true even when that result is
    // nonzero.
    m_result = renameWithFollowUp(m_old, m_preview, FollowUpFlags{m_playlists, m_playlistRight}, true);
    return true;
}

void setSingleRenameAsker(SingleRenameAsker asker) { g_asker = std::move(asker); }

int renameOneFile(const QString &path, const NamePartsReader &parts)
{
    // Returns 0 when no asker, path or reader is set.
    if (!g_asker || path.isEmpty() || !parts)
        return 0;
    SingleRename dialog(path, parts(path));
    // The preview is computed before the asker sees the dialog, so it starts with the name built
    // from the read parts.
    dialog.refreshPreview();
    g_asker(dialog);
    return dialog.result();
}

} // namespace au
