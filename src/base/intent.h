// The record of an operation of several steps over the user's files (names exchanged through temporary
// names, songs moved into a new album directory, a rename in two steps, a tag save with its backup copy):
// written before the first step, removed after the last one. A program killed in between leaves it, and the
// next start of either program (the window or auralith-cli) puts every file back under a real name.
//
// One small file per operation in the program's state directory ("operations/" under
// $XDG_STATE_HOME/auralith), written through writeFileAtomic and held under flock(LOCK_EX) for as long as
// the operation runs: a start that finds it locked leaves it alone (another program is at work).
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace au {

// One file of an operation.
struct IntentEntry {
    enum class Kind { Move, Backup };
    Kind kind = Kind::Move;
    // Move: the file goes from `original` to `final`, through `temporary` when that is not empty.
    // Backup: `temporary` is a copy of `original` made for the time of a rewrite.
    QString original;
    QString temporary;
    QString final;
    // Move: the identity of the file (taken at the start). Backup: the file that stood under the backup's
    // name before the copy (`priorExists`), which is never taken for ours.
    dev_t dev = 0;
    ino_t ino = 0;
    bool priorExists = false;

    // A move of the file now under `original` (its identity read now; false when it cannot be read).
    static bool move(IntentEntry &e, const QString &original, const QString &temporary, const QString &final);
    // A backup of `original` under `backup` (what stands there now is noted).
    static IntentEntry backup(const QString &original, const QString &backup);
};

// The directory of the records; created when needed.
QString intentDirectory();

class OperationIntent {
public:
    OperationIntent() = default;
    ~OperationIntent(); // finish()
    OperationIntent(const OperationIntent &) = delete;
    OperationIntent &operator=(const OperationIntent &) = delete;

    // Writes and locks the record. `label` names the operation in the messages of a recovery (French).
    // `rollback`: the whole operation is undone at recovery, files that reached their final name included
    // (when nothing else has followed them yet); else only the files caught under a temporary name move.
    // `createdDir`: a directory the operation makes, removed at recovery when it is still empty.
    // 0, or the old error number of the failed write (nothing is to be done then).
    int begin(const QString &label, const QList<IntentEntry> &entries, bool rollback = false,
              const QString &createdDir = QString());
    bool active() const { return m_fd >= 0; }
    // The last step is done: the record goes.
    void finish();
    // The record stays for the next start (a step left to it), the lock is released.
    void leaveForNextStart();

private:
    int m_fd = -1;
    QByteArray m_path;
};

// What a recovery did, in French lines for the user; `pending` counts the records left to a running program.
struct IntentRecovery {
    QStringList lines;
    int recovered = 0; // records handled and removed
    int pending = 0;
    bool problem = false; // a file could not be given a real name, or a record could not be read
};

// Finishes or undoes every operation whose record no live program holds. Every file found under a
// temporary name gets its original name back, else its final name when the original is taken; a name that
// is taken is never replaced. A backup copy whose file is in place goes; a file that is gone is put back
// from its backup.
IntentRecovery recoverInterruptedOperations(const QString &dir = QString());

} // namespace au
