/*
 * Builds the texts, icon and colour of one media list line from a file path, and the column layout
 * those texts fill. ListSettings::current takes the configuration values once, and buildLine uses
 * that record for each line. buildLine strips any marker from the line text and gets the file's
 * type, size and dates in one statx call. It then takes the fields from the tags or from the file
 * name and writes them into the columns that columnLayout chose, in the same order. Tags are read
 * through a reader that setListTagReader can replace.
 */
#include "library/medialine.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "library/mediatypes.h"

#include <QDateTime>
#include <algorithm>
#include <QFile>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace au {

namespace {

// The fallback applies only when the key is absent, not when it holds 0.
qint64 settingNumber(QStringView name, qint64 fallback)
{
    return config().has(name) ? config().number(name) : fallback;
}
bool settingFlag(QStringView name, bool fallback) { return config().has(name) ? config().flag(name) : fallback; }

QString trimField(const QString &s) { return trimBlanks(s, true); }

// dd/MM/yyyy in local time. Formatted by hand: the list formats two dates for each of thousands of files.
QString dateText(qint64 secs)
{
    // Files of one listing share few distinct days: the last day converted is kept.
    static qint64 dayStart = 1, dayEnd = 0;
    static QString dayText;
    // The first range, 1 to 0, is empty, so the first call always converts; after that any time
    // inside the kept range reuses the last text.
    if (secs >= dayStart && secs < dayEnd)
        return dayText;
    const time_t t = time_t(secs);
    struct tm tm;
    if (!localtime_r(&t, &tm))
        return QString();
    // The year is clamped to four digits so it fits the fixed 10-character buffer. Example: 5
    // March 2021 gives "05/03/2021".
    const int y = std::clamp(tm.tm_year + 1900, 0, 9999);
    const char16_t text[10] = {char16_t(u'0' + tm.tm_mday / 10), char16_t(u'0' + tm.tm_mday % 10), u'/',
                               char16_t(u'0' + (tm.tm_mon + 1) / 10), char16_t(u'0' + (tm.tm_mon + 1) % 10), u'/',
                               char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10)};
    dayText = QString::fromUtf16(text, 10);
    // The kept range stays an hour inside the local day on both sides, so a clock change never moves
    // a file into the neighbouring day.
    const qint64 midnight = secs - (qint64(tm.tm_hour) * 3600 + tm.tm_min * 60 + tm.tm_sec);
    // Example: a file at 15:00 keeps 01:00 to 22:00 of its day. A file at 23:30 lies outside its
    // own range, so its date is converted again on each call.
    dayStart = midnight + 3600;
    dayEnd = midnight + 22 * 3600;
    return dayText;
}

// All zeros with isFile false mean the path could not be examined.
struct FileFacts {
    bool isFile = false;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 created = 0;
};

// One statx call gives the type, the size and both dates; the creation date falls back to the
// modification date where the file system keeps none.
FileFacts factsOf(const QString &path)
{
    FileFacts f;
    struct statx st;
    const QByteArray name = QFile::encodeName(path);
    // On failure the zero facts make buildLine treat the file as missing. A directory or any other
    // file that is not regular is treated the same way.
    if (::statx(AT_FDCWD, name.constData(), 0, STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &st) != 0)
        return f;
    f.isFile = S_ISREG(st.stx_mode);
    f.size = qint64(st.stx_size);
    f.modified = qint64(st.stx_mtime.tv_sec);
    f.created = (st.stx_mask & STATX_BTIME) ? qint64(st.stx_btime.tv_sec) : f.modified;
    return f;
}

// The function stays empty until setListTagReader installs one; readListTags tests it on every
// call.
ListTagReader &customReader()
{
    static ListTagReader r;
    return r;
}

// firstRun is the width used when the configuration has no width setting, and always for the two
// date columns; repair is only what repairWidth returns.
struct ColumnInfo {
    ListColumn id;
    const char16_t *title;
    const char16_t *widthSetting;
    int firstRun;
    int repair;
};

// infoOf indexes this table by the enumerator's value, so the rows must stay in the order of
// ListColumn.
const ColumnInfo kColumns[] = {
    {ListColumn::Title, u"Titre du fichier média", u"LV_ColTitle_Widht", 1800, 1800},
    {ListColumn::Artist, u"Artiste\u00A0", u"LV_ColArtist_Widht", 800, 800},
    {ListColumn::Album, u"Album\u00A0", u"LV_ColAlbum_Widht", 2000, 2000},
    {ListColumn::Extension, u"Ext. fichier", u"LV_ColFileExt_Widht", 600, 600},
    {ListColumn::Genre, u"Genre", u"LV_ColGenre_Widht", 800, 800},
    {ListColumn::Year, u"Année", u"LV_ColYear_Widht", 360, 360},
    {ListColumn::Track, u"Piste", u"LV_ColTrack_Widht", 300, 360},
    {ListColumn::Comment, u"Commentaire", u"LV_ColComment_Widht", 2000, 200},
    {ListColumn::Size, u"Taille", u"LV_ColFileLen_Widht", 600, 600},
    {ListColumn::Created, u"Date création", nullptr, kDateColumnWidth, kDateColumnWidth},
    {ListColumn::Modified, u"Date modif.", nullptr, kDateColumnWidth, kDateColumnWidth},
    {ListColumn::FileName, u"Nom fichier", u"LV_ColFileName_Widht", 4000, 6800},
};

const ColumnInfo &infoOf(ListColumn c) { return kColumns[int(c)]; }

int widthOf(ListColumn c)
{
    const ColumnInfo &i = infoOf(c);
    return i.widthSetting ? int(settingNumber(i.widthSetting, i.firstRun)) : i.firstRun;
}

} // namespace

ListSettings ListSettings::current()
{
    ListSettings s;
    s.displayMode = int(settingNumber(u"Media_View_File", 0));
    // The path is viewed only when the setting is exactly 1; an absent key counts as 1.
    s.viewPath = settingNumber(u"Media_View_Path", 1) == 1;
    s.separator = fieldSeparator();
    s.unknownArtist = unknownArtistText();
    s.unknownAlbum = unknownAlbumText();
    // An absent filter means "*.mp3". The colour for a missing CD track defaults to the colour for
    // a missing file.
    s.filterPatterns = splitFilter(config().has(u"Media_File_Filter") ? config().text(u"Media_File_Filter")
                                                                         : QStringLiteral("*.mp3"));
    s.childActive = config().flag(u"SafeChild_Activated");
    s.childText = config().text(u"SafeChild_Text");
    s.childAtStart = config().number(u"SafeChild_Pos") == 1;
    s.compact = config().flag(u"LV_ColsReduit");
    s.colExt = config().flag(u"LV_ColExtFile_Visible");
    s.colGenre = settingFlag(u"LV_ColGenre_Visible", true);
    s.colYear = settingFlag(u"LV_ColYear_Visible", true);
    s.colTrack = config().flag(u"LV_ColPiste_Visible");
    s.colComment = config().flag(u"LV_ColComment_Visible");
    s.colSize = config().flag(u"LV_ColTaille_Visible");
    s.colCreated = config().flag(u"Fichier_DateCreated");
    s.colModified = config().flag(u"Fichier_DateModified");
    s.colorNormal = quint32(settingNumber(u"LV_ColorF", 16757092));
    s.colorMissing = quint32(settingNumber(u"FileFM_NotExist_ColorF", 1978540));
    s.colorCdaMissing = quint32(settingNumber(u"FileFM_Cda_ColorF", s.colorMissing));
    return s;
}

QString markerMissing() { return QStringLiteral("<Inexistant>"); }
QString missingDate()
{
    static const QString date = QStringLiteral("01/01/0001");
    return date;
}

// A blank filter gives no patterns. Otherwise the pieces are kept as written, empty ones included,
// so "*.mp3;;*.ogg" gives three entries.
QStringList splitFilter(const QString &filter)
{
    if (trimBlanks(filter).isEmpty())
        return {};
    return filter.split(u';');
}

// Example: "<Inexistant>/m/a.mp3" gives "/m/a.mp3". Any other leading "<...>" prefix is dropped
// too, while a "<" with no ">" is kept.
QString pathFromLineText(const QString &text)
{
    QString p = text;
    if (p.startsWith(markerMissing()))
        p.remove(0, markerMissing().size());
    if (p.startsWith(u'<')) {
        const qsizetype close = p.indexOf(u'>');
        if (close >= 0)
            p.remove(0, close + 1);
    }
    return p;
}

bool hiddenByParentalFilter(const QString &path, const ListSettings &s)
{
    // A filter that is off or has an empty text hides nothing; otherwise the start or end of the
    // base name is compared without regard to case.
    if (!s.childActive || s.childText.isEmpty())
        return false;
    const QString name = baseNameOf(path);
    return s.childAtStart ? name.startsWith(s.childText, Qt::CaseInsensitive)
                          : name.endsWith(s.childText, Qt::CaseInsensitive);
}

LineFields fieldsFromFileName(const QString &path, const ListSettings &s)
{
    LineFields f;
    AlbumFields a;
    bool inAlbum = false;
    // Each directory is tested for being an album only once. The answer is kept in the albumDirs
    // map the settings point to, so later files of the same directory reuse it.
    if (s.viewPath) {
        const QString dir = directoryOf(path);
        auto known = s.albumDirs->constFind(dir);
        inAlbum = known != s.albumDirs->constEnd() ? *known : s.albumDirs->insert(dir, isAlbumDirectory(path)).value();
    }
    // A file in an album directory takes its fields from albumFields; when that fails it falls
    // through to the name split below.
    if (inAlbum && albumFields(path, a)) {
        f.artist = a.artist;
        f.album = a.album;
        f.title = a.title;
        return f;
    }
    // One piece is the title, two are artist and title, and more are artist, album and the rest
    // joined back. Example with " - ": "A - B - C - D" gives A, B and "C - D".
    const QStringList pieces = baseNameOf(path).split(s.separator);
    if (pieces.size() == 1) {
        f.title = pieces[0];
    } else if (pieces.size() == 2) {
        f.artist = pieces[0];
        f.title = pieces[1];
    } else {
        f.artist = pieces[0];
        f.album = pieces[1];
        f.title = pieces.mid(2).join(s.separator);
    }
    if (trimBlanks(f.artist).isEmpty())
        f.artist = s.unknownArtist;
    if (trimBlanks(f.album).isEmpty())
        f.album = s.unknownAlbum;
    return f;
}

QString trackText(const QString &track)
{
    if (track.isEmpty())
        return track;
    // Only a track made of digits alone is padded to three digits: "7" becomes "007", while "12a"
    // and "1234" stay as they are.
    for (QChar c : track)
        if (c < u'0' || c > u'9')
            return track;
    return track.size() >= 3 ? track : QString(3 - track.size(), u'0') + track;
}

QString compactText(const LineFields &f, const ListSettings &s)
{
    // Placeholder values such as the unknown artist or album are left out of the compact text.
    // Example with " - ": title "T", artist "A" and an unknown album give "T - A".
    auto clean = [&](const QString &v) {
        const QString t = trimField(v);
        return (t == unknownValue() || t == s.unknownArtist || t == s.unknownAlbum) ? QString() : t;
    };
    QString text = trimField(f.title);
    const QString artist = clean(f.artist), album = clean(f.album);
    if (!artist.isEmpty())
        text += s.separator + artist;
    if (!album.isEmpty())
        text += s.separator + album;
    return text;
}

int iconIndexFor(const QString &path, const ListSettings &s) { return fileCategory(path, s.filterPatterns); }

void setListTagReader(ListTagReader reader) { customReader() = std::move(reader); }

bool listTagReaderReplaced() { return bool(customReader()); }

// Once a replacement reader is set, it is used for every line instead of the default one.
bool readListTags(const QString &path, int mode, TagInfo &info)
{
    if (customReader())
        return customReader()(path, mode, info);
    return defaultListTagReader(path, mode, info);
}

bool buildLine(const QString &pathText, const QList<ColumnDef> &columns, bool compact, int mode,
               const ListSettings &s, MediaLine &line)
{
    // A blank text, an empty path or a hidden file returns false before the line is reset, so the
    // caller's line stays as it was.
    if (trimBlanks(pathText).isEmpty())
        return false;
    const QString path = pathFromLineText(pathText);
    if (path.isEmpty() || hiddenByParentalFilter(path, s))
        return false;

    const FileFacts fi = factsOf(path);
    line = MediaLine();
    line.path = path;
    line.exists = fi.isFile;

    LineFields f;
    QString created = missingDate(), modified = missingDate();
    // A missing file keeps the fixed missing date and takes its fields from the file name, since
    // it has no tags to read.
    if (line.exists) {
        created = dateText(fi.created);
        modified = dateText(fi.modified);
        if (mode == ModeFileName) {
            f = fieldsFromFileName(path, s);
        } else {
            TagInfo tag;
            // The reader's result is not checked: its fields are taken as they come, and an empty
            // title becomes the base name below.
            readListTags(path, mode, tag);
            f.title = tag.title;
            f.artist = trimField(tag.artist);
            f.album = trimField(tag.album);
            f.genre = trimField(tag.genre);
            f.year = trimField(tag.year);
            f.track = tag.track;
            f.comment = tag.comment;
        }
        if (f.title.isEmpty())
            f.title = baseNameOf(path);
    } else {
        f = fieldsFromFileName(path, s);
    }

    // A missing file is shown with the marker, unless its text already began with "<", whose
    // prefix is kept as given.
    const QString shownPath =
        line.exists ? path : (pathText.startsWith(u'<') ? pathText : markerMissing() + path);
    line.icon = iconIndexFor(path, s);
    if (line.exists)
        line.color = s.colorNormal;
    else
        line.color = sameNoCase(extensionOf(path), u"cda") ? s.colorCdaMissing : s.colorMissing;

    // There is one text per column, so the texts line up with the order from columnLayout.
    line.texts.resize(columns.size());
    if (columns.isEmpty())
        return true;
    // In compact mode the combined text goes in the first column and the path in the last,
    // matching the two-column compact layout; the other texts stay empty.
    if (compact || s.compact) {
        line.texts[0] = compactText(f, s);
        line.texts[columns.size() - 1] = shownPath;
        return true;
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        QString &t = line.texts[i];
        switch (columns[i].id) {
        case ListColumn::Title: t = f.title; break;
        case ListColumn::Artist: t = trimBlanksRight(f.artist); break;
        case ListColumn::Album: t = trimBlanksRight(f.album); break;
        case ListColumn::Extension: t = extensionOf(path); break;
        case ListColumn::Genre: t = f.genre; break;
        case ListColumn::Year: t = f.year; break;
        case ListColumn::Track: t = trackText(f.track); break;
        case ListColumn::Comment: t = f.comment; break;
        case ListColumn::Size: t = line.exists ? QString::number(fi.size) : QString(); break;
        case ListColumn::Created: t = created; break;
        case ListColumn::Modified: t = modified; break;
        case ListColumn::FileName: t = shownPath; break;
        }
    }
    return true;
}

QString columnTitle(ListColumn c) { return QString::fromUtf16(infoOf(c).title); }

QString widthSettingOf(ListColumn c)
{
    const ColumnInfo &i = infoOf(c);
    return i.widthSetting ? QString::fromUtf16(i.widthSetting) : QString();
}

int repairWidth(ListColumn c) { return infoOf(c).repair; }

QList<ColumnDef> columnLayout(const ListSettings &s, int listWidthTwips)
{
    auto col = [](ListColumn c) { return ColumnDef{c, columnTitle(c), widthOf(c)}; };
    QList<ColumnDef> cols;
    // The compact layout gives the title the whole list width less 3 twips, at least 5, and a file
    // name column 0 wide. Example: 6000 twips give a title 5997 wide.
    if (s.compact) {
        cols << ColumnDef{ListColumn::Title, columnTitle(ListColumn::Title), qMax(5, listWidthTwips - 3)}
             << ColumnDef{ListColumn::FileName, columnTitle(ListColumn::FileName), 0};
        return cols;
    }
    // Genre, year, track and comment come only from tags, so they are offered only when the
    // display mode is not the file name.
    const bool tags = s.displayMode != ModeFileName;
    cols << col(ListColumn::Title) << col(ListColumn::Artist) << col(ListColumn::Album);
    // The title keeps at least 5 twips even when its stored width is smaller.
    if (cols[0].width < 5)
        cols[0].width = 5;
    if (s.colExt)
        cols << col(ListColumn::Extension);
    if (tags) {
        if (s.colGenre)
            cols << col(ListColumn::Genre);
        if (s.colYear)
            cols << col(ListColumn::Year);
        if (s.colTrack)
            cols << col(ListColumn::Track);
        if (s.colComment)
            cols << col(ListColumn::Comment);
    }
    if (s.colSize)
        cols << col(ListColumn::Size);
    if (s.colCreated)
        cols << col(ListColumn::Created);
    if (s.colModified)
        cols << col(ListColumn::Modified);
    // The file name always comes last, which is the column where buildLine's compact branch also
    // writes the path.
    cols << col(ListColumn::FileName);
    return cols;
}

} // namespace au
