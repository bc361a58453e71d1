// The screen memory ("Mémoire écran"): a back and forward history of the contents of the media file
// list. Each stored screen keeps the list mode, the current playlist name and the paths of the lines, in
// one text file of the session directory ("~$$q1q3q.tmp"), one value a line:
//   [n]            header, screens numbered 1..count without gaps
//   mode           the list mode (`ModeListe`)
//   playlist       the current playlist name (may be empty)
//   k              the number of paths
//   path × k       the full paths, in list order
// The records are read by their count line, so a path that begins with "[" is read as a path. The file
// is UTF-8 (a Windows-1252 file is still read) and every rewrite goes through the checked atomic writer.
// Only the two counters live in memory: every operation reads and rewrites the whole file.
// Widget-free: the caller fills and reads the list; this class only keeps the file and the numbers.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace au {

struct StoredScreen {
    QString mode;
    QString playlist;
    QStringList paths;
    bool operator==(const StoredScreen &o) const
    {
        return mode == o.mode && playlist == o.playlist && paths == o.paths;
    }
};

// The five states of the navigation commands (all false while the memory is off).
struct ScreenStates {
    bool first = false, previous = false, erase = false, next = false, last = false;
};

class ScreenMemory {
public:
    enum class Result {
        Done,     // the file was written (or read)
        Nothing,  // nothing to do (memory off, number out of range, nothing changed)
        Vanished, // the file's directory is gone: the memory is now off (see takeWarning())
        Damaged,  // the file could not be read as screens: it was deleted, current and count are 0
        Failed,   // a read or write failed; error() gives the old error number; the file is as before
    };

    // `file`: the screen file; empty leaves the memory off.
    explicit ScreenMemory(const QString &file = QString());

    QString file() const { return m_file; }
    bool enabled() const { return m_enabled; }
    int current() const { return m_current; }
    int count() const { return m_count; }
    int shown() const { return m_shown; }
    int error() const { return m_error; }
    // True once, the first time the memory switched itself off because its directory vanished: the
    // caller then shows its message.
    bool takeWarning();

    // Current and count become 0 and the file is deleted.
    void reset();
    // Stores `screen` as a new screen after the current one; the later screens are dropped.
    Result store(const StoredScreen &screen);
    // Just before the list is emptied: the shown screen becomes 0 (`clear`) or the current one.
    void rememberShown(bool clear) { m_shown = clear ? 0 : m_current; }
    void setShown(int number) { m_shown = number; }
    // Rewrites screen `number` with `paths` and `mode` (the stored mode when `mode` is empty), keeping
    // its playlist name and the other screens.
    Result update(int number, const QString &mode, const QStringList &paths);
    // Reads screen `number` (1..count).
    Result read(int number, StoredScreen &out);

    // Navigation: each returns the number of the screen to show, 0 when nothing is to be shown. The
    // caller shows it, with an update of the shown screen first (see updateBeforeRestore()).
    int goFirst();
    int goPrevious(const QString &listMode);
    int goNext();
    int goLast();
    // Removes the current screen (count ≥ 2): the later ones move up. Returns the screen to show then.
    int eraseCurrent(Result *result = nullptr);
    // Whether showing a screen updates the shown one first (Previous from the now-playing list or the
    // juke box does not).
    static bool updatesBeforeRestore(const QString &listMode);

    // After a file was renamed or moved: every path equal to `oldPath` (compared exactly) becomes
    // `newPath`; the file is written only when something changed.
    Result replacePath(const QString &oldPath, const QString &newPath);
    // Appends a path to the current screen, whose mode becomes `mode`.
    Result addPath(const QString &path, const QString &mode);

    ScreenStates states(const QString &listMode) const;
    // The menu entry "Mémoire écran...".
    bool menuEnabled() const;
    // The tips of the tool-bar keys "SauveEcran.Precedent", "SauveEcran.Efface", "SauveEcran.Suivant".
    QString previousTip(const QString &listMode) const;
    QString eraseTip(const QString &listMode) const;
    QString nextTip(const QString &listMode) const;

    // The file's text parsed into screens; false when it is damaged (a short record, a header out of
    // order, a count that is not a number). Public for the tests and the fuzz target.
    static bool parse(const QStringList &lines, QVector<StoredScreen> &out);
    static QStringList format(const QVector<StoredScreen> &screens);

private:
    Result load(QVector<StoredScreen> &out);
    // The screens of the file when `number` is one of them (Nothing otherwise).
    Result loadWith(int number, QVector<StoredScreen> &out);
    Result save(const QVector<StoredScreen> &screens);
    Result damaged();

    QString m_file;
    bool m_enabled = false;
    bool m_warning = true;
    bool m_warn = false;
    int m_current = 0;
    int m_count = 0;
    int m_shown = 0;
    int m_error = 0;
};

} // namespace au
