/*
 * Finds the picture for a media file by trying several sources in order: the album directory's own
 * picture, then names built from the artist, album and title in the picture directory, then the
 * ID3v2 tag of an MP3 file, then "folder.jpg" beside the file. The first hit ends the search.
 * PictureSettings::current() reads the configuration once, so findAssociatedPicture() works only
 * from the values it is given. Each lookup lists the picture directory once into a hash keyed by
 * upper-cased name, so each candidate name costs one hash lookup. The file also builds the
 * program's default picture path and the path an imported picture is stored at.
 */
#include "library/associatedpicture.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/albumname.h"
#include "config/appdirs.h"
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "fileops/albumfile.h"
#include "platform/services.h"
#include "tags/id3v2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <initializer_list>

namespace au {

namespace {

// One entry per line of the panel, indexed 0 to 4 by the attempts in findAssociatedPicture().
constexpr int kPanelLines = 5;

// The entry of `dir` named `name` without regard to case (the exact spelling first); empty when none.
QString findNoCase(const QString &dir, const QString &name)
{
    // The exact spelling costs one stat; the directory is listed only when that fails.
    if (QFileInfo(dir + name).isFile())
        return dir + name;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + e;
    return {};
}

// The files of the picture directory that match the filter (without case), by their trimmed upper-case
// name; the value is the name on disk.
QHash<QString, QString> pictureListing(const QString &dir, const QString &filter)
{
    QHash<QString, QString> listing;
    // An empty or blank filter lists every file.
    const QString pattern = trimBlanks(filter).isEmpty() ? QStringLiteral("*") : trimBlanks(filter);
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern, QRegularExpression::UnanchoredWildcardConversion),
                                QRegularExpression::CaseInsensitiveOption);
    // The converted wildcard is anchored again, so "*.bmp" must match the whole name and
    // "x.bmp.txt" is left out.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(re.pattern()), QRegularExpression::CaseInsensitiveOption);
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &e : entries) {
        if (!whole.match(e).hasMatch())
            continue;
        // Names that differ only in case or outer blanks share a key. A name already equal to its
        // key replaces the one stored; otherwise the first in listing order stays.
        const QString key = trimBlanks(e).toUpper();
        if (!listing.contains(key) || e == key)
            listing.insert(key, e);
    }
    return listing;
}

// Removes the first occurrence of the volume text and the `digits` characters after it. With text
// " CD" and 1 digit, "Best Of CD1" gives "Best Of". Text that is absent, or that starts the album,
// leaves the album unchanged.
QString withoutCdVolume(const QString &album, const QString &text, int digits)
{
    const qsizetype at = album.indexOf(text);
    if (at < 1) // it must stand after the album's first character
        return album;
    return album.left(at) + album.mid(at + text.size() + digits);
}

// "Song [Live]": a bracketed part that ends the title.
bool endsWithBracket(const QString &title)
{
    // The first "[" must leave room for at least one character before the "]", and the first "]"
    // after it must be the last character. So "Song [Live]" qualifies and "Song [Live] 2" does
    // not.
    if (title.size() < 4)
        return false;
    const qsizetype open = title.indexOf(u'[');
    if (open < 0 || open >= title.size() - 2)
        return false;
    return title.indexOf(u']', open) == title.size() - 1;
}

bool tagHoldsPicture(const QString &media)
{
    ID3v2_CLS tag;
    tag.setFullFileName(media);
    int type = -1, frame = -1;
    // Only whether the returned data is empty matters; the other outputs are thrown away.
    return !tag.Image_Get(nullptr, nullptr, type, nullptr, frame).isEmpty();
}

// The tag's picture written out for the window; true when the file now holds it.
bool writeTagPicture(const QString &media, const QString &target)
{
    // The old file is removed first, so a failed lookup or write cannot leave an earlier picture
    // at the target to be shown for this file.
    QFile::remove(target);
    ID3v2_CLS tag;
    tag.setFullFileName(media);
    int type = -1, frame = -1;
    const QByteArray data = tag.Image_Get(nullptr, nullptr, type, nullptr, frame);
    if (data.isEmpty())
        return false;
    // A failed write beeps (when a prompter is installed) and reports no picture.
    if (!writeFileAtomic(target, data)) {
        if (Prompter *p = services().prompter)
            p->beep();
        return false;
    }
    return QFileInfo(target).isFile();
}

} // namespace

PictureSettings PictureSettings::current()
{
    const Configuration &c = config();
    PictureSettings s;
    // Blanks are trimmed before the "/" is appended, so none end up in front of it.
    s.pictureDir = withSlash(trimBlanks(c.text(u"Img_Path")));
    s.filter = c.text(u"Img_Filter");
    s.separator = fieldSeparator();
    s.cdVolume = c.flag(u"MediaFile_CDA_Vol_Enabled");
    s.cdVolumeDigits = int(c.number(u"MediaFile_CDA_Vol_NumberCount"));
    s.cdVolumeText = c.text(u"MediaFile_CDA_Vol_Text");
    // When the key is missing from the configuration, tag pictures count as on.
    s.tagPictures = c.has(cmu::MediaPicture_ID3EnabledInMainForm) ? c.flag(cmu::MediaPicture_ID3EnabledInMainForm) : true;
    s.folderPicture = c.flag(u"RepFM_ImgFolder_Affiche");
    s.showPanel = c.flag(u"ImgAssociated");
    s.tagPictureFile = appDirs().sessionTempFile(7);
    return s;
}

QString PictureSettings::filterExtension() const
{
    const QString f = trimBlanks(filter);
    const qsizetype dot = f.lastIndexOf(u'.');
    // "*.bmp" gives "bmp". A filter without a dot gives an empty extension, and the candidate
    // names then end in a bare ".".
    return dot < 0 ? QString() : f.mid(dot + 1);
}

PictureLookup findAssociatedPicture(const QString &artistIn, const QString &albumIn, const QString &titleIn,
                                    const QString &mediaPath, const PictureSettings &s)
{
    PictureLookup r;
    // The five panel lines start empty. Each attempted name fills its line, and a later attempt on
    // the same line overwrites it.
    r.tried = QStringList(kPanelLines, QString());
    const QString dir = withSlash(s.pictureDir);
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
        const QHash<QString, QString> listing = pictureListing(dir, s.filter);
        const QString artist = trimBlanks(artistIn);
        QString album = trimBlanks(albumIn);
        QString title = trimBlanks(titleIn);

        // An album directory's own pictures come before every other source: "folder.jpg" first,
        // then the album file's img_default.
        if (!mediaPath.isEmpty() && isAlbumDirectory(mediaPath)) {
            const QString albumDir = directoryOf(mediaPath);
            const QString folder = findNoCase(albumDir, QStringLiteral("folder.jpg"));
            if (!folder.isEmpty()) {
                r.path = folder;
                return r;
            }
            const QString named = albumIniValue(readAlbumIni(albumIniPath(mediaPath)), QStringLiteral("img_default"));
            if (!named.isEmpty()) {
                // A value holding "/" is used as a path as it stands and must exist. A bare name
                // is looked up beside the media file without regard to case.
                const QString picture = named.contains(u'/') ? (QFileInfo(named).isFile() ? named : QString())
                                                             : findNoCase(albumDir, named);
                if (!picture.isEmpty()) {
                    r.path = picture;
                    return r;
                }
            }
        }

        // The volume suffix comes off only when it is enabled, has a positive digit count and a
        // non-blank text. It changes only the album names built below.
        if (s.cdVolume && s.cdVolumeDigits > 0 && !trimBlanks(s.cdVolumeText).isEmpty())
            album = withoutCdVolume(album, s.cdVolumeText, s.cdVolumeDigits);

        const QString ext = s.filterExtension().toUpper();
        // A name is tried only when every part it is made of is known: an untagged file has no
        // "-.bmp" or "Compil -.bmp" to look for, and its line of the panel stays empty.
        const auto tryName = [&](int line, std::initializer_list<QString> parts, const QString &text) {
            for (const QString &part : parts)
                if (part.isEmpty())
                    return false;
            const QString candidate = trimBlanks(text).toUpper() + u'.' + ext;
            r.tried[line] = candidate.toLower();
            const auto it = listing.constFind(candidate);
            if (it == listing.constEnd())
                return false;
            // The path uses the name as spelled on disk.
            r.path = dir + it.value();
            return true;
        };
        if (!artist.isEmpty() && !listing.isEmpty()) {
            if (tryName(0, {title}, artist + s.separator + title))
                return r;
            if (endsWithBracket(title)) {
                title = trimBlanks(title.left(title.indexOf(u'[')));
                if (tryName(0, {title}, artist + s.separator + title))
                    return r;
            }
        }
        // Tried in order: artist with album, "Compil - " with album, the title alone, then the
        // artist alone. These run even when the listing is empty, so the panel still shows the
        // names.
        if (tryName(1, {artist, album}, artist + s.separator + album)
            || tryName(2, {album}, QStringLiteral("Compil - ") + album) || tryName(3, {title}, title)
            || tryName(4, {artist}, artist))
            return r;
    }

    // Past the picture directory, only an existing file is consulted. Its tag is read only for an
    // "mp3" extension, in any case.
    if (!mediaPath.isEmpty() && QFileInfo(mediaPath).isFile()) {
        if (s.tagPictures && s.tagPictureCheckOnly && extensionOf(mediaPath).toLower() == u"mp3"
            && tagHoldsPicture(mediaPath)) {
            r.path = mediaPath;
            r.fromTag = true;
            return r;
        }
        // Writes the tag's picture to the session file and returns that file, not the media file.
        if (s.tagPictures && !s.tagPictureCheckOnly && extensionOf(mediaPath).toLower() == u"mp3"
            && !s.tagPictureFile.isEmpty() && writeTagPicture(mediaPath, s.tagPictureFile)) {
            r.path = s.tagPictureFile;
            r.fromTag = true;
            return r;
        }
        // The file's own folder picture comes last and only when its setting is on.
        if (s.folderPicture) {
            const QString folder = findNoCase(directoryOf(mediaPath), QStringLiteral("folder.jpg"));
            if (!folder.isEmpty()) {
                r.path = folder;
                return r;
            }
        }
    }
    // The panel is requested only when no source gave a picture.
    r.showPanel = s.showPanel;
    return r;
}

QString associatedPicture(const QString &artist, const QString &album, const QString &title, const QString &mediaPath)
{
    return findAssociatedPicture(artist, album, title, mediaPath, PictureSettings::current()).path;
}

QString defaultPicture()
{
    const QString dir = withSlash(appDirs().appDir);
    if (dir.isEmpty())
        return {};
    return findNoCase(dir, QStringLiteral("imgmddef.jpg"));
}

QString importedPicturePath(const QString &pictureDir, const QString &name, const QString &extension)
{
    QString clean;
    clean.reserve(name.size());
    // Control characters, DEL and "/" become "_": "AC/DC" gives "AC_DC".
    for (const QChar c : name)
        clean += (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F) ? QChar(u'_') : c;
    clean = trimBlanks(clean);
    // Leading dots go, so the name is neither hidden nor "."/"..": "..x" becomes "x".
    while (clean.startsWith(u'.') || clean.startsWith(u' '))
        clean.remove(0, 1);
    const QString ext = trimBlanks(extension);
    if (clean.isEmpty() || ext.isEmpty() || ext.contains(u'/') || ext.contains(QChar(0)))
        return {};
    const QString fileName = clean + u'.' + ext;
    // 255 bytes of UTF-8 is the usual size limit of one file-name component.
    if (fileName.toUtf8().size() > 255)
        return {};
    const QString dir = withSlash(QDir::cleanPath(pictureDir));
    const QString joined = QDir::cleanPath(dir + fileName);
    // One name right inside the picture directory, nothing else.
    if (directoryOf(joined) != dir || fileNameOf(joined) != fileName)
        return {};
    return joined;
}

} // namespace au
