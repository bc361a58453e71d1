// The dialog "Scanner les répertoires" without its widgets: the directories found on disk that are not
// media directories yet, the files of the one shown, and the additions, which "Annu&ler" takes back.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

class ScanDirsReview {
public:
    // The media directories as they are now are kept for cancel().
    explicit ScanDirsReview(const QStringList &candidates);

    const QStringList &candidates() const { return m_candidates; }
    int current() const { return m_current; } // -1 when none is left
    void select(int index);
    QString shownDirectory() const;
    // The files of the shown directory that each pattern of the media file filter takes, pattern after
    // pattern.
    QStringList filesOfShown() const;
    // "n répertoire(s) trouvé(s)" at first, "n répertoire(s) restant(s)" after an addition.
    QString countText() const;
    QString filesCountText() const; // "n objet(s)", "0 chanson" when no directory is left
    bool canAdd() const { return m_current >= 0; }

    // "A&dditionner": the shown directory becomes a media directory (with the existence test and its
    // messages); it leaves the candidates and the next one (the previous for the last) is shown. A refused
    // directory stays, with a beep. True when added.
    bool addShown();
    // "Additionner &tous": each candidate in turn, once; the refused ones stay.
    int addAll();
    // "Annu&ler": the media directories as they were when the review opened.
    void cancel();
    int added() const { return m_added; }

private:
    QStringList m_candidates;
    QStringList m_savedDirs;
    QString m_savedCurrent;
    int m_current = -1;
    int m_added = 0;
    bool m_afterAdd = false;
};

// The candidates among the directories found: those not configured yet (compared exactly) and, when
// `Media_View_Path` is 1, not album directories.
QStringList scanCandidates(const QStringList &directories);

// The window installs the dialog; it runs modally over the review. Without one the review is cancelled.
using ScanDirsAsker = std::function<void(ScanDirsReview &review)>;
void setScanDirsAsker(ScanDirsAsker asker);
bool askScanDirs(ScanDirsReview &review);

} // namespace au
