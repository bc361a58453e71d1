// One pass over the collection for the hierarchical selector: every media directory (and, when album
// directories are shown, each of its album sub-directories) is read once, and every media file found is
// opened at most once to give its artist, album, genre and year together. The values are gathered in
// hash sets keyed without regard to case, so the first spelling met is kept, with the number of files of
// each value.
#pragma once
#include "library/medialine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace au {

class Id3v2ValueReader;

// The distinct values of one field. Values are compared without regard to case; the spelling met first
// stays, and each value counts the files that carry it.
class ValueSet {
public:
    // A blank value, or one whose first character is NUL, counts for nothing.
    bool add(const QString &value);
    bool contains(const QString &value) const { return m_index.contains(foldKey(value)); }
    int countOf(const QString &value) const;
    int size() const { return int(m_values.size()); }
    // The values in French order (base/collation.h).
    QStringList sorted() const;
    void clear();
    static QString foldKey(const QString &value);

private:
    // A spelling as met. Every file of a scan asks for its values, so the key of the spellings met
    // is hashed by a cheap function of the characters (mixed with the process's seed) rather than by
    // the keyed hash of QString, which costs more than the rest of the count.
    struct Spelling {
        QString text;
        bool operator==(const Spelling &o) const { return text == o.text; }
        static size_t hash(const QString &text, size_t seed) noexcept;
        friend size_t qHash(const Spelling &s, size_t seed) noexcept { return hash(s.text, seed); }
    };
    QStringList m_values;
    QList<int> m_counts;
    QHash<QString, int> m_index;
    QHash<Spelling, int> m_exact; // every spelling met, so a repeated one is not folded again
};

// What a build reports while it runs; the window fills these (status bar, Escape).
struct SelectorHooks {
    std::function<void(bool running)> running;
    // The status text (two lines: the build, then "Objet " and the part being filled).
    std::function<void(const QString &text)> status;
    // About every 30 ms: the fourth panel's text ("Artiste : ..."), the files read so far. False stops the
    // build.
    std::function<bool(const QString &panel, int files)> progress;
};
SelectorHooks &selectorHooks();

// One listed media directory.
struct ScannedDirectory {
    QString path;              // ending with "/"
    bool exists = false;
    QStringList albumDirs;     // album sub-directories (listed first), each ending with "/"
};

class CollectionScan {
public:
    enum Field { Artist = 1, Album = 2, Genre = 4, Year = 8 };

    // `patterns`: the media file filter split at ";"; `settings` gives the display mode, the separator
    // of file names, the unknown values and whether album directories are listed.
    CollectionScan(const QStringList &patterns, const ListSettings &settings);
    ~CollectionScan();

    // Lists each directory once (and its album sub-directories when shown). Directories that do not exist
    // are kept, marked missing.
    void listDirectories(const QStringList &mediaDirs);
    const QList<ScannedDirectory> &directories() const { return m_dirs; }
    // Every media file, in listing order: album directories first, then the directory itself; within a
    // directory, by filter pattern in filter order, names in French order.
    const QStringList &files() const { return m_files; }
    // The files of one listed directory (top level, or an album sub-directory), in listing order.
    QStringList filesOf(const QString &dir) const { return m_filesByDir.value(dir); }
    // True when some file of the top-level media directories matches the pattern.
    bool patternHasFiles(const QString &pattern) const;

    // Reads the wanted fields of every file (one open per file in the tag modes, none in file-name mode).
    // False when stopped through the hooks; the values gathered so far stay.
    bool readValues(int fields);
    // The fields of one file in the scan's display mode, trimmed.
    LineFields fieldsOf(const QString &path) const;

    const QStringList &patterns() const { return m_patterns; }
    const ListSettings &settings() const { return m_settings; }

    ValueSet artists, albums, genres, years;
    int filesRead() const { return m_read; }
    bool stopped() const { return m_stopped; }

    // The status text of a build ("Initialisation du sélecteur hiérarchique... (Mode Tag v2.3)").
    static QString statusText(int mode);

private:
    bool tick(const QString &panel);

    QStringList m_patterns;
    ListSettings m_settings;
    QList<ScannedDirectory> m_dirs;
    QStringList m_files;
    QStringList m_topNames; // file names of the top-level directories, for the type part
    QHash<QString, QStringList> m_filesByDir;
    int m_read = 0;
    bool m_stopped = false;
    QElapsedTimer m_clock;
    // The ID3v2 values of each file in the list's tag mode, through one buffer kept for the whole scan.
    mutable std::unique_ptr<Id3v2ValueReader> m_values;
};

} // namespace au
