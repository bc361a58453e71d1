/*
 * Reads and rewrites sectioned key/value text files along one path. readAll decodes the whole file
 * and splits it into lines, locate finds a header and its extent, and the readers filter or search
 * those lines. Each writer first checks its input with writeRefusal, then takes the file lock and
 * reads the file again under it. It hands those fresh lines to writeSection, which rebuilds the
 * line list, merges keys through FusionneLignesSection, squeezes blank lines and writes the file
 * atomically. Splitting, trimming and lookups all read the one IniOptions object kept by
 * options(), and iniListValue and iniListText convert lists to and from one value text.
 */
#include "config/inifile.h"

#include "base/cp1252.h"
#include "base/err.h"
#include "base/errors.h"
#include "base/filelock.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/report.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QHash>
#include <QStringDecoder>

namespace au {

namespace {

// The same bound limits readAll's line count and clamps GetListeNumeroteeFI's Count.
constexpr int maxLines = IniMaxLines;

// A function-local static, created on first use and shared by every call below; IniOptions_Reset
// sets it back to its defaults.
IniOptions &options()
{
    static IniOptions o;
    return o;
}

// Only the space character counts as blank, so a tab makes a line non-blank; an empty line is
// blank.
bool isBlank(QStringView s)
{
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

// The merge uses this run of leading spaces to keep a line's indentation.
QString leadingBlanks(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.left(i).toString();
}

// GetSectionTab skips these lines: the first non-blank character is ';' or '\''.
bool isComment(QStringView line)
{
    const QString t = trimBlanksLeft(line);
    return t.startsWith(u';') || t.startsWith(u'\'');
}

QString trimKey(QStringView s) { return options().trimKeys ? trimBlanks(s) : s.toString(); }
QString trimValue(QStringView s) { return options().trimValues ? trimBlanks(s) : s.toString(); }

// The bare name as a header would hold it: " [ Main ] " gives "Main", and an empty name gives
// "NO_DEFINI".
QString sectionName(QStringView name)
{
    const QString header = NormaliseEnteteSection(name);
    return header.mid(1, header.size() - 2);
}

// Without a prompter the box is silently skipped.
void showBox(const QString &text, int style, const QString &title)
{
    if (Prompter *p = services().prompter)
        p->message(text, style, title);
}

// The position of a section: the header's index (0-based, -1 when missing) and the extent.
struct Located {
    int header = -1;
    IniBounds bounds;
};

// The header is the first non-blank line that equals the normalised name once trimmed and
// upper-cased, so of two duplicate headers the first wins.
Located locate(QStringView section, const QStringList &lines)
{
    Located r;
    const QString wanted = NormaliseEnteteSection(section).toUpper();
    const int n = int(lines.size());
    for (int i = 0; i < n; ++i) {
        if (isBlank(lines[i]))
            continue;
        if (trimBlanks(lines[i]).toUpper() == wanted) {
            r.header = i;
            break;
        }
    }
    if (r.header < 0)
        return r;
    const int start = r.header + 2; // 1-based number of the first line after the header
    int end = n;
    // The section ends before the next line that begins with '[' in column one, so an indented
    // header does not end it. One blank line just before that header is left out of the extent
    // unless it is the only line.
    for (int j = start; j <= n; ++j) {
        if (lines[j - 1].startsWith(u'[')) {
            end = j - 1;
            if (end > start && isBlank(lines[end - 1]))
                --end;
            break;
        }
    }
    if (end < start)
        r.bounds = {-2, end};
    else
        r.bounds = {start, end};
    return r;
}

// As decodeText, but exactly one byte-order mark is skipped: a second one is the text of the first line,
// which the writer keeps (see writeSection).
QString decodeIni(const QByteArray &bytes)
{
    QByteArrayView v(bytes);
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    // Invalid UTF-8 falls back to Windows-1252 for the whole text, after the first mark has been
    // dropped.
    if (!isValidUtf8(v))
        return decodeCp1252(v);
    // QStringDecoder normally drops a leading byte-order mark; ConvertInitialBom keeps a second
    // one as U+FEFF at the start of the first line.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(v);
}

// Reads the file; false when it exists but could not be read whole (the box has been shown).
bool readAll(const QString &path, QStringList &out, int *errorOut)
{
    out.clear();
    int error = 0;
    QStringList raw;
    QByteArray bytes;
    if (readFileBytes(path, bytes, &error))
        raw = splitLines(decodeIni(bytes));
    else if (error == 53) // a missing file reads as a file without lines
        error = 0;
    const int rawCount = int(raw.size());
    for (int i = 0; i < rawCount && error == 0; ++i) {
        const QString &line = raw[i];
        // A header that directly follows another header gets a blank line put before it, so locate
        // gives the first header an extent of that one blank line instead of -2.
        if (trimBlanksLeft(line).startsWith(u'[') && !out.isEmpty()) {
            const QString &prev = out.constLast();
            if (!isBlank(prev) && trimBlanksLeft(prev).startsWith(u'[')) {
                // The inserted blank line and the line itself both count toward the limit.
                // Reaching it sets error 6 and leaves the lines read so far in out.
                if (out.size() >= maxLines) {
                    error = 6;
                    break;
                }
                out.append(QString());
            }
        }
        if (out.size() >= maxLines) {
            error = 6;
            break;
        }
        out.append(line);
    }
    if (errorOut)
        *errorOut = error;
    // Every read error shows its box here, so callers only test the result.
    if (error != 0) {
        showBox(QStringLiteral("Erreur n°") + QString::number(error) + QStringLiteral(": ") + errorDescription(error)
                    + QStringLiteral("\n\nProcédure : FichierINI_Tab\nFichier : ") + path,
                Box::OkOnly | Box::Critical, product::title(QStringLiteral("ERREUR PROGRAMME")));
        return false;
    }
    return true;
}

bool hasLineBreak(QStringView s) { return s.contains(u'\r') || s.contains(u'\n'); }

bool validKey(QStringView key) { return !key.isEmpty() && !key.contains(u'[') && !key.contains(u']'); }

// Why a write would break the file, or empty when it is sound.
QString writeRefusal(QStringView section, const QStringList &newLines)
{
    // The name is checked in normalised form, so brackets and blanks around the caller's text
    // pass, but a ']' left inside is refused.
    const QString name = sectionName(section);
    if (hasLineBreak(section) || name.contains(u']'))
        return QStringLiteral("Nom de section incorrect : ") + name;
    for (const QString &line : newLines) {
        if (hasLineBreak(line))
            return QStringLiteral("Saut de ligne interdit dans la ligne : ") + QString(line).replace(u'\r', u' ').replace(u'\n', u' ');
        // A line whose first non-blank character is '[' would be taken for a header on the next
        // read.
        if (trimBlanksLeft(line).startsWith(u'['))
            return QStringLiteral("Ligne interprétable comme une section : ") + line;
        // Keys are split at the first separator, so a key never holds it here; a line without a
        // separator gives an empty key and passes.
        const IniKeyValue kv = SepareCleValeur(line);
        if (kv.key.contains(u'[') || kv.key.contains(u']'))
            return QStringLiteral("Clé incorrecte : ") + kv.key;
    }
    return QString();
}

// A refusal is raised as error 5 with the reason appended, then reported under the calling
// procedure's name.
void reportRefusal(const QString &procedure, const QString &path, const QString &reason)
{
    raiseError(5, errorDescription(5) + QStringLiteral(" (") + reason + QStringLiteral(")"));
    reportError(procedure, QStringLiteral("Fichier '") + path + QStringLiteral("'"));
}

// A lock another program kept for the whole wait: reported as a file in use.
bool lockedOrReported(const FileLock &lock, const QString &procedure, const QString &path)
{
    if (lock.locked())
        return true;
    raiseError(lock.error());
    reportError(procedure, QStringLiteral("Fichier '") + path + QStringLiteral("'"));
    return false;
}

// Blank lines at the start are left out and a run of blank lines becomes one.
QStringList squeezeBlankLines(const QStringList &lines)
{
    QStringList out;
    // Starting as if a blank had just been seen drops leading blanks. Each run of blank lines,
    // even of spaces only, becomes one empty line. Example: "", "[A]", "  ", "", "k=1" gives
    // "[A]", "", "k=1".
    bool lastBlank = true;
    for (const QString &l : lines) {
        if (isBlank(l)) {
            if (!lastBlank)
                out.append(QString());
            lastBlank = true;
        } else {
            out.append(l);
            lastBlank = false;
        }
    }
    return out;
}

// lines must be the file as just read under the lock; the section is rebuilt within them and the
// whole file is written back.
bool writeSection(const QString &path, QStringView section, const QStringList &newLines, IniWriteMode mode,
                  const QStringList &lines)
{
    const Located loc = locate(section, lines);
    const int n = int(lines.size());
    QStringList out;
    if (loc.header >= 0) {
        out = lines.mid(0, loc.header);
        int next; // 0-based index of the line that followed the old section content
        if (mode != IniWriteMode::Delete) {
            // The header line keeps its original spelling and case.
            out.append(lines[loc.header]);
            QStringList present;
            // With an extent, its lines are taken raw, blank and comment lines included, and next
            // is bounds.last, the 0-based index after the extent. With -2, next is the line after
            // the header.
            if (loc.bounds.first > 0) {
                present = lines.mid(loc.bounds.first - 1, loc.bounds.last - loc.bounds.first + 1);
                next = loc.bounds.last;
            } else {
                next = loc.header + 1;
            }
            out += mode == IniWriteMode::Replace ? newLines : FusionneLignesSection(present, newLines);
        } else {
            // Delete drops the header together with its extent.
            next = loc.bounds.first > 0 ? loc.bounds.last : loc.header + 1;
        }
        // locate left out the blank line before the following header, so a non-blank following
        // line gets one back here.
        if (next < n && !isBlank(lines[next]))
            out.append(QString());
        out += lines.mid(next);
    } else {
        // A missing section is appended after a blank line under its normalised header, with the
        // new lines as given in both Merge and Replace. Deleting a missing section writes nothing
        // and succeeds.
        if (mode == IniWriteMode::Delete)
            return true;
        out = lines;
        out.append(QString());
        out.append(NormaliseEnteteSection(section));
        out += newLines;
    }
    QStringList final = squeezeBlankLines(out);
    // Readers skip one byte-order mark at the start of a file: a line that itself begins with U+FEFF and
    // becomes the first one (blank lines before it are dropped) must not lose it and turn into a header.
    if (!final.isEmpty() && final.first().startsWith(QChar(0xFEFF)))
        final.first().prepend(QChar(0xFEFF));
    int error = 0;
    // Write errors are reported under "AddModifSection_FichierTXT" whichever writer called.
    if (!writeTextLinesAtomic(path, final, &error)) {
        raiseError(error);
        reportError(QStringLiteral("AddModifSection_FichierTXT"), QStringLiteral("Fichier '") + path + QStringLiteral("'"));
        return false;
    }
    return true;
}

// Only one pair is removed, and only when both ends are quotes, so a lone '"' stays.
QString unquoted(const QString &s)
{
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        return s.mid(1, s.size() - 2);
    return s;
}

} // namespace

const IniOptions &iniOptions() { return options(); }

// Assigning a fresh IniOptions gives "=" with keys and values trimmed for every later call.
void IniOptions_Reset() { options() = IniOptions{}; }

// With the default options, "  Key = 1 " gives key "Key" and value "1"; with trimming off the
// blanks stay.
IniKeyValue SepareCleValeur(QStringView line)
{
    const qsizetype p = line.indexOf(options().separator);
    if (p < 0)
        return {};
    return {trimKey(line.left(p)), trimValue(line.mid(p + options().separator.size()))};
}

bool iniIsTrue(QStringView text)
{
    const QString t = trimBlanks(text);
    return sameNoCase(t, u"vrai") || sameNoCase(t, u"true");
}

bool EstEnteteSection(QStringView line)
{
    const QString t = trimBlanks(line);
    return t.startsWith(u'[') && t.endsWith(u']');
}

// The name is not trimmed: "[ A ]" gives " A ". Without a '[' and a later ']' the result is empty.
QString NomEnteteSection(QStringView line)
{
    const qsizetype open = line.indexOf(u'[');
    if (open < 0)
        return QString();
    const qsizetype close = line.indexOf(u']', open + 1);
    if (close < 0)
        return QString();
    return line.mid(open + 1, close - open - 1).toString();
}

// Only one leading '[' and one trailing ']' are removed, with trims before and after: " [ Main ] "
// gives "[Main]", while "[[x]]" stays "[[x]]".
QString NormaliseEnteteSection(QStringView name)
{
    const QString t = trimBlanks(name);
    QStringView v(t);
    if (v.startsWith(u'['))
        v = v.mid(1);
    if (v.endsWith(u']'))
        v.chop(1);
    QString r = trimBlanks(v);
    // Stripping leaves "][" unchanged and non-empty, so it needs its own test to become NO_DEFINI.
    if (r.isEmpty() || t == u"[" || t == u"]" || t == u"][")
        r = QStringLiteral("NO_DEFINI");
    return u'[' + r + u']';
}

// readAll's result is not tested: a failed read has already shown its box, and the lines read so
// far are returned.
QStringList FichierINI_Tab(const QString &path, int *error)
{
    QStringList lines;
    readAll(path, lines, error);
    return lines;
}

// Names come untrimmed from NomEnteteSection, and a duplicate header is listed each time.
QStringList ListeSectionsFI(const QString &path)
{
    QStringList names;
    for (const QString &l : FichierINI_Tab(path))
        if (EstEnteteSection(l))
            names.append(NomEnteteSection(l));
    return names;
}

IniBounds GetBornesSection(QStringView section, const QStringList &lines) { return locate(section, lines).bounds; }

int GetSectionTab(const QStringList &lines, QStringView section, QStringList &out)
{
    out.clear();
    if (lines.isEmpty())
        return -2;
    const IniBounds b = GetBornesSection(section, lines);
    // A missing section (0) and a header without lines (-2) both give -1.
    if (b.first <= 0)
        return -1;
    for (int i = b.first; i <= b.last; ++i) {
        // Lines are only right-trimmed, so indentation stays. A section with only blank or comment
        // lines returns 0.
        const QString l = trimBlanksRight(lines[i - 1]);
        if (l.isEmpty() || isComment(l))
            continue;
        out.append(l);
    }
    return int(out.size());
}

int GetSectionFI(const QString &path, QStringView section, QStringList &out)
{
    return GetSectionTab(FichierINI_Tab(path), section, out);
}

QString GetValeurDansSectionTab(QStringView key, const QStringList &sectionLines, const QString &defaultValue,
                                int *foundLine)
{
    if (foundLine)
        *foundLine = 0;
    // Appending the separator makes only a whole key match: key "Co" looks for "Co=" and does not
    // find "Count=5".
    QString k = trimBlanks(key);
    if (!k.endsWith(options().separator))
        k += options().separator;
    for (int i = 0; i < sectionLines.size(); ++i) {
        const QString &l = sectionLines[i];
        if (l.startsWith(k, Qt::CaseInsensitive)) {
            // foundLine counts within sectionLines, which after GetSectionTab's filtering is not
            // the file's line number.
            if (foundLine)
                *foundLine = i + 1;
            // The value is trimmed whatever trimValues says.
            const QString v = trimBlanks(QStringView(l).mid(k.size()));
            return v.isEmpty() ? defaultValue : v;
        }
    }
    return defaultValue;
}

QString GetValeurDansSectionFI(const QString &path, QStringView section, QStringView key, const QString &defaultValue)
{
    QStringList lines;
    // A section without value lines (0) also gives the default.
    if (GetSectionFI(path, section, lines) <= 0)
        return defaultValue;
    return GetValeurDansSectionTab(key, lines, defaultValue);
}

QStringList GetListeNumeroteeFI(const QString &path, QStringView section, bool unquote)
{
    QStringList lines;
    GetSectionFI(path, section, lines);
    // Count goes through basicVal and half-even rounding, then is clamped to 0..32,767. A missing
    // Count reads as "0" and gives an empty list.
    const qint64 count = roundHalfEven(basicVal(GetValeurDansSectionTab(u"Count", lines, QStringLiteral("0"))));
    const int n = int(qBound<qint64>(0, count, qint64(maxLines)));
    // One pass over the lines: the first line that begins with the item's number and "=" gives the item.
    QHash<int, QString> items;
    for (const QString &l : lines) {
        qsizetype d = 0;
        while (d < l.size() && l[d] >= u'0' && l[d] <= u'9')
            ++d;
        // An item line is 1 to 5 digits without a leading zero, followed directly by the
        // separator. "12=x" counts; "012=x", "12 =x" and an indented "  1=x" do not.
        if (d == 0 || d > 5 || !QStringView(l).mid(d).startsWith(options().separator) || (d > 1 && l[0] == u'0'))
            continue;
        const int index = QStringView(l).left(d).toInt();
        // The first line for a number wins, and numbers above Count are never read.
        if (!items.contains(index))
            items.insert(index, trimBlanks(QStringView(l).mid(d + options().separator.size())));
    }
    QStringList out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i) {
        // A number with no line gives an empty string from QHash::value.
        const QString v = items.value(i);
        out.append(unquote ? unquoted(v) : v);
    }
    return out;
}

bool RemplaceValeurTab(QStringList &lines, QStringView key, const QString &newValue)
{
    const QString k = trimKey(key);
    for (QString &l : lines) {
        // The rewritten line uses the caller's trimmed key and the untrimmed newValue, so
        // indentation and the file's spelling are lost. Example: "  KEY = 1" with key "Key" and
        // value "2" becomes "Key=2".
        if (l.contains(options().separator) && sameNoCase(SepareCleValeur(l).key, k)) {
            l = k + options().separator + newValue;
            return true;
        }
    }
    return false;
}

QStringList FusionneLignesSection(const QStringList &present, const QStringList &newLines)
{
    // When either list is empty the other comes back unchanged, without normalising.
    if (present.isEmpty())
        return newLines;
    if (newLines.isEmpty())
        return present;
    const QString &sep = options().separator;
    QStringList out = present;
    QStringList keys; // the key of each line of `out`, kept in step with it
    keys.reserve(out.size());
    for (const QString &l : out)
        keys.append(SepareCleValeur(l).key);
    // Appended keys take the indentation of the first present line.
    const QString indent = leadingBlanks(present.first());
    bool changed = false;
    for (const QString &nl : newLines) {
        const IniKeyValue kv = SepareCleValeur(nl);
        // Keys are compared exactly, case included. A match replaces the first such line in place,
        // keeping its indentation, and empties later lines of the same key, so a key repeated in
        // newLines ends with its last value.
        const qsizetype found = keys.indexOf(kv.key);
        if (found >= 0) {
            out[found] = leadingBlanks(out[found]) + kv.key + sep + kv.value;
            for (qsizetype j = found + 1; j < out.size(); ++j) {
                if (keys[j] == kv.key) {
                    out[j].clear();
                    keys[j].clear();
                }
            }
            changed = true;
        } else if (validKey(kv.key)) {
            out.append(indent + kv.key + sep + kv.value);
            keys.append(kv.key);
            changed = true;
        }
    }
    // With nothing changed, the present lines come back as they were.
    if (!changed)
        return out;
    // Otherwise every line is rebuilt. Blank lines, lines beginning with the separator and lines
    // without a key are dropped, and key and value are trimmed. Example: present "Key=1", "Other =
    // 2" with new "Key=3", "KEY=4" gives "Key=3", "Other=2", "KEY=4".
    QStringList normalised;
    for (const QString &l : out) {
        if (isBlank(l) || trimBlanks(l).startsWith(sep))
            continue;
        const IniKeyValue kv = SepareCleValeur(l);
        if (kv.key.isEmpty())
            continue;
        normalised.append(leadingBlanks(l) + trimBlanks(kv.key) + sep + trimBlanks(kv.value));
    }
    return normalised;
}

bool AddModifSection_FichierTXT(const QString &path, QStringView section, const QStringList &newLines,
                                IniWriteMode mode)
{
    // The check comes before the lock, so a refused write never waits for the file.
    const QString refusal = writeRefusal(section, newLines);
    if (!refusal.isEmpty()) {
        reportRefusal(QStringLiteral("AddModifSection_FichierTXT"), path, refusal);
        return false;
    }
    // Read again and rewritten under the lock: another program's change to the file meanwhile stays.
    FileLock lock(path);
    if (!lockedOrReported(lock, QStringLiteral("AddModifSection_FichierTXT"), path))
        return false;
    QStringList lines;
    if (!readAll(path, lines, nullptr))
        return false; // rewriting a partly read file would lose its end
    return writeSection(path, section, newLines, mode, lines);
}

bool SetValeurDansSectionFI(const QString &path, QStringView section, QStringView key, const QString &value)
{
    // A blank section or key fails without a report.
    if (isBlank(section) || isBlank(key))
        return false;
    const QString k = trimKey(key);
    // When the value holds a line break, that is the reason given, even if the key is also wrong.
    if (k.contains(options().separator) || !validKey(k) || hasLineBreak(k) || hasLineBreak(value)) {
        reportRefusal(QStringLiteral("SetValeurDansSectionFI"), path,
                      hasLineBreak(value) ? QStringLiteral("Saut de ligne interdit dans la valeur de la clé ") + k
                                          : QStringLiteral("Clé incorrecte : ") + k);
        return false;
    }
    const QString refusal = writeRefusal(section, {});
    if (!refusal.isEmpty()) {
        reportRefusal(QStringLiteral("SetValeurDansSectionFI"), path, refusal);
        return false;
    }
    FileLock lock(path);
    if (!lockedOrReported(lock, QStringLiteral("SetValeurDansSectionFI"), path))
        return false;
    QStringList lines;
    if (!readAll(path, lines, nullptr))
        return false;
    QStringList present;
    const QString line = k + options().separator + value;
    // present comes from GetSectionTab, filtered and right-trimmed. writeSection then merges the
    // result again into the raw section lines, where each merged key replaces its line. A section
    // without value lines gets only the new line.
    const QStringList merged = GetSectionTab(lines, section, present) > 0 ? FusionneLignesSection(present, {line})
                                                                          : QStringList{line};
    // An empty merge is reported with a beep and a box, and nothing is written.
    if (merged.isEmpty()) {
        if (Prompter *p = services().prompter) {
            p->beep();
            p->message(QStringLiteral("Erreur programmation dans FileIni2_Mod\\SetValeurDansSectionFI"),
                       Box::OkOnly | Box::Critical, product::title(QStringLiteral("ERREUR PROGRAMME")));
        }
        return false;
    }
    return writeSection(path, section, merged, IniWriteMode::Merge, lines);
}

bool SupprimeSectionFI(const QString &path, QStringView section)
{
    // An empty line list passes writeRefusal's line checks, and deleting a missing section
    // succeeds without writing.
    return AddModifSection_FichierTXT(path, section, {}, IniWriteMode::Delete);
}

QStringList iniListValue(QStringView value)
{
    // The whole value is trimmed first, and "@Invalid()" is compared after that trim.
    const QStringView v = value.trimmed();
    if (v == u"@Invalid()")
        return {};
    QStringList items;
    QString item;
    bool quoted = false;   // the item began with a quote: blanks are its own, text after the quote is not
    bool inQuotes = false;
    // The character after a backslash at i, i moved past the escape.
    auto escaped = [&](qsizetype &i) -> QChar {
        // Both callers check that a character follows the backslash, so a backslash as the last
        // character stays as text.
        const QChar e = v[++i];
        switch (e.unicode()) {
        case u'n': return u'\n';
        case u'r': return u'\r';
        case u't': return u'\t';
        // \x takes up to 4 hex digits in either case and stops at the first other character; with
        // no digits it gives U+0000.
        case u'x': {
            char16_t code = 0;
            for (int digits = 0; digits < 4 && i + 1 < v.size(); ++digits) {
                const int d = QStringLiteral("0123456789abcdef").indexOf(v[i + 1].toLower());
                if (d < 0)
                    break;
                code = char16_t(code * 16 + d);
                ++i;
            }
            return QChar(code);
        }
        default: return e;
        }
    };
    auto finish = [&] {
        // A quoted item keeps its text exactly. An unquoted one loses blanks and tabs around it
        // and one '@' of a leading "@@".
        if (!quoted) {
            // Only blanks and tabs around an item are layout (a no-break space is text).
            qsizetype from = 0, to = item.size();
            while (from < to && (item[from] == u' ' || item[from] == u'\t'))
                ++from;
            while (to > from && (item[to - 1] == u' ' || item[to - 1] == u'\t'))
                --to;
            item = item.mid(from, to - from);
            if (item.startsWith(u"@@"))
                item.remove(0, 1);
        }
        items << item;
        item.clear();
        quoted = false;
    };
    // Example: a, "b, c" , d;x gives "a", "b, c" and "d".
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (inQuotes) {
            if (c == u'"')
                inQuotes = false;
            else
                item += c == u'\\' && i + 1 < v.size() ? escaped(i) : c;
        } else if (c == u';') {
            break;
        } else if (c == u',') {
            finish();
        } else if (quoted) {
            // text between a closing quote and the next comma belongs to no item
        } else if (c == u'"' && QStringView(item).trimmed().isEmpty()) {
            // A quote opens an item only when nothing but whitespace came before it in that item,
            // and that whitespace is dropped; a later quote is plain text.
            item.clear();
            quoted = inQuotes = true;
        } else {
            item += c == u'\\' && i + 1 < v.size() ? escaped(i) : c;
        }
    }
    // A non-empty value always ends with one more item, so "a," gives "a" and an empty item; an
    // empty value gives no items.
    if (!v.isEmpty())
        finish();
    return items;
}

QString iniListText(const QStringList &items)
{
    // "@Invalid()" reads back as the empty list. A list of one empty item is written as "" and so
    // stays distinct from it.
    if (items.isEmpty())
        return QStringLiteral("@Invalid()");
    QStringList out;
    for (const QString &item : items) {
        // Each condition marks an item the reader would otherwise change. Commas split it, ';'
        // ends the value, blanks at the ends are trimmed, a lone empty item reads as no items, and
        // a leading '@' can meet the "@@" or "@Invalid()" rules.
        const bool quote = item.isEmpty() || item.contains(u',') || item.contains(u';') || item.contains(u'"')
                        || item.contains(u'\\') || item.front().isSpace() || item.back().isSpace()
                        || item.startsWith(u'@') || item.contains(u'\n') || item.contains(u'\r');
        if (!quote) {
            out << item;
            continue;
        }
        // Quote and backslash get a backslash, and CR and LF become \r and \n, which the reader's
        // escapes turn back.
        QString q = QStringLiteral("\"");
        for (QChar c : item) {
            if (c == u'"' || c == u'\\')
                q += u'\\';
            if (c == u'\n')
                q += QStringLiteral("\\n");
            else if (c == u'\r')
                q += QStringLiteral("\\r");
            else
                q += c;
        }
        out << q + u'"';
    }
    // The blank after each comma is dropped on reading, by trimming or before an opening quote.
    return out.join(QStringLiteral(", "));
}

} // namespace au
