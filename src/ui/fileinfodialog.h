// "Info fichier(s)": a thin view over FileInfo (app/fileinfo.h). The pages in a tabbed area, the files
// on the right, the save buttons below; every edit and click goes to the controller, and the view draws
// the controller's state again each time it changes. installFileInfoDialog() makes openFileInfo() show it.
#pragma once
#include "app/fileinfo.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace au {

class FileInfoDialog : public QDialog {
    Q_OBJECT
public:
    FileInfoDialog(FileInfo &state, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    QListWidget *fileList() const { return m_files; }
    QTreeWidget *frameList() const { return m_frames; }
    // Shows a page by its index in FileInfo's order.
    void showPage(InfoPage page);
    InfoPage shownPage() const;
    // A field's editor on a tag page (a line edit, or the genre choice of the ID3v1 page).
    QWidget *fieldEditor(InfoPage page, int field) const;
    QCheckBox *fieldBox(InfoPage page, int field) const;
    QPushButton *button(const QString &objectName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TagWidgets {
        std::array<QLineEdit *, InfoField::Count> edits{};
        QComboBox *genreChoice = nullptr; // the ID3v1 page
        std::array<QCheckBox *, InfoField::Count> boxes{};
        std::array<QLabel *, InfoField::Count> labels{};
        QCheckBox *fromFileName = nullptr;
        QPushButton *more = nullptr;
        bool moreShown = false;
        QLabel *lyricsLabel = nullptr;        // the ID3v2 page: the lyrics among the other fields
        QPushButton *lyricsButton = nullptr;
    };
    QWidget *buildGeneral();
    QWidget *buildTagPage(InfoPage page, TagWidgets &w, int fields);
    QWidget *buildHeader();
    QWidget *buildContent();
    QWidget *buildLyrics();
    QWidget *buildPicture();
    QWidget *buildTagPictures();
    void refresh();
    void refreshTagPage(InfoPage page, TagWidgets &w);
    void refreshTagPictures();
    void refreshLyricsShown();
    void showMore(TagWidgets &w, bool on);
    // The height of the frame list that shows `rows` frames.
    int framesHeight(int rows) const;

    FileInfo &m_state;
    bool m_refreshing = false;
    InfoPage m_wantedPage = InfoPage::General;
    QString m_shownPath;
    QLineEdit *m_path;
    QTabWidget *m_tabs;
    QListWidget *m_files;
    std::array<QWidget *, int(InfoPage::Count)> m_pages{};
    // General.
    std::array<QLabel *, 10> m_general{};
    QLabel *m_kindLabel = nullptr;
    // Tags.
    TagWidgets m_v1, m_v2, m_ogg;
    QLabel *m_v1Genre = nullptr, *m_v2Version = nullptr, *m_v2Count = nullptr;
    QTreeWidget *m_frames = nullptr;
    QTreeWidget *m_oggExtras = nullptr;
    QTreeWidget *m_header = nullptr;
    QLabel *m_playlistKind = nullptr;
    QPlainTextEdit *m_playlist = nullptr;
    QPlainTextEdit *m_lyrics = nullptr;
    QLineEdit *m_lyricsLanguage = nullptr;
    QLabel *m_lyricsShownLabel = nullptr;
    QPlainTextEdit *m_lyricsShown = nullptr;
    QLabel *m_pictureFile = nullptr, *m_pictureFileSize = nullptr;
    // Pictures of the tag.
    QComboBox *m_pictureType = nullptr;
    QLabel *m_tagPicture = nullptr, *m_pictureMime = nullptr, *m_pictureDescription = nullptr,
           *m_pictureSize = nullptr, *m_pictureModified = nullptr;
    QPushButton *m_nextPicture = nullptr;
    QLabel *m_progress = nullptr;
};

void installFileInfoDialog(QWidget *parent);
// Takes the dialog away when `parent` is the window that installed it.
void uninstallFileInfoDialog(QWidget *parent);

} // namespace au
