// One line of the media file list and the rules that build it: the fields of a file in each display mode,
// the column layouts, the widths in twips with their repair values, markers, icons and colours. Pure
// functions over a snapshot of the settings, so a listing of thousands of files reads the settings once.
#pragma once
#include "tags/taginfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace au {

// Display modes (`Media_View_File`).
enum DisplayMode : int { ModeFileName = 0, ModeTagV1 = 1, ModeTagV2 = 2 };

enum class ListColumn { Title, Artist, Album, Extension, Genre, Year, Track, Comment, Size, Created, Modified, FileName };

struct ColumnDef {
    ListColumn id;
    QString header;
    int width = 0; // twips
};

// The settings a line depends on, read once per listing.
struct ListSettings {
    int displayMode = ModeFileName;
    bool viewPath = true;                 // `Media_View_Path` 1: album directories are recognised
    QString separator = QStringLiteral(" - ");
    QString unknownArtist, unknownAlbum;
    QStringList filterPatterns;           // `Media_File_Filter` split at ";"
    bool childActive = false;
    QString childText;
    bool childAtStart = false;            // `SafeChild_Pos` 1
    bool compact = false;                 // `LV_ColsReduit`
    bool colExt = false, colGenre = true, colYear = true, colTrack = false, colComment = false,
         colSize = false, colCreated = false, colModified = false;
    quint32 colorNormal = 16757092, colorMissing = 1978540, colorCdaMissing = 1978540;
    // Whether each directory met is an album directory, kept for the life of this snapshot (one
    // listing), so a directory of thousands of files is examined once.
    std::shared_ptr<QHash<QString, bool>> albumDirs = std::make_shared<QHash<QString, bool>>();

    static ListSettings current();
};

struct MediaLine {
    QString path;        // the file's true path, without marker
    QStringList texts;   // one per column of the layout the line was built for
    int icon = 1;        // file category 1..8
    quint32 color = 0;   // old colour value (red in the low byte; top bit: a system colour)
    bool exists = false;
};

// Texts shown by the list.
QString markerMissing();            // "<Inexistant>"
QString missingDate();              // "01/01/0001"
inline constexpr int kDateColumnWidth = 1200;

// Splits `Media_File_Filter`: empty pieces are kept, a filter of blanks has no pattern.
QStringList splitFilter(const QString &filter);
// The path named by the last column of a line: a leading marker is removed only when the text starts
// with "<", so a file name holding ">" keeps its whole path.
QString pathFromLineText(const QString &text);
// True when the parental filter hides the file.
bool hiddenByParentalFilter(const QString &path, const ListSettings &s);

struct LineFields {
    QString title, artist, album, genre, year, track, comment;
};
// File-name mode: artist, album and title from the file name, or from the album directory.
LineFields fieldsFromFileName(const QString &path, const ListSettings &s);
// "7" -> "007"; any other text as it is.
QString trackText(const QString &track);
// Title, then separator + artist, then separator + album, the unknown value counting as empty.
QString compactText(const LineFields &f, const ListSettings &s);
// The icon index (file category) of a path.
int iconIndexFor(const QString &path, const ListSettings &s);

// Reads the tag of a file for the list in a tag display mode; the program's readers by default.
using ListTagReader = std::function<bool(const QString &path, int mode, TagInfo &info)>;
void setListTagReader(ListTagReader reader); // empty restores the default
// True while a reader set by setListTagReader stands in for the program's readers.
bool listTagReaderReplaced();
bool readListTags(const QString &path, int mode, TagInfo &info);
// The program's readers: Ogg comments for ".ogg" whatever the mode, else ID3v1 (mode 1) or ID3v2 (mode 2).
bool defaultListTagReader(const QString &path, int mode, TagInfo &info);

// Builds the line of a file for a layout. Returns false when the file adds nothing (blank path, hidden
// by the parental filter).
bool buildLine(const QString &pathText, const QList<ColumnDef> &columns, bool compact, int mode,
               const ListSettings &s, MediaLine &line);

// Column layouts.
QList<ColumnDef> columnLayout(const ListSettings &s, int listWidthTwips);
QString columnTitle(ListColumn c);
// The width setting of a column ("LV_ColTitle_Widht"...), empty for the date columns.
QString widthSettingOf(ListColumn c);
// The value a width under 80 twips (200 for the file name) takes on repair.
int repairWidth(ListColumn c);

} // namespace au
