// Bookmarks ("signets") of a video: a small INI file "<name>.chf" with one section "CHAPTERS" of lines
//   n=hh:mm:ss description
// kept in the playlist directory or beside the video, the reading of that section with its report of
// the lines it cannot read, the follow-up of a renamed or moved video, and the controller of the
// bookmark editor ("Editeur de signets").
#pragma once
#include "fileops/references.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace au {

struct Bookmark {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    qint64 position = 0; // hours × 3600 + minutes × 60 + seconds
    QString timeText;    // as read, or as the editor made it
    QString description;
};

// "hh:mm:ss", each part with two digits or more, hours always there.
QString bookmarkTimeText(qint64 seconds);
// Reads "h:m:s" (digits only, minutes and seconds below 60); false when it is not a time.
bool parseBookmarkTime(const QString &text, Bookmark &out);

struct BookmarkRead {
    std::vector<Bookmark> marks;
    QString report;      // the information text: "Aucune erreur notable trouvée." or the "Error Line:" lines
    int firstErrorLine = 0;
};
// The lines of the section "CHAPTERS" (as the INI reader gives them) made into bookmarks: each line whose
// key is a number above 0 and whose value is not empty; a line that cannot be read is reported and dropped.
BookmarkRead parseBookmarkLines(const QStringList &sectionLines);
// The section's lines for a list of bookmarks, numbered from 1 in list order.
QStringList bookmarkSectionLines(const std::vector<Bookmark> &marks);

// ---- Where a video's bookmark file lies ----

// The two places, in the order they are looked at: the playlist directory (when configured), then beside
// the video. Both are the video's name without extension + ".chf".
QStringList bookmarkFileCandidates(const QString &mediaPath);
QStringList existingBookmarkFiles(const QString &mediaPath);
// Only removable disks and local disks (fixed or in memory) are written to.
bool bookmarkDriveWritable(const QString &path);

struct BookmarkLocation {
    QString path;        // the file used, or the one planned; empty when none can be planned
    bool exists = false;
};
BookmarkLocation locateBookmarkFile(const QString &mediaPath);

// The follow-up of a renamed or moved video: each of its bookmark files takes the new name; the one
// beside the video goes with it into its new directory. Nothing when the name would not change.
void followBookmarkFiles(const ReferenceChange &change);

// ---- The editor ----

class BookmarkEditor {
public:
    // What the editor asks of the player it works with.
    struct Player {
        std::function<double()> position;
        std::function<void(double seconds)> seek;
    };

    BookmarkEditor(const QString &mediaPath, Player player);

    QString mediaPath() const { return m_media; }
    // Locates and reads the bookmark file; shows the box when no file can be planned.
    void open();

    // "Signets"
    const std::vector<Bookmark> &marks() const { return m_marks; }
    int selected() const { return m_selected; }
    void select(int row);
    bool descriptionEnabled() const { return m_selected >= 0; }
    QString description() const;
    void setDescription(const QString &text);
    void goTo(int row);          // "&Atteindre" and a double click
    bool addAtPlayerPosition();  // "&Nouveau": false when that time has a bookmark already
    void eraseSelected();        // "&Effacer"
    bool canSave() const;        // "&Enregistrer" enabled
    bool save();                 // "&Enregistrer"
    bool modified() const { return m_modified; }

    // "Infos Signets"
    QString file() const { return m_location.path; }
    bool fileExists() const { return m_location.exists; }
    QStringList existingFiles() const { return existingBookmarkFiles(m_media); }
    void loadFile(const QString &path); // a file chosen in the list
    QString information() const { return m_information; }
    // "&Supprimer": true when the file was deleted (the editor then closes).
    bool deleteFile();

    // The window is about to close: asks to save unsaved changes ("any answer but No saves").
    void closing();

    // The tab titles, captions and texts the window draws.
    static QString windowTitle();

private:
    void read(const QString &path);

    QString m_media;
    Player m_player;
    BookmarkLocation m_location;
    std::vector<Bookmark> m_marks;
    int m_selected = -1;
    bool m_modified = false;
    QString m_information;
};

// One editor at a time. The window installs the opener that shows an editor and tells whether one is
// open; without an opener the command does nothing.
struct BookmarkEditorOpener {
    std::function<bool()> isOpen;
    std::function<void(std::unique_ptr<BookmarkEditor>)> show;
    std::function<void()> close; // closes the open editor as the user would (its question included)
};
void setBookmarkEditorOpener(BookmarkEditorOpener opener);
// "Editeur de si&gnets..." and Ctrl+Alt+I: a second editor is refused with a box; a player that holds no
// video opens none.
void openBookmarkEditor(const QString &mediaPath, bool isVideo, BookmarkEditor::Player player);
// The shut-down: an open editor closes first, asking about its unsaved bookmarks.
void closeBookmarkEditor();

} // namespace au
