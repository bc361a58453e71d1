// Joins the main window's media file list to its controller: the list's counts, selection, mode and view
// feed the command rules; the list commands (display modes, views, "Répertoire", "Répertoires"...) act
// on the list; a listing marks the window busy, shows its progress and stops on request.
#pragma once
#include <QObject>
#include <QString>

#include <functional>

namespace au {

class MediaList;
class Princip;

class ListCoordinator : public QObject {
    Q_OBJECT
public:
    ListCoordinator(Princip &princip, MediaList &list, QObject *parent = nullptr);
    ~ListCoordinator() override;

    MediaList &list() { return m_list; }

    // The columns, display mode and widths of the profile just read, before the last list is shown.
    void applyProfileLayout();
    // The end of the start-up restore of the last list, once the last view (if any) is shown: an empty
    // list shows the current media directory ("/0"). `mediaFile`: an audio or video file of the command
    // line, shown and selected, then handed to the command-line player.
    void restoreLastList(const QString &mediaFile);
    void setCommandLinePlayer(std::function<void(const QString &)> play) { m_playCommandLine = std::move(play); }
    // Makes `dir` the current media directory and lists it as "Répertoire" does.
    void showMediaDirectory(const QString &dir);
    void listCurrentDirectory();
    void listAllDirectories();
    // One file as the only line, selected (an audio or video file opened with "&Ouvrir...").
    void showOnly(const QString &path);
    // The files of a node of the hierarchical selector, replacing the lines, as a selection ("/1").
    void showSelection(const QStringList &paths);
    // The lines of a console routine, replacing the list: as a selection ("/1") or in the list mode in
    // force; the first status panel then shows `counter`. The screen memory keeps the new content.
    void showFiles(const QStringList &paths, const QString &counter, bool asSelection);
    // After a change of the column or compact-layout settings: the lines are rebuilt in the new layout.
    void applyListDisplaySettings();
    // Asks a running listing to stop after the line it is adding.
    void cancelListing();
    bool listingRuns() const { return m_listingDepth > 0; }
    // A short message in the fourth status panel (the end of a command that shows nothing else); the
    // panel shows again what it showed before after a few seconds, unless something replaced it meanwhile.
    void notify(const QString &text, int milliseconds = 5000);

Q_SIGNALS:
    // The list was filled by "Répertoire" (`all` false: the current media directory) or "Répertoires"
    // (`all` true): the tree's selection follows, so that it names what the list shows.
    void directoriesListed(bool all);

private:
    void installActions();
    void syncMediaDirectories();
    void selectionChanged();
    // The first panel's count brought up to the lines when lines came or went outside a filling command.
    void followCount();
    void lineClicked();
    void running(bool on);

    Princip &m_princip;
    MediaList &m_list;
    std::function<void(const QString &)> m_playCommandLine;
    int m_listingDepth = 0;
    bool m_cancelRequested = false;
    bool m_countsPending = false;
    QString m_panelBeforeSelector; // the fourth panel while the selector is built
    QString m_progressCounter;     // the first panel as the progress of a listing last set it
};

} // namespace au
