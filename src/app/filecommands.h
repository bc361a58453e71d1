// The run's commands that send the selected files elsewhere or describe the collection: the copy and the
// move of the selected files (and the console's quiet move), the files dropped from the file manager onto
// the media file list, the two exports of the selected lines and the statistics window. Owned by the
// session, which hands it the playlist display; windows open the statistics through an opener.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

class CollectionStatistics;
class MainSession;

// The statistics window, drawn by the main window: shown modal over the controller, which it computes
// once open. Without an opener the command does nothing.
using StatisticsWindowOpener = std::function<void(CollectionStatistics &statistics)>;
void setStatisticsWindowOpener(StatisticsWindowOpener opener);

class FileCommands {
public:
    FileCommands(MainSession &session, std::function<void(const QString &playlist)> showPlaylist);
    ~FileCommands();
    FileCommands(const FileCommands &) = delete;
    FileCommands &operator=(const FileCommands &) = delete;

    // The commands of the run (nullptr when no session made them).
    static FileCommands *instance();

    // "&Copier fichier(s) sélectionné(s)..." and "&Déplacer les fichiers sélectionnés...".
    void copySelected();
    void moveSelected();
    // The console's "SUB PRINCIP.LV.SELECT.DEPLACE": the quiet move into `dir`; the error text, empty
    // when all went well.
    QString moveSelectedTo(const QString &dir);
    // Local files dropped on the media file list, in the order of the drop.
    void dropFiles(const QStringList &paths);
    // "&Statistiques...".
    void showStatistics();

private:
    QStringList selectedUpToMaximum() const;
    void refreshCounts();

    MainSession &m_session;
    std::function<void(const QString &)> m_showPlaylist;
};

} // namespace au
