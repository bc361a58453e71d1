/*
 * Implements the case-blind value sets and the collection scan of the hierarchical selector.
 * listDirectories must run first: it fills the directory list, the flat file list, the files by
 * directory and the top-level file names. readValues then walks the flat file list, takes each
 * file's four fields through fieldsOf and adds them to the four ValueSet members. Between files,
 * tick pumps pending events and calls the progress hook of the selectorHooks singleton, whose
 * false answer stops the pass.
 */
#include "selector/collectionscan.h"

#include "base/collation.h"
#include "base/paths.h"
#include "base/text.h"
#include "config/albumname.h"
#include "library/mediadirs.h"
#include "platform/eventpump.h"
#include "platform/services.h"
#include "tags/fastscan.h"

#include <QFileInfo>

#include <cstring>

namespace au {

namespace {

// tick compares the clock against this; the clock starts in the constructor, so the first report
// comes at least 30 ms after construction.
constexpr int kInterval = 30; // ms between two reports, as a listing does

// Blanks and NUL characters off both ends; most values have none, and keep their text unshared.
QString trimmed(const QString &v)
{
    const auto edge = [](QChar c) { return c == u' ' || c == QChar(0); };
    // Only a value with a blank or NUL at either end is rebuilt: "Abba" and "The Who" come back as
    // they are, " Abba" goes through trimBlanks.
    if (v.isEmpty() || (!edge(v.front()) && !edge(v.back())))
        return v;
    return trimBlanks(v, true);
}

// "\0abc" is refused although text follows the NUL, while "abc\0" passes.
bool countable(const QString &v) { return !v.isEmpty() && v.at(0) != QChar(0); }

} // namespace

// add, contains and countOf all look values up through this key, so "ABBA" and "Abba" are one
// value.
QString ValueSet::foldKey(const QString &value) { return value.toCaseFolded(); }

size_t ValueSet::Spelling::hash(const QString &text, size_t seed) noexcept
{
    // Eight bytes at a time, each step a multiplication and a shift (the mixing of splitmix64).
    const QChar *p = text.constData();
    qsizetype n = text.size();
    // The length enters the start value, so "ab" and "ab" followed by a NUL, whose zero-padded
    // tails are equal, still hash apart.
    quint64 h = quint64(seed) ^ (quint64(n) * 0x9E3779B97F4A7C15ull);
    // Four QChars of two bytes each fill one 64-bit chunk.
    for (; n >= 4; n -= 4, p += 4) {
        quint64 chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    quint64 tail = 0;
    // n is now 0 to 3 characters, copied into the low bytes of a zeroed word; a 6-character text
    // gives one chunk and a 4-byte tail, and an exact multiple of 4 copies nothing.
    std::memcpy(&tail, p, size_t(n) * sizeof(QChar));
    h = (h ^ tail) * 0x94D049BB133111EBull;
    return size_t(h ^ (h >> 29));
}

// True only when a new folded value is met; readValues uses that to change the panel text.
// add("Abba") takes index 0 with count 1 and returns true; add("ABBA") finds the folded key,
// records "ABBA" in m_exact at index 0 and makes the count 2; a second add("ABBA") hits m_exact
// and makes it 3 without folding.
bool ValueSet::add(const QString &value)
{
    if (!countable(value))
        return false;
    const auto known = m_exact.constFind(Spelling{value});
    if (known != m_exact.constEnd()) {
        ++m_counts[*known];
        return false;
    }
    const QString key = foldKey(value);
    auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) {
        m_exact.insert(Spelling{value}, *it);
        ++m_counts[*it];
        return false;
    }
    // m_values and m_counts share indices; both hashes store indices into them, so the new index
    // is the size before the append.
    m_exact.insert(Spelling{value}, int(m_values.size()));
    m_index.insert(key, int(m_values.size()));
    m_values << value;
    m_counts << 1;
    return true;
}

int ValueSet::countOf(const QString &value) const
{
    const auto it = m_index.constFind(foldKey(value));
    // Counts every spelling of the value; 0 for one never added, blanks included.
    return it == m_index.constEnd() ? 0 : m_counts[*it];
}

QStringList ValueSet::sorted() const
{
    // Sorts a copy: m_values keeps the first-met order that the stored indices point into.
    QStringList s = m_values;
    sortFrench(s);
    return s;
}

void ValueSet::clear()
{
    // All four are cleared together, or the hashes would keep indices into emptied lists.
    m_values.clear();
    m_counts.clear();
    m_index.clear();
    m_exact.clear();
}

SelectorHooks &selectorHooks()
{
    // One instance for every scan, built on first use; the window fills its functions.
    static SelectorHooks h;
    return h;
}

CollectionScan::CollectionScan(const QStringList &patterns, const ListSettings &settings)
    : m_patterns(patterns), m_settings(settings)
{
    m_clock.start();
}

CollectionScan::~CollectionScan() = default;

// Modes outside 0..2 fall back to the first word: statusText(5) ends with " (Mode Nom de
// fichier)".
QString CollectionScan::statusText(int mode)
{
    static const char16_t *const words[] = {u" (Mode Nom de fichier)", u" (Mode Tag v1.1)", u" (Mode Tag v2.3)"};
    return QStringLiteral("Initialisation du sélecteur hiérarchique...")
           + QString::fromUtf16(words[mode >= 0 && mode <= 2 ? mode : 0]);
}

void CollectionScan::listDirectories(const QStringList &mediaDirs)
{
    // A second call starts afresh rather than adding to the previous listing.
    m_dirs.clear();
    m_files.clear();
    m_topNames.clear();
    m_filesByDir.clear();
    for (const QString &d : mediaDirs) {
        ScannedDirectory sd;
        sd.path = withSlash(d);
        DirectoryEntries top;
        // A blank entry never reaches QFileInfo or readDirectory, and a directory that cannot be
        // read is marked missing like an absent one.
        sd.exists = !trimBlanks(d).isEmpty() && QFileInfo(sd.path).isDir() && readDirectory(sd.path, m_patterns, top);
        if (sd.exists) {
            if (m_settings.viewPath) {
                for (const QString &sub : top.subdirs) {
                    // Sub-directories that are not album directories, or cannot be read, are left
                    // out of albumDirs and of the files.
                    if (!isAlbumDirectory(sub))
                        continue;
                    DirectoryEntries inner;
                    if (!readDirectory(sub, m_patterns, inner))
                        continue;
                    sd.albumDirs << sub;
                    m_filesByDir.insert(sub, inner.files);
                    m_files += inner.files;
                }
            }
            // Inserted after the album directories' files, giving the listing order; the key ends
            // with "/", so filesOf needs that form.
            m_filesByDir.insert(sd.path, top.files);
            m_files += top.files;
            // Every file that a pattern of the filter takes is among the listed ones.
            for (const QString &f : top.files)
                m_topNames << fileNameOf(f);
        }
        // Missing directories are kept too, with no files.
        m_dirs << sd;
    }
}

bool CollectionScan::patternHasFiles(const QString &pattern) const
{
    // Only top-level names are searched; before listDirectories this is always false.
    for (const QString &n : m_topNames)
        if (matchesPattern(n, pattern))
            return true;
    return false;
}

LineFields CollectionScan::fieldsOf(const QString &path) const
{
    LineFields f;
    // File-name mode reads no file; tag v2.3 mode goes through the shared reader unless the list's
    // tag reader is replaced or the file is ".ogg", which take readListTags.
    if (m_settings.displayMode == ModeFileName) {
        f = fieldsFromFileName(path, m_settings);
    } else if (m_settings.displayMode == ModeTagV2 && !listTagReaderReplaced()
               && !path.endsWith(u".ogg", Qt::CaseInsensitive)) {
        // The list's ID3v2 values without its frame records: the same open, the same characters.
        if (!m_values)
            m_values = std::make_unique<Id3v2ValueReader>();
        // When the file does not open, the fields stay empty and add counts them for nothing.
        FileTagSource source(path);
        ScanValues v;
        if (source.isOpen())
            m_values->read(source, path, v);
        f.artist = v.artist;
        f.album = v.album;
        f.genre = v.genre;
        f.year = v.year;
    } else {
        TagInfo tag;
        readListTags(path, m_settings.displayMode, tag);
        f.artist = tag.artist;
        f.album = tag.album;
        f.genre = tag.genre;
        f.year = tag.year;
    }
    // Trimming here makes " Abba" and "Abba" one value in the sets.
    f.artist = trimmed(f.artist);
    f.album = trimmed(f.album);
    f.genre = trimmed(f.genre);
    f.year = trimmed(f.year);
    return f;
}

bool CollectionScan::tick(const QString &panel)
{
    // Within the interval nothing is done: a call 10 ms after the last report returns true at
    // once.
    if (m_clock.elapsed() < kInterval)
        return true;
    // Pumping lets the window draw and see Escape while the scan runs.
    if (EventPump *pump = services().pump)
        pump->processPending();
    // Without a progress hook the pass never stops; once stopped, m_stopped stays set until the
    // next readValues.
    if (selectorHooks().progress && !selectorHooks().progress(panel, m_read))
        m_stopped = true;
    m_clock.restart();
    return !m_stopped;
}

bool CollectionScan::readValues(int fields)
{
    m_stopped = false;
    if (m_settings.displayMode == ModeFileName)
        fields &= Artist | Album; // file names carry no genre or year
    if (fields == 0)
        return true;
    QString panel;
    for (const QString &path : m_files) {
        // Files hidden by the parental filter are not read or counted in m_read.
        if (hiddenByParentalFilter(path, m_settings))
            continue;
        const LineFields f = fieldsOf(path);
        ++m_read;
        // panel keeps the last new value met: a file that adds none reports the previous text, and
        // one that adds several reports the last of artist, album, genre, year.
        if ((fields & Artist) && artists.add(f.artist))
            panel = QStringLiteral("Artiste : ") + f.artist;
        if ((fields & Album) && albums.add(f.album))
            panel = QStringLiteral("Album : ") + f.album;
        if ((fields & Genre) && genres.add(f.genre))
            panel = QStringLiteral("Genre : ") + f.genre;
        if ((fields & Year) && years.add(f.year))
            panel = QStringLiteral("Annee : ") + f.year;
        if (!tick(panel))
            return false;
    }
    return true;
}

} // namespace au
