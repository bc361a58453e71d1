// Resume positions ("Reprise lecture"): the profile's file `Auralith.rsm` of one record a line,
//   "<full path>",<size in bytes>,<position in whole seconds>,<duration in whole seconds>
// saving the record of the player's file, the position to start a video at, the follow-up of a renamed
// or moved file, and the controller of the "Reprise lecture" dialog. Records are found by file name
// (the part after the last "/"), for the lookup and the save alike, so two videos of one name in two
// directories share one record. Every rewrite goes through writeTextLinesAtomic: a failed save leaves
// the previous file as it was and is reported.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace au {

struct ResumeRecord {
    QString path;
    qint64 size = 0;
    qint64 position = 0;
    qint64 duration = 0;
};

// The resume file of the open profile.
QString resumeFilePath();

// One line of the file; false for a line that holds no record (it is kept as it is by the rewrites).
bool parseResumeLine(const QString &line, ResumeRecord &out);
QString resumeLine(const ResumeRecord &record);
// The file name a record is known by.
QString resumeKeyOf(const QString &path);

// ---- Rules on the lines of the file (empty lines are dropped by every rewrite) ----

// The first record of the same file name becomes `record`; without one it is appended.
QStringList linesWithRecord(const QStringList &lines, const ResumeRecord &record);
// The position of the first record of the same file name; 0 without one, or when that position is
// not below the recorded duration.
qint64 positionInLines(const QStringList &lines, const QString &path);
// Every record naming exactly `oldPath` takes `newPath` (an empty one drops the record); false when no
// record matched (the file is then not rewritten).
bool replaceInLines(QStringList &lines, const QString &oldPath, const QString &newPath);

// ---- The file ----

// `RSM_EnrPos`: saves the record of the player's file when `Play_RSM_SaveFilePosition` is on and the file
// is a video. A path holding a double quote, CR or LF cannot be written in the file: refused with a box.
// False when a save was due and failed (reported).
bool RSM_EnrPos(const QString &path, double position, double duration);
// `RSM_Position`: seconds to start the file at, 0 when none or when the setting is off.
double RSM_Position(const QString &path);
// The follow-up of a rename or move ("" removes the record); false when a rewrite failed (reported).
bool replaceResumeReferences(const QString &oldPath, const QString &newPath);

// ---- The "Reprise lecture" dialog ----

class ResumeDialogModel {
public:
    struct Item {
        ResumeRecord record;
        bool exists = false; // drawn in red when false
    };
    // Columns: name, size, position, duration, percentage read, and the hidden full path.
    static QStringList columnTitles();
    static std::vector<int> columnTwips();

    // Fills the list from the file, the last record first. False when the file is missing (the box
    // "Fichier '...' introuvable" is shown) or could not be read (reported).
    bool load();
    const std::vector<Item> &items() const { return m_items; }
    QStringList rowTexts(int row) const;

    void remove(std::vector<int> rows);
    bool canPlay(int row) const;
    // "O&K": the list written back (in the file's own order, so that an unchanged list leaves the file
    // as it was); an empty list deletes the file. False when the write failed (reported).
    bool accept();

    // "&Jouer" and "&Info fichiers..." as the session gives them.
    std::function<void(const QString &path)> play;
    std::function<void(const QStringList &paths)> showInfo;

private:
    std::vector<Item> m_items; // shown order
};

// The dialog is shown by the window that installs its asker; without one the command does nothing.
using ResumeDialogAsker = std::function<void(ResumeDialogModel &)>;
void setResumeDialogAsker(ResumeDialogAsker asker);
// "Re&prise lecture...": loads the list and shows the dialog (nothing when the file is missing).
void openResumeDialog(std::function<void(const QString &)> play, std::function<void(const QStringList &)> showInfo);

} // namespace au
