// The now-playing list ("En cours"): `GlobList`, the ordered files the player works through, with its
// current entry; `GlobSelect`, the paths of a selection being processed and the last view read back; the
// commands that fill, show, empty and walk the list (end of file, loop, next, previous); the random juke
// box drawn from its saved copy; the sleep timer; and the now-playing file `.enc` that keeps the list and
// the last view between runs. The window runs the juke-box and sleep timers while they are on and calls
// `jukeBoxTick()` and `sleepTick()`.
#pragma once
#include "playback/playercontroller.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

class MediaList;

// ---- The now-playing file ----

// What the file holds. Numbers stand bare, texts in double quotes, values on one line separated by
// commas; lines end with CR LF:
//   count,current / count quoted paths / "-------" / view count / view quoted paths / "ModeListe" /
//   "node","parent node"
struct NowPlayingFile {
    int current = 0;
    QStringList entries;
    QStringList view;
    QString listMode;
    QString node;
    QString parentNode;
};

// The file's lines. A double quote inside a text is written twice, so a path that holds one reads back
// whole; a path that holds a line end cannot stand on one line and is left out (the count follows).
QStringList nowPlayingFileLines(const NowPlayingFile &f);
// Reads the two parts of the file's lines. Entries are trimmed, empty ones skipped, at most `capacity`
// kept; the current entry is lowered to the count kept. A part that cannot be read is left empty and
// its flag false (the now-playing part: count and current entry 0).
void readNowPlayingFileLines(const QStringList &lines, int capacity, NowPlayingFile &out, bool *playingRead = nullptr,
                             bool *viewRead = nullptr);

// ---- The list ----

class NowPlaying : public QObject, public PlayQueue {
    Q_OBJECT
public:
    static constexpr int jukeBoxInterval = 500; // milliseconds

    NowPlaying(PlayerController &player, MediaList &list, QObject *parent = nullptr);
    ~NowPlaying() override;

    // The most entries the list takes (`Media_View_CountMaxi` of the common settings, 3600 by default).
    static int capacity();

    // ---- PlayQueue ----
    int count() const override { return int(m_globList.size()); }
    int current() const override { return m_current; }
    QString entry(int number) const override;
    // "Suivant": nothing without a current entry; else the following entry, wrapping to the first after
    // the last whatever the loop setting; an entry whose file is missing is passed over.
    void next() override;
    void advanceAtEnd() override;
    // "Stop": back to the first entry. Without a current entry the list stays as it is.
    void stopped() override;
    // While the view shows the now-playing list, the line of the current entry is marked (bold, in the
    // colour `FileFM_InProgress_ColorF`); the playback timer moves the mark from the previous entry.
    void markCurrent() override;
    // The marked line (0-based), -1 when none.
    int markedRow() const { return m_markedRow; }

    // "Precedent": the entry before, wrapping from the first to the last. Nothing without a current entry.
    void previous();

    const QStringList &GlobList() const { return m_globList; }
    const QStringList &GlobSelect() const { return m_globSelect; }
    void setCurrent(int number); // kept within 0..count
    // Replaces the list (up to the capacity; false and the message when more were given).
    bool setEntries(const QStringList &paths, int current);

    // The selected lines of the view in list order, markers removed, into `GlobSelect`, up to the capacity
    // (then its message). An empty selection says so and gives false.
    bool collectSelection();

    // ---- Commands ----
    // "&Jouer sélection en cours" (F7).
    void playSelection();
    // "Additionner sélection dans En c&ours" (F8).
    void appendSelection();
    // "Jouer &rapidement le fichier sélectionné (...)" (F6) and a double click on the list. `special`: the
    // double click came with a button and modifier keys sharing a bit.
    void quickPlay(bool special = false);
    // "Forcer la sélection vers &programme externe".
    void forceExternal();
    // The selection becomes the list (`EnrSelectView_GlobList`), or every line of the view (`EnrView_GlobList`).
    bool EnrSelectView_GlobList();
    bool EnrView_GlobList();
    // Starts the list: the hand-over file, the first entry current, then the player.
    void EnrJoueGlobList_FichierTmp(bool ForceProgExt);
    // Every line of the view replaces the list and plays (a node of the selector or a playlist).
    bool replaceFromView();
    // "Afficher E&n cours".
    void AffichePlayListEnCour();
    // `GlobSelect` shown as a selection view.
    void AfficheGlobSelect();
    // "Vi&der l'affichage". `askJukeBox`: the question before emptying the juke box view.
    void ViderAffichage(bool askJukeBox = true);
    // Removes view lines (0-based rows); no line left empties the view as "Vi&der l'affichage" does.
    // The line at the lowest removed position (or the last) is selected. The now-playing view becomes
    // the list: the current entry stays on its file when that file remains; when it was removed, the
    // entry that followed it takes its number (the last entry when it was at the end). The juke-box view
    // is written back to the juke-box file.
    void removeViewRows(QList<int> rows);
    // Files dropped on the now-playing view: appended to the list and the view, up to the capacity (then
    // its message). Returns the number appended.
    int appendDropped(const QStringList &paths);
    // A renamed or moved file: every entry equal to `oldPath` (exactly: /m/a.mp3 and /m/A.mp3 are two
    // files) becomes `newPath`, and the juke-box file likewise.
    void replaceReferences(const QString &oldPath, const QString &newPath);
    // "&Lecture en boucle".
    void toggleLoop();

    // ---- Juke box ----
    QString jukeBoxFile() const;   // "~$$q1q6q.m3u" in the session directory
    QString handOverFile() const;  // "~$$q1q2q.m3u"
    int jukeBoxCount() const { return m_jukeCount; }
    bool jukeBoxRunning() const { return m_jukeTimer; }
    bool jukeBoxFileExists() const;
    void jukeBoxStart();
    // `emptyView`: empty the view when it shows the juke box.
    void jukeBoxStop(bool emptyView = true);
    void jukeBoxShow();
    void jukeBoxTick();
    // Each tick draws one of the lines not drawn yet in this round (a number r in [0, 1) picks among
    // them), so no file comes again before every one has had its turn. A number in [0, 1); the default
    // draws from a seeded generator.
    void setRandomSource(std::function<double()> source) { m_random = std::move(source); }

    // ---- Sleep timer ----
    void sleepProgram();   // "&Programmer..."
    void sleepDisable();   // "Désactivé"
    void sleepTick();
    bool sleepTimerOn() const { return m_sleepTimer; }
    int sleepInterval() const;
    int sleepMinutes() const { return m_sleepMinutes; }
    QString sleepTargetText() const; // "hh:mm:ss", empty when off

    // ---- The now-playing file ----
    static QString filePath(); // the open profile's ".enc"
    // Writes the parts asked for (a part not asked for is copied from the existing file). The previous
    // file goes to ".enc.bak" first when `ConfigEncBak` is on. A failure is reported and leaves the old
    // file as it was.
    bool save(bool playing, bool view);
    // The exit's save, unless `Play_RSM_SaveFileScreen` is off. It writes only what this run has read or
    // shown: the list once load() has read it (or found no file), the view once the window has shown one
    // (setViewShown()). Before the window is shown, a list unchanged since it was read is not written
    // again, so an end during start-up leaves the file as it is.
    bool saveAtExit();
    // Start-up: reads the file. A read error is reported and leaves the list empty (and the file to be
    // kept at exit). With `showView`, the last view the file keeps is shown as a selection and its node of
    // the selector selected again. Returns true when that view was shown with lines.
    bool load(bool showView = true);
    // The window has shown its first view: from now on the exit writes the view too.
    void setViewShown() { m_viewShown = true; }
    // Start-up: the current entry's file loaded into the player without playing, unless the player already
    // holds a file (one of the command line).
    void loadIntoPlayer();

    // The selector's node (text, parent text) for the file, and its restore at start-up.
    std::function<std::pair<QString, QString>()> selectedNode;
    std::function<void(const QString &node, const QString &parent)> selectNode;

Q_SIGNALS:
    void changed(); // count, current entry, juke box or sleep timer changed
    void markChanged(int row); // the marked line of the view (-1: none)

private:
    bool adoptSelection(); // the collected selection becomes the list
    void playEntry(int number, bool message);
    void emptyList();
    void showLines(const QStringList &paths, const QString &mode);
    QString listMode() const;
    void refreshInfoLine();
    void sleepOff();
    double draw();

    PlayerController &m_player;
    MediaList &m_list;
    QStringList m_globList;
    QStringList m_globSelect;
    int m_current = 0;
    int m_markedRow = -1;
    bool m_skipping = false;  // next() runs: a missing entry met by the player moves on here
    bool m_jukeTimer = false;
    int m_jukeCount = 0;
    QSet<int> m_jukeDrawn;    // lines drawn in this round of the juke box
    std::function<double()> m_random;
    bool m_sleepTimer = false;
    int m_sleepMinutes = 0;
    QDateTime m_sleepTarget;
    bool m_listRead = false;  // the file's list is this run's (read, or no file)
    bool m_viewShown = false;
    QStringList m_listAsRead;
    int m_currentAsRead = 0;
};

} // namespace au
