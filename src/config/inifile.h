// Sectioned key/value text files ("INI files"): the common settings file, exported configurations, album
// information files, bookmark files, the screen memory file. Every operation reads the whole file again and
// every write rewrites it whole (atomically). Nothing is cached between calls.
//
// Files are read as UTF-8, else Windows-1252 (older files), with LF, CR LF or CR line ends, and written as
// UTF-8 with CR LF. Line numbers are 1-based and limited to 32,767 lines, as the stored files always were.
//
// The comparisons are deliberately not uniform, because stored files and their callers depend on each rule:
//  - a section header is found without regard to case;
//  - GetValeurDansSectionTab finds a key without regard to case, but only at the very start of the line and
//    directly followed by "=" ("  Key=1" and "Key =1" are not found);
//  - the merge of the writers matches keys split at "=" and trimmed, WITH regard to case (so "KEY" is
//    appended next to an existing "Key");
//  - RemplaceValeurTab matches keys split at "=" and trimmed, without regard to case.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

// Counts and line numbers of the stored format are 16-bit: a file holds at most this many lines.
inline constexpr int IniMaxLines = 32767;

// The module-wide access options: separator, trimming of keys, trimming of values. They are set once at
// start-up (IniOptions_Reset) and never changed afterwards; every operation below reads them.
struct IniOptions {
    QString separator = QStringLiteral("=");
    bool trimKeys = true;
    bool trimValues = true;
};
const IniOptions &iniOptions();
void IniOptions_Reset(); // "=", keys trimmed, values trimmed

// The true-test of stored Booleans: the trimmed text is "vrai" or "true", without regard to case.
bool iniIsTrue(QStringView text);

// One line split at the first separator; a line without separator gives an empty key and value.
struct IniKeyValue {
    QString key;
    QString value;
};
IniKeyValue SepareCleValeur(QStringView line);

// Header helpers.
bool EstEnteteSection(QStringView line);            // trimmed line begins with "[" and ends with "]"
QString NomEnteteSection(QStringView line);         // text between the first "[" and the first "]"
QString NormaliseEnteteSection(QStringView name);   // caller's name -> "[name]" ("[NO_DEFINI]" when empty)

// All lines of the file (a blank line is inserted between two adjacent header lines). A missing file gives
// no lines. Any other read error shows the "ERREUR PROGRAMME" box and gives the lines read so far;
// `error` (when given) receives the old error number, 0 on success or for a missing file.
QStringList FichierINI_Tab(const QString &path, int *error = nullptr);

// Names of all section headers, in file order.
QStringList ListeSectionsFI(const QString &path);

// Extent of a section in `lines`: first and last line numbers (1-based). first = 0 when the section is
// missing, -2 when its header is there but the section has no lines.
struct IniBounds {
    int first = 0;
    int last = 0;
};
IniBounds GetBornesSection(QStringView section, const QStringList &lines);

// The section's lines, right-trimmed, without blank and comment lines (";" or "'" first). Returns their
// count, -1 when the section is missing or has no lines, -2 when the file has no lines.
int GetSectionTab(const QStringList &lines, QStringView section, QStringList &out);
int GetSectionFI(const QString &path, QStringView section, QStringList &out);

// Key lookup in section lines (see the case rules above). The value is trimmed; a missing key or an empty
// value gives `defaultValue`. `foundLine` receives the 1-based position of the matching line, 0 when none.
QString GetValeurDansSectionTab(QStringView key, const QStringList &sectionLines, const QString &defaultValue,
                                int *foundLine = nullptr);
QString GetValeurDansSectionFI(const QString &path, QStringView section, QStringView key,
                               const QString &defaultValue);

// Items 1..N of a numbered section ("Count" = N); a missing item is empty. With `unquote`, one pair of
// surrounding double quotes is removed from each item.
QStringList GetListeNumeroteeFI(const QString &path, QStringView section, bool unquote);

// Rewrites the first line whose key equals `key` without regard to case as key "=" value; true when found.
bool RemplaceValeurTab(QStringList &lines, QStringView key, const QString &newValue);

// The merge of new key lines into a section's present lines, shared by the two writers (exposed for the
// screen memory and for tests).
QStringList FusionneLignesSection(const QStringList &present, const QStringList &newLines);

// Merge: the new key lines are merged into the section. Delete: the section goes,
// header included. Replace: the section's content becomes exactly the new lines; for object sections whose
// lines repeat a key (methods such as AddItem), which a merge would fold into one line.
enum class IniWriteMode { Merge, Delete, Replace };

// Writers. Each returns true when the file holds the wanted content afterwards (a delete of a missing
// section succeeds without touching the file). Nothing is written when the file could not be read whole,
// or when a line would break the file: CR or LF anywhere, a section name holding "]", a key holding "=",
// "[" or "]", or a new line that would read back as a header. Those refusals and write errors go through
// the error report with the procedure "AddModifSection_FichierTXT" (or "SetValeurDansSectionFI").
bool AddModifSection_FichierTXT(const QString &path, QStringView section, const QStringList &newLines,
                                IniWriteMode mode);
bool SetValeurDansSectionFI(const QString &path, QStringView section, QStringView key, const QString &value);
bool SupprimeSectionFI(const QString &path, QStringView section);

// A list held in one value the way Qt's settings files write it (the tool-bar layout of older versions):
// items separated by commas and blanks; an item between double quotes may hold commas, semicolons and
// blanks at its ends, with backslash escapes (\\ \" \n \r \t \xHHHH); outside quotes a ";" ends the
// value; "@Invalid()" is the empty list and a leading "@@" stands for "@".
QStringList iniListValue(QStringView value);
// The value text of a list in that form, read back the same by iniListValue and by Qt.
QString iniListText(const QStringList &items);

} // namespace au
