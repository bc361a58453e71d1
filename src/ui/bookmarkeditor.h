// The bookmark editor window ("Editeur de signets"): the tab "Signets" (the bookmarks of the video in the
// player, their description, go to, new, erase, save, close) and the tab "Infos Signets" (the video's
// bookmark files, the read report, deletion of the file). One at a time, beside the main window; a thin
// view over `BookmarkEditor` (playback/bookmarks.h). installBookmarkEditor() makes the command open it.
#pragma once
#include "playback/bookmarks.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace au {

class BookmarkEditorWindow : public QDialog {
    Q_OBJECT
public:
    BookmarkEditorWindow(std::unique_ptr<BookmarkEditor> editor, QWidget *parent = nullptr);
    ~BookmarkEditorWindow() override;

    BookmarkEditor &editor() const { return *m_editor; }
    QTabWidget *tabs() const { return m_tabs; }
    QTreeWidget *list() const { return m_list; }
    QLineEdit *descriptionField() const { return m_description; }
    QListWidget *files() const { return m_files; }
    QPlainTextEdit *information() const { return m_info; }
    QPushButton *button(const QString &caption) const;

    // The editor open now (nullptr when none).
    static BookmarkEditorWindow *current();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void fillMarks();
    void fillFiles();
    void sync();

    std::unique_ptr<BookmarkEditor> m_editor;
    QTabWidget *m_tabs;
    QTreeWidget *m_list;
    QLineEdit *m_description;
    QListWidget *m_files;
    QPlainTextEdit *m_info;
    QList<QPushButton *> m_buttons;
    bool m_filling = false;
    bool m_closing = false;
};

void installBookmarkEditor(QWidget *parent);
void uninstallBookmarkEditor();

} // namespace au
