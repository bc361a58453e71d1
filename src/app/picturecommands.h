// The album picture of the main window and the commands on pictures: the picture of the line clicked
// or of the file played, "&Afficher image associée", "Afficher image en c&ours", importing a picture for
// a media file ("Importer une image associée..."), copying the pictures of the selected files
// ("&Copier &image(s) associée(s)...") and the three searches over the list shown that concern pictures
// and ID3v2 frames. The window's picture area draws `shown()` and forwards its double click.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

class ListCoordinator;
class MediaList;
class PlayerController;
class Princip;

// Artist, album and title of a media file as the display mode `mode` reads them (0 the file name, 1 and
// 2 the tags); the unknown-value texts count as empty.
struct PictureNameParts {
    QString artist, album, title;
};
PictureNameParts pictureNameParts(const QString &path, int mode);

class PictureCommands : public QObject {
    Q_OBJECT
public:
    PictureCommands(Princip &princip, MediaList &list, PlayerController &player, ListCoordinator &lists,
                    QObject *parent = nullptr);
    ~PictureCommands() override;

    // What the picture area shows.
    struct Shown {
        bool areaVisible = false;   // `ImgAssociated`
        QString path;               // the picture file (empty: nothing)
        bool isDefault = false;     // the default picture "imgmddef.jpg", shown when nothing was found
        bool panelVisible = false;  // "Fichiers images non trouvés:"
        QStringList tried;          // its five lines
    };
    const Shown &shown() const { return m_shown; }

    // The picture of a media file, looked up with the parts of the list's display mode.
    void showFor(const QString &mediaPath);
    // A click on a line: looked up when the list's first column is the title and the player is free.
    void lineClicked(const QString &mediaPath);
    // The played file's picture (the player's hook), while `ImgAssociated` is on.
    void showPlayed(const QString &mediaPath);
    // The area follows `ImgAssociated` when something else changed it (a profile, the configuration dialog).
    void syncArea();
    // "&Afficher image associée": `ImgAssociated` toggled, the area shown or hidden.
    void toggleAssociated();
    // "Afficher image en c&ours": the picture of the file in the player.
    void showCurrent();
    // A double click on the picture: the file information dialog on it (not on the default picture).
    void pictureDoubleClicked();
    // Opens the file information dialog on one file; installed by the dialog's owner.
    void setInfoOpener(std::function<void(const QString &path)> open) { m_openInfo = std::move(open); }

    // "Importer une image associée..." for `mediaPath`; `mode` -2 ("courant") takes the list's display
    // mode. True when a picture was imported.
    bool importPicture(const QString &mediaPath, int mode = -2);
    // "&Copier &image(s) associée(s)...": the pictures of the selected lines copied into a chosen directory.
    void copySelectedPictures();
    // The searches of "&Autres recherches..." over the lines shown; each replaces the list with what it
    // found (as a selection) or says that it found nothing.
    void searchWithoutPicture();
    void searchTagPictures();
    void searchFrame();
    QString lastFrameName() const { return m_lastFrame; }

Q_SIGNALS:
    void shownChanged();

private:
    void setShown(const QString &path, const QStringList &tried, bool panel);
    void hideArea();
    bool playerFree() const;
    void setStatus(const QString &text);

    Princip &m_princip;
    MediaList &m_list;
    PlayerController &m_player;
    ListCoordinator &m_lists;
    Shown m_shown;
    QString m_importDir; // where the previous import took its picture
    QString m_lastFrame;
    std::function<void(const QString &)> m_openInfo;
};

// The session installs the commands of `pictures`: the menu entries, the list's other searches, the file
// information dialog's picture readers and the FourCC names of the player's state report; removal undoes it.
void installPictureCommands(Princip &princip, PictureCommands &pictures);
void removePictureCommands(Princip &princip);

} // namespace au
