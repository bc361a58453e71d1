/*
 * Shows a BookmarkEditor that the window owns, in a non-modal window with two tabs: the bookmarks
 * (time and description) and the bookmark files of the media file with their information. Each
 * user action calls the editor, then rebuilds the affected list with fillMarks() or fillFiles(),
 * or refreshes the enabled states with sync(). `m_filling` silences the list signals that a
 * rebuild fires itself, so they do not feed back into the editor. Closing by any route calls the
 * editor's closing() once, guarded by `m_closing`. `g_current` points to the last window built,
 * and the opener registered by installBookmarkEditor() works through it.
 */
#include "ui/bookmarkeditor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace au {

namespace {

// A weak pointer: it turns null by itself when the window is deleted.
QPointer<BookmarkEditorWindow> g_current;

} // namespace

BookmarkEditorWindow::BookmarkEditorWindow(std::unique_ptr<BookmarkEditor> editor, QWidget *parent)
    : QDialog(parent), m_editor(std::move(editor))
{
    setObjectName(QStringLiteral("FrmSignets"));
    // The title shows only the media file's name, the part after the last '/'.
    setWindowTitle(BookmarkEditor::windowTitle() + QStringLiteral(" - ") + m_editor->mediaPath().section(u'/', -1));
    // The window deletes itself when closed, and the destructor releases `g_current`.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    g_current = this;

    // Every button is recorded in `m_buttons` so that button() can find it later by its caption.
    const auto addButton = [this](const QString &caption, QWidget *owner) {
        auto *b = new QPushButton(caption, owner);
        m_buttons << b;
        return b;
    };

    m_tabs = new QTabWidget(this);
    // "Signets"
    auto *marksPage = new QWidget(m_tabs);
    m_list = new QTreeWidget(marksPage);
    m_list->setObjectName(QStringLiteral("ListeSignets"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Temps"), QStringLiteral("Description")});
    m_list->setColumnWidth(0, 80);
    auto *descriptionLabel = new QLabel(QStringLiteral("Description :"), marksPage);
    m_description = new QLineEdit(marksPage);
    descriptionLabel->setBuddy(m_description);
    QPushButton *goTo = addButton(QStringLiteral("&Atteindre"), marksPage);
    QPushButton *add = addButton(QStringLiteral("&Nouveau"), marksPage);
    QPushButton *erase = addButton(QStringLiteral("&Effacer"), marksPage);
    QPushButton *save = addButton(QStringLiteral("&Enregistrer"), marksPage);
    QPushButton *closeButton = addButton(QStringLiteral("&Fermer"), marksPage);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {goTo, add, erase, save})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(closeButton);
    auto *top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto *marksLayout = new QVBoxLayout(marksPage);
    marksLayout->addLayout(top, 1);
    marksLayout->addWidget(descriptionLabel);
    marksLayout->addWidget(m_description);
    m_tabs->addTab(marksPage, QStringLiteral("Signets"));

    // "Infos Signets"
    auto *infoPage = new QWidget(m_tabs);
    m_files = new QListWidget(infoPage);
    m_info = new QPlainTextEdit(infoPage);
    m_info->setReadOnly(true);
    QPushButton *remove = addButton(QStringLiteral("&Supprimer"), infoPage);
    auto *infoLayout = new QVBoxLayout(infoPage);
    infoLayout->addWidget(new QLabel(QStringLiteral("Fichiers Signets de ce fichier média :"), infoPage));
    infoLayout->addWidget(m_files, 1);
    infoLayout->addWidget(m_info, 1);
    auto *removeRow = new QHBoxLayout;
    removeRow->addStretch(1);
    removeRow->addWidget(remove);
    infoLayout->addLayout(removeRow);
    m_tabs->addTab(infoPage, QStringLiteral("Infos Signets"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    resize(520, 360);

    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_filling)
            return;
        m_editor->select(m_list->indexOfTopLevelItem(m_list->currentItem()));
        sync();
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { m_editor->goTo(m_list->indexOfTopLevelItem(item)); });
    // textEdited fires only on user typing, not on the setText in sync(), so the update does not
    // loop. The row shows the editor's description, which may differ from the typed text.
    connect(m_description, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_editor->setDescription(text);
        if (QTreeWidgetItem *item = m_list->topLevelItem(m_editor->selected()))
            item->setText(1, m_editor->description());
        sync();
    });
    connect(goTo, &QPushButton::clicked, this, [this] { m_editor->goTo(m_editor->selected()); });
    connect(add, &QPushButton::clicked, this, [this] {
        // The list is rebuilt only when the editor actually added a bookmark.
        if (m_editor->addAtPlayerPosition())
            fillMarks();
    });
    connect(erase, &QPushButton::clicked, this, [this] {
        m_editor->eraseSelected();
        fillMarks();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        m_editor->save();
        // The file list is rebuilt after a save so it shows the editor's existing files as they
        // are afterwards.
        fillFiles();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_files, &QListWidget::currentTextChanged, this, [this](const QString &path) {
        // Ignores signals from a rebuild, an emptied list, and a reselection of the file already
        // loaded.
        if (m_filling || path.isEmpty() || path == m_editor->file())
            return;
        m_editor->loadFile(path);
        fillMarks();
        m_info->setPlainText(m_editor->information());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_editor->deleteFile()) {
            m_closing = true; // the file is gone: nothing is left to save
            close();
        }
    });

    fillMarks();
    fillFiles();
}

BookmarkEditorWindow::~BookmarkEditorWindow()
{
    // Clears the pointer only when no newer window has taken it over.
    if (g_current == this)
        g_current = nullptr;
}

BookmarkEditorWindow *BookmarkEditorWindow::current() { return g_current; }

// Matches the exact caption, ampersand included, and returns null if no button has it. sync()
// depends on the three captions it asks for.
QPushButton *BookmarkEditorWindow::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void BookmarkEditorWindow::fillMarks()
{
    m_filling = true;
    m_list->clear();
    for (const Bookmark &b : m_editor->marks())
        new QTreeWidgetItem(m_list, {b.timeText, b.description});
    // selected() may be -1; topLevelItem() then returns null and no row becomes current.
    if (QTreeWidgetItem *item = m_list->topLevelItem(m_editor->selected()))
        m_list->setCurrentItem(item);
    m_filling = false;
    sync();
}

void BookmarkEditorWindow::fillFiles()
{
    m_filling = true;
    m_files->clear();
    m_files->addItems(m_editor->existingFiles());
    const QList<QListWidgetItem *> shown = m_files->findItems(m_editor->file(), Qt::MatchExactly);
    if (!shown.isEmpty())
        m_files->setCurrentItem(shown.first());
    m_info->setPlainText(m_editor->information());
    m_filling = false;
}

void BookmarkEditorWindow::sync()
{
    m_description->setEnabled(m_editor->descriptionEnabled());
    // Setting the same text again would move the cursor to the end while the user types, because
    // sync() also runs from the textEdited handler.
    if (m_description->text() != m_editor->description())
        m_description->setText(m_editor->description());
    const bool any = m_editor->selected() >= 0;
    button(QStringLiteral("&Atteindre"))->setEnabled(any);
    button(QStringLiteral("&Effacer"))->setEnabled(any);
    button(QStringLiteral("&Enregistrer"))->setEnabled(m_editor->canSave());
}

void BookmarkEditorWindow::closeEvent(QCloseEvent *event)
{
    // The flag makes closing() run once, whether closeEvent() or done() comes first.
    if (!m_closing) {
        m_closing = true;
        m_editor->closing();
    }
    // The close is always accepted; closing() cannot stop it.
    event->accept();
}

void BookmarkEditorWindow::done(int result)
{
    // Escape and the window's close button: the same question as "&Fermer".
    if (!m_closing) {
        m_closing = true;
        m_editor->closing();
    }
    QDialog::done(result);
}

void installBookmarkEditor(QWidget *parent)
{
    BookmarkEditorOpener o;
    o.isOpen = [] { return !g_current.isNull(); };
    // Each show builds a new window, parented to the program window while that still exists; raise
    // and activate bring it to the front.
    o.show = [guard = QPointer<QWidget>(parent)](std::unique_ptr<BookmarkEditor> editor) {
        auto *w = new BookmarkEditorWindow(std::move(editor), guard.data());
        w->show();
        w->raise();
        w->activateWindow();
    };
    // Does nothing when no window is open.
    o.close = [] {
        if (g_current)
            g_current->close();
    };
    setBookmarkEditorOpener(std::move(o));
}

void uninstallBookmarkEditor() { setBookmarkEditorOpener({}); }

} // namespace au
