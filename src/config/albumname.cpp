/*
 * Reads album information from where a file sits. The name of its directory, without its last
 * extension, is split at the configured field separator into artist and album, and the file's base
 * name is the title. isAlbumDirectory accepts the directory only with a non-blank album and the
 * configured directory extension. With no extension configured, the album INI and the album
 * playlist must both exist. The name builders, albumFields and fullSongName reuse the same parse,
 * so they all agree on the split.
 */
#include "config/albumname.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/configuration.h"

#include <QFileInfo>

namespace au {

namespace {
QString settingText(QStringView name, const QString &fallback)
{
    // The fallback is used only when the setting is absent; a setting that is present but empty
    // gives empty text.
    return config().has(name) ? config().text(name) : fallback;
}
} // namespace

QString unknownValue() { return QStringLiteral("<Inconnu>\u00A0"); }
QString unknownArtistText() { return settingText(u"LangValArtisteNul", unknownValue()); }
QString unknownAlbumText() { return settingText(u"LangValAlbumNul", unknownValue()); }

QString fieldSeparator()
{
    const QString sep = config().text(u"Media_File_SepField");
    return sep.isEmpty() ? QStringLiteral(" - ") : sep;
}

QString albumDirExtension() { return config().text(u"RepAlbum_Ext"); }

SplitText splitAtSeparator(const QString &text, const QString &separator)
{
    SplitText r;
    // At least one character must be able to sit on each side of the separator. With " - ", "A -
    // B" (5 = 3 + 2) is searched, while "A - " is not. Starting the search at index 1 keeps a
    // leading separator from giving an empty artist.
    if (separator.isEmpty() || text.size() < separator.size() + 2)
        return r;
    const qsizetype i = text.indexOf(separator, 1);
    if (i < 0)
        return r;
    r.left = text.left(i);
    r.right = text.mid(i + separator.size());
    r.found = true;
    return r;
}

AlbumPath parseAlbumPath(const QString &path, const QString &separator)
{
    AlbumPath r;
    r.title = baseNameOf(path);
    r.directory = directoryOf(path);
    QString dir = r.directory;
    if (dir.endsWith(u'/'))
        dir.chop(1);
    // Example: "/m/Art - Alb.alb/" gives the name "Art - Alb.alb" and the parent "/m/". With no
    // slash, lastIndexOf gives -1, so the whole text is the name and the parent is empty.
    const qsizetype slash = dir.lastIndexOf(u'/');
    QString name = dir.mid(slash + 1);
    r.parent = dir.left(slash + 1);
    // Only the directory's own name carries the album extension: a dot in a parent folder says nothing.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) {
        r.extension = name.mid(dot + 1);
        name.truncate(dot);
    }
    const SplitText parts = splitAtSeparator(name, separator);
    r.artist = parts.left;
    r.album = parts.right;
    return r;
}

QString albumIniName(const QString &artist, const QString &album)
{
    return artist + fieldSeparator() + album + QStringLiteral(".ini");
}

QString albumIniPath(const QString &path)
{
    const AlbumPath a = parseAlbumPath(path, fieldSeparator());
    return a.directory + albumIniName(a.artist, a.album);
}

QString albumPlaylistPath(const QString &path)
{
    const AlbumPath a = parseAlbumPath(path, fieldSeparator());
    return a.directory + a.artist + fieldSeparator() + a.album + QStringLiteral(".m3u");
}

bool isAlbumDirectory(const QString &path, QString *parent)
{
    const QString sep = fieldSeparator();
    const AlbumPath a = parseAlbumPath(path, sep);
    if (parent)
        *parent = a.parent;
    if (trimBlanks(a.album).isEmpty())
        return false;
    const QString ext = albumDirExtension();
    // The comparison ignores case. When both are empty it passes, and the two files below decide.
    if (!sameNoCase(a.extension, ext))
        return false;
    if (!a.extension.isEmpty())
        return true;
    const QString stem = a.directory + a.artist + sep + a.album;
    return QFileInfo(stem + QStringLiteral(".ini")).isFile() && QFileInfo(stem + QStringLiteral(".m3u")).isFile();
}

bool albumFields(const QString &path, AlbumFields &fields)
{
    if (!isAlbumDirectory(path))
        return false;
    const AlbumPath a = parseAlbumPath(path, fieldSeparator());
    fields.artist = trimBlanks(a.artist);
    fields.album = trimBlanks(a.album);
    fields.title = a.title;
    if (fields.artist.isEmpty())
        fields.artist = unknownArtistText();
    if (fields.album.isEmpty())
        fields.album = unknownAlbumText();
    return true;
}

QString fullSongName(const QString &path)
{
    if (!isAlbumDirectory(path))
        return QString();
    const AlbumPath a = parseAlbumPath(path, fieldSeparator());
    const QString artist = trimBlanks(a.artist), album = trimBlanks(a.album), title = trimBlanks(a.title);
    if (artist.isEmpty() || album.isEmpty() || title.isEmpty())
        return QString();
    const QString sep = fieldSeparator();
    return artist + sep + album + sep + title;
}

} // namespace au
