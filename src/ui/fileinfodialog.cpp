/*
 * Builds the file information dialog over a `FileInfo` state object: a read-only path line, one
 * tab per `InfoPage`, the list of files, and a grid of save and copy commands. Edits in the
 * widgets call `FileInfo` setters directly. `FileInfo` answers with `changed`, which runs
 * `refresh` to copy the whole state back into the widgets while `m_refreshing` is set, so the
 * widget signals this causes are ignored. `FileInfo` can also ask for a field to get the focus,
 * report save progress through a callback, and close the dialog when its list empties.
 * `installFileInfoDialog` registers an asker that runs one modal dialog per request.
 */
#include "ui/fileinfodialog.h"

#include "base/product.h"
#include "base/text.h"
#include "config/id3v2settings.h"
#include "tags/genres.h"
#include "tags/id3v2frames.h"
#include "ui/windowfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace au {

namespace {

// Categories 2 to 7 map to theme icons, each with a style icon as fallback; every other value, 0
// and 1 included, gets the plain file icon.
QIcon categoryIcon(QStyle *style, int category)
{
    switch (category) {
    case 2: return QIcon::fromTheme(QStringLiteral("audio-x-generic"), style->standardIcon(QStyle::SP_MediaVolume));
    case 3: return QIcon::fromTheme(QStringLiteral("video-x-generic"), style->standardIcon(QStyle::SP_MediaPlay));
    case 4: return QIcon::fromTheme(QStringLiteral("media-optical-audio"), style->standardIcon(QStyle::SP_DriveCDIcon));
    case 5: return QIcon::fromTheme(QStringLiteral("image-x-generic"), style->standardIcon(QStyle::SP_FileIcon));
    case 6: return QIcon::fromTheme(QStringLiteral("audio-x-mpegurl"), style->standardIcon(QStyle::SP_FileDialogListView));
    case 7: return QIcon::fromTheme(QStringLiteral("text-x-generic"), style->standardIcon(QStyle::SP_FileDialogDetailedView));
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}

// The fonts of the ID3v2 settings: "USLT" for the lyrics, "OtherFrames" for the frame texts.
QFont settingsFont(const QString &prefix)
{
    // The application font is the base: an empty name or a size of 0 or less keeps its family or
    // size. Bold and italic are always taken from the settings, so a missing key turns them off.
    QFont f = QApplication::font();
    const QString name = CfgID3v2V1_CLS::property(QString(prefix + QStringLiteral("_Font_Name"))).toString();
    if (!name.isEmpty())
        f.setFamily(name);
    const int size = CfgID3v2V1_CLS::property(QString(prefix + QStringLiteral("_Font_Size"))).toInt();
    if (size > 0)
        f.setPointSize(size);
    f.setBold(CfgID3v2V1_CLS::property(QString(prefix + QStringLiteral("_Font_Bold"))).toBool());
    f.setItalic(CfgID3v2V1_CLS::property(QString(prefix + QStringLiteral("_Font_Italic"))).toBool());
    return f;
}

QString firstLocalFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return QString();
    for (const QUrl &u : mime->urls())
        if (u.isLocalFile())
            return u.toLocalFile();
    return QString();
}

// The order matches the `general` array in `refresh`, row by row.
const char *const kGeneralLabels[10] = {"Nom :", "Type :", "Emplacement :", "Ouvert par :", "Description :",
                                        "Taille :", "Créé le :", "Modifié le :", "Dernier accès :", "Lecteur :"};

} // namespace

FileInfoDialog::FileInfoDialog(FileInfo &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_path(new QLineEdit(this)), m_tabs(new QTabWidget(this)),
      m_files(new QListWidget(this))
{
    setObjectName(QStringLiteral("FrmInfoFichiers"));
    // The program's title is added only when the dialog runs standalone.
    setWindowTitle(state.standalone ? QStringLiteral("Info fichier(s) : ") + product::programTitle
                                    : QStringLiteral("Info fichier(s)"));
    m_path->setObjectName(QStringLiteral("NomFichier"));
    m_path->setReadOnly(true);
    m_tabs->setObjectName(QStringLiteral("Pages"));
    m_files->setObjectName(QStringLiteral("ListeFichiers"));
    m_files->setContextMenuPolicy(Qt::CustomContextMenu);

    // Pages are stored and added in `InfoPage` order, so a tab's index equals its page's value;
    // `showPage`, `shownPage` and `refresh` rely on this.
    m_pages[int(InfoPage::General)] = buildGeneral();
    // Each tag page gets its own number of fields: v1 runs through `Comment`, v2 through
    // `EncodedBy`, and Ogg has all of them.
    m_pages[int(InfoPage::TagV1)] = buildTagPage(InfoPage::TagV1, m_v1, InfoField::Comment + 1);
    m_pages[int(InfoPage::TagV2)] = buildTagPage(InfoPage::TagV2, m_v2, InfoField::EncodedBy + 1);
    m_pages[int(InfoPage::TagOgg)] = buildTagPage(InfoPage::TagOgg, m_ogg, InfoField::Count);
    m_pages[int(InfoPage::Header)] = buildHeader();
    m_pages[int(InfoPage::Content)] = buildContent();
    m_pages[int(InfoPage::Lyrics)] = buildLyrics();
    m_pages[int(InfoPage::Picture)] = buildPicture();
    m_pages[int(InfoPage::TagPictures)] = buildTagPictures();
    // Every page is added here; `refresh` hides the ones the current file does not have.
    for (int p = 0; p < int(InfoPage::Count); ++p)
        m_tabs->addTab(m_pages[p], fileInfoPageCaption(InfoPage(p)));

    const struct {
        const char *name;
        const char *caption;
        std::function<void()> run;
    } commands[] = {
        {"EnrV1", "E&nregistrer v1", [this] { m_state.saveV1(); }},
        {"EnrV2", "Enre&gistrer v2", [this] { m_state.saveV2(); }},
        {"EnrV1V2", "&Enregistrer TAG v1 et v2", [this] { m_state.saveBoth(); }},
        {"ReecrireTous", "&Réécrire tous", [this] { m_state.rewriteAll(shownPage()); }},
        {"V1versV2", "TAG v&1 -> v2", [this] { m_state.copyV1ToV2(); }},
        {"V2versV1", "TAG v&2 -> v1", [this] { m_state.copyV2ToV1(); }},
        {"SupprimerV2", "&Supprimer v2", [this] { m_state.deleteV2(); }},
    };
    auto *buttons = new QGridLayout;
    int column = 0;
    for (const auto &c : commands) {
        auto *b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(QLatin1String(c.name));
        // The command is copied into the slot, and the progress text is cleared once the command
        // returns.
        connect(b, &QPushButton::clicked, this, [this, run = c.run] {
            run();
            m_progress->clear();
        });
        // Four buttons per row: button 5 goes to row 1, column 1. The seven commands leave cell
        // (1, 3) free for "Fermer".
        buttons->addWidget(b, column / 4, column % 4);
        ++column;
    }
    auto *close = new QPushButton(QStringLiteral("&Fermer"), this);
    close->setObjectName(QStringLiteral("Fermer"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close, 1, 3);
    // The label is created after the buttons, but their slots read `m_progress` only when clicked.
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("Progression"));

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_tabs, 3);
    middle->addWidget(m_files, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_path);
    layout->addLayout(middle, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(980, 620);
    // Names and tags are shown as they are: a file named like HTML never becomes markup.
    for (QLabel *label : findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);

    // Only a tab change made by the user sets the page wanted for later files; changes made by
    // `refresh` do not.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_refreshing && index >= 0)
            m_wantedPage = InfoPage(index);
    });
    // Rows moved by `refresh` are ignored, and so is choosing the file already current.
    connect(m_files, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing && row >= 0 && row != m_state.current())
            m_state.select(row);
    });
    connect(m_files, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const int row = m_files->indexAt(at).row();
        // A right click below the last item has row -1 and opens no menu.
        if (row < 0)
            return;
        QMenu menu(this);
        QAction *remove = menu.addAction(QStringLiteral("&Effacer le fichier de cette liste"));
        // `exec` returns the chosen action; any other choice or a dismissal does nothing.
        if (menu.exec(m_files->viewport()->mapToGlobal(at)) == remove)
            m_state.removeFromList(row);
    });
    connect(&m_state, &FileInfo::changed, this, &FileInfoDialog::refresh);
    // When the list becomes empty the dialog closes as if accepted.
    connect(&m_state, &FileInfo::emptied, this, &QDialog::accept);
    connect(&m_state, &FileInfo::focusField, this, [this](InfoPage page, int field) {
        showPage(page);
        if (QWidget *w = fieldEditor(page, field)) {
            w->setFocus();
            // Line edits also get their text selected; the genre combo only gets the focus.
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->selectAll();
        }
    });
    // The callback repaints the progress during a save. Events are processed without user input,
    // so the label updates but no click gets in while the save runs.
    m_state.progress = [this](int done, int total) {
        m_progress->setText(QStringLiteral("Enregistrement : ") + QString::number(done) + u'/' + QString::number(total));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The widgets are filled first, then the state's preferred first page is shown.
    refresh();
    showPage(m_state.firstPage());
}

QWidget *FileInfoDialog::buildGeneral()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    for (int i = 0; i < 10; ++i) {
        m_general[size_t(i)] = new QLabel(page);
        m_general[size_t(i)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_general[size_t(i)]->setWordWrap(true);
        form->addRow(QString::fromUtf8(kGeneralLabels[i]), m_general[size_t(i)]);
    }
    // The file kind: a double click shows the file in the file manager (supplements).
    m_kindLabel = m_general[1];
    m_kindLabel->setObjectName(QStringLiteral("TypeFichier"));
    // The filter catches its double click; see `eventFilter`.
    m_kindLabel->installEventFilter(this);
    return page;
}

QWidget *FileInfoDialog::buildTagPage(InfoPage p, TagWidgets &w, int fields)
{
    auto *page = new QWidget(this);
    // The grid gets no parent yet: it is attached to the page's layout further down.
    auto *grid = new QGridLayout;
    const bool v1 = p == InfoPage::TagV1;
    for (int f = 0; f < fields; ++f) {
        w.labels[size_t(f)] = new QLabel(fileInfoFieldLabel(f), page);
        grid->addWidget(w.labels[size_t(f)], f, 0);
        // The v1 genre is a choice from the table, with an empty first item meaning no genre.
        if (v1 && f == InfoField::Genre) {
            w.genreChoice = new QComboBox(page);
            w.genreChoice->addItem(QString());
            w.genreChoice->addItems(genreTable());
            // `currentTextChanged` also fires when `refresh` sets the index, hence the guard.
            connect(w.genreChoice, &QComboBox::currentTextChanged, this, [this, p](const QString &t) {
                if (!m_refreshing)
                    m_state.setField(p, InfoField::Genre, t);
            });
            grid->addWidget(w.genreChoice, f, 1);
            // Column 3 shows the genre's number beside the choice.
            m_v1Genre = new QLabel(page);
            m_v1Genre->setObjectName(QStringLiteral("NumeroGenre"));
            grid->addWidget(m_v1Genre, f, 3);
        } else {
            auto *e = new QLineEdit(page);
            e->setObjectName(QStringLiteral("Champ%1").arg(f));
            // The Ogg comments are shown; the program does not write them.
            e->setReadOnly(p == InfoPage::TagOgg);
            // `textEdited` fires only on user edits, not on `setText`, so this slot needs no
            // refresh guard.
            connect(e, &QLineEdit::textEdited, this, [this, p, f](const QString &t) { m_state.setField(p, f, t); });
            w.edits[size_t(f)] = e;
            grid->addWidget(e, f, 1);
        }
        // Only fields after `Title` get a box that applies the value to the whole list, and the
        // Ogg page gets none.
        if (f > InfoField::Title && p != InfoPage::TagOgg) {
            auto *box = new QCheckBox(page);
            box->setToolTip(QStringLiteral("Champ modifié dans tous les fichiers de la liste"));
            connect(box, &QCheckBox::toggled, this, [this, p, f](bool on) {
                if (!m_refreshing)
                    m_state.setTicked(p, f, on);
            });
            w.boxes[size_t(f)] = box;
            grid->addWidget(box, f, 2);
        }
        // The Disc row is built but always hidden; the loop in `showMore` stops before it, so it
        // never comes back.
        if (f == InfoField::Disc) {
            w.labels[size_t(f)]->hide();
            if (w.edits[size_t(f)])
                w.edits[size_t(f)]->hide();
        }
    }
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    w.fromFileName = new QCheckBox(QStringLiteral("Affiche Tag suivant Nom de fichier"), page);
    connect(w.fromFileName, &QCheckBox::toggled, this, [this, p](bool on) {
        if (!m_refreshing)
            m_state.setFromFileName(p, on);
    });
    top->addWidget(w.fromFileName);
    top->addStretch(1);
    if (p == InfoPage::TagV2) {
        m_v2Version = new QLabel(page);
        m_v2Count = new QLabel(page);
        top->addWidget(m_v2Version);
        top->addWidget(m_v2Count);
    }
    if (p == InfoPage::TagV2) {
        // The lyrics are edited on their own page, reached from the other fields.
        w.lyricsLabel = new QLabel(QStringLiteral("Paroles :"), page);
        w.lyricsButton = new QPushButton(QStringLiteral("Modifier les paroles..."), page);
        w.lyricsButton->setObjectName(QStringLiteral("ModifierParoles"));
        connect(w.lyricsButton, &QPushButton::clicked, this, [this] {
            showPage(InfoPage::Lyrics);
            m_lyrics->setFocus();
        });
        // The lyrics row goes at grid row `InfoField::Count`, below every field row.
        grid->addWidget(w.lyricsLabel, InfoField::Count, 0);
        grid->addWidget(w.lyricsButton, InfoField::Count, 1, Qt::AlignLeft);
    }
    if (fields > InfoField::Composer) {
        w.more = new QPushButton(QStringLiteral("+"), page);
        w.more->setObjectName(QStringLiteral("PlusDeChamps"));
        w.more->setToolTip(QStringLiteral("Plus de champs"));
        w.more->setFixedWidth(32);
        // `w` is one of the dialog's own `TagWidgets` members, so the reference captured here
        // stays valid as long as the dialog does.
        connect(w.more, &QPushButton::clicked, this, [this, &w] { showMore(w, !w.moreShown); });
        top->addWidget(w.more);
    }
    layout->addLayout(top);
    layout->addLayout(grid);
    if (p == InfoPage::TagV2) {
        layout->addWidget(new QLabel(QStringLiteral("Totalité des frames (avant modifications éventuelles) : "), page));
        m_frames = new QTreeWidget(page);
        m_frames->setObjectName(QStringLiteral("ListeFrames"));
        m_frames->setHeaderLabels({QStringLiteral("Octet"), QStringLiteral("Flags"), QStringLiteral("Frame"),
                                   QStringLiteral("Multiple"), QStringLiteral("Type d'encodage du texte"),
                                   QStringLiteral("Valeur principale"), QStringLiteral("Taille")});
        m_frames->setRootIsDecorated(false);
        m_frames->setFont(settingsFont(QStringLiteral("OtherFrames")));
        // Drops are accepted on the viewport, where the mouse events arrive, and handled in
        // `eventFilter`.
        m_frames->setAcceptDrops(true);
        m_frames->viewport()->setAcceptDrops(true);
        m_frames->viewport()->installEventFilter(this);
        // A double click marks or unmarks a frame by its row index.
        connect(m_frames, &QTreeWidget::itemDoubleClicked, this,
                [this](QTreeWidgetItem *item) { m_state.toggleFrameMark(m_frames->indexOfTopLevelItem(item)); });
        // Six frames stay in sight whatever fields are shown above: the window grows instead of the list.
        m_frames->setMinimumHeight(framesHeight(6));
        layout->addWidget(m_frames, 1);
    } else if (p == InfoPage::TagOgg) {
        m_oggExtras = new QTreeWidget(page);
        m_oggExtras->setObjectName(QStringLiteral("AutresCommentaires"));
        m_oggExtras->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Valeur")});
        m_oggExtras->setRootIsDecorated(false);
        layout->addWidget(m_oggExtras, 1);
    } else {
        layout->addStretch(1);
    }
    // Pages open with the extra fields folded away. For v1 `m_frames` does not exist yet, and
    // `showMore` checks for that.
    showMore(w, false);
    return page;
}

void FileInfoDialog::showMore(TagWidgets &w, bool on)
{
    w.moreShown = on;
    // The fields from `Composer` up to, but not including, `Disc` are the ones folded away.
    for (int f = InfoField::Composer; f < InfoField::Disc; ++f) {
        if (w.labels[size_t(f)])
            w.labels[size_t(f)]->setVisible(on);
        if (w.edits[size_t(f)])
            w.edits[size_t(f)]->setVisible(on);
        if (w.boxes[size_t(f)])
            w.boxes[size_t(f)]->setVisible(on);
    }
    if (w.lyricsLabel)
        w.lyricsLabel->setVisible(on);
    if (w.lyricsButton)
        w.lyricsButton->setVisible(on);
    if (w.more)
        w.more->setText(on ? QStringLiteral("-") : QStringLiteral("+"));
    // More fields make the window taller, not the frame list shorter, as far as the screen allows: on a
    // low screen the list keeps what is left, three frames at least, and the window stays inside.
    if (m_frames)
        m_frames->setMinimumHeight(framesHeight(6));
    // Folding does not shrink the window, and a hidden dialog has no geometry to fit yet.
    if (!on || !isVisible())
        return;
    const QScreen *scr = screen();
    // The room is the screen's available height minus the title bar and borders; without a screen
    // there is no limit.
    const int room = scr ? scr->availableGeometry().height() - (frameGeometry().height() - height()) : QWIDGETSIZE_MAX;
    // The layout is activated so that `minimumSizeHint` already counts the rows just shown.
    if (QLayout *l = layout())
        l->activate();
    const int over = minimumSizeHint().height() - room;
    if (m_frames && over > 0) {
        // Suppose a 20-pixel header, a 1-pixel frame and 16-pixel text lines. Six rows then need
        // 20 + 2 + 6 × 20 = 142. If the dialog is 50 pixels over, the list drops to 92, but never
        // below the three-row 82.
        m_frames->setMinimumHeight(std::max(framesHeight(3), m_frames->minimumHeight() - over));
        if (QLayout *l = layout())
            l->activate();
    }
    // The height grows to the size hint but never past the room, and this never makes the window
    // shorter.
    resize(width(), std::min(std::max(height(), sizeHint().height()), room));
    DialogFitter::fit(*this);
}

int FileInfoDialog::framesHeight(int rows) const
{
    // Each row is counted as one text line plus 4 pixels, and the header and both frame borders
    // are added.
    return m_frames->header()->sizeHint().height() + 2 * m_frames->frameWidth()
           + rows * (QFontMetrics(m_frames->font()).height() + 4);
}

QWidget *FileInfoDialog::buildHeader()
{
    // The property tree is the whole page; there is no wrapping widget.
    m_header = new QTreeWidget(this);
    m_header->setObjectName(QStringLiteral("ProprietesMpeg"));
    m_header->setHeaderLabels({QStringLiteral("Propriété"), QStringLiteral("Valeur")});
    m_header->setRootIsDecorated(false);
    return m_header;
}

QWidget *FileInfoDialog::buildContent()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_playlistKind = new QLabel(page);
    m_playlist = new QPlainTextEdit(page);
    m_playlist->setReadOnly(true);
    layout->addWidget(m_playlistKind);
    layout->addWidget(m_playlist, 1);
    return page;
}

QWidget *FileInfoDialog::buildLyrics()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    m_lyricsLanguage = new QLineEdit(page);
    m_lyricsLanguage->setObjectName(QStringLiteral("LangueParole"));
    // Language codes are three letters, so input stops at three characters.
    m_lyricsLanguage->setMaxLength(3);
    m_lyricsLanguage->setFixedWidth(60);
    m_lyricsLanguage->setToolTip(QStringLiteral("Code de langue en 3 lettres (fre, eng...)"));
    connect(m_lyricsLanguage, &QLineEdit::textEdited, this, [this](const QString &t) { m_state.setLyricsLanguage(t); });
    top->addWidget(new QLabel(QStringLiteral("Langue :"), page));
    top->addWidget(m_lyricsLanguage);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("Enregistrées avec « Enregistrer v2 »"), page));
    m_lyrics = new QPlainTextEdit(page);
    m_lyrics->setObjectName(QStringLiteral("Parole"));
    m_lyrics->setFont(settingsFont(QStringLiteral("USLT")));
    // `textChanged` also fires on `setPlainText` from `refresh`, so those changes are skipped.
    connect(m_lyrics, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing)
            return;
        m_state.setLyrics(m_lyrics->toPlainText());
        // The replaced copy is recomputed after each edit, so it shows or hides as the text
        // changes.
        refreshLyricsShown();
    });
    // The lyrics as the list of replacements shows them, when it changes something.
    m_lyricsShownLabel = new QLabel(QStringLiteral("Affichage après remplacements :"), page);
    m_lyricsShown = new QPlainTextEdit(page);
    m_lyricsShown->setObjectName(QStringLiteral("ParoleAffichee"));
    m_lyricsShown->setReadOnly(true);
    m_lyricsShown->setFont(settingsFont(QStringLiteral("USLT")));
    layout->addLayout(top);
    layout->addWidget(m_lyrics, 2);
    layout->addWidget(m_lyricsShownLabel);
    layout->addWidget(m_lyricsShown, 1);
    return page;
}

QWidget *FileInfoDialog::buildPicture()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_pictureFileSize = new QLabel(page);
    m_pictureFile = new QLabel(page);
    m_pictureFile->setAlignment(Qt::AlignCenter);
    m_pictureFile->setMinimumSize(200, 200);
    layout->addWidget(m_pictureFileSize);
    layout->addWidget(m_pictureFile, 1);
    return page;
}

QWidget *FileInfoDialog::buildTagPictures()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    m_pictureType = new QComboBox(page);
    m_pictureType->setObjectName(QStringLiteral("TypeImage"));
    m_pictureType->addItems(id3v2PictureTypes());
    // Setting the index in `refreshTagPictures` also emits this signal, hence the guard.
    connect(m_pictureType, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_refreshing)
            m_state.setPictureType(i);
    });
    m_nextPicture = new QPushButton(QStringLiteral(">"), page);
    m_nextPicture->setObjectName(QStringLiteral("ImageSuivante"));
    m_nextPicture->setFixedWidth(32);
    connect(m_nextPicture, &QPushButton::clicked, this, [this] { m_state.nextPicture(); });
    auto *remove = new QPushButton(QStringLiteral("Effacer"), page);
    remove->setObjectName(QStringLiteral("EffacerImage"));
    connect(remove, &QPushButton::clicked, this, [this] { m_state.removePicture(); });
    auto *exportButton = new QPushButton(QStringLiteral("Exporter l'image..."), page);
    exportButton->setObjectName(QStringLiteral("ExporterImage"));
    connect(exportButton, &QPushButton::clicked, this, [this] { m_state.exportPicture(); });
    top->addWidget(new QLabel(QStringLiteral("Type :"), page));
    top->addWidget(m_pictureType, 1);
    top->addWidget(m_nextPicture);
    top->addWidget(remove);
    top->addWidget(exportButton);
    m_tagPicture = new QLabel(page);
    m_tagPicture->setObjectName(QStringLiteral("ImageTag"));
    m_tagPicture->setAlignment(Qt::AlignCenter);
    m_tagPicture->setMinimumSize(200, 200);
    // Drops on the picture are handled in `eventFilter`, which sends the file to `dropPicture`.
    m_tagPicture->setAcceptDrops(true);
    m_tagPicture->setToolTip(QStringLiteral("Déposez ici une image JPEG pour le TAG"));
    m_tagPicture->installEventFilter(this);
    auto *facts = new QFormLayout;
    m_pictureMime = new QLabel(page);
    m_pictureDescription = new QLabel(page);
    m_pictureSize = new QLabel(page);
    m_pictureModified = new QLabel(page);
    m_pictureModified->setObjectName(QStringLiteral("ImagesModifiees"));
    facts->addRow(QStringLiteral("Type MIME :"), m_pictureMime);
    facts->addRow(QStringLiteral("Description :"), m_pictureDescription);
    facts->addRow(QStringLiteral("Taille :"), m_pictureSize);
    layout->addLayout(top);
    layout->addWidget(m_tagPicture, 1);
    layout->addLayout(facts);
    layout->addWidget(m_pictureModified);
    return page;
}

void FileInfoDialog::showPage(InfoPage page)
{
    // A hidden page is not shown, and the wanted page stays as it was.
    if (!m_state.pageShown(page))
        return;
    m_wantedPage = page;
    m_tabs->setCurrentIndex(int(page));
}

InfoPage FileInfoDialog::shownPage() const { return InfoPage(m_tabs->currentIndex()); }

QWidget *FileInfoDialog::fieldEditor(InfoPage page, int field) const
{
    // Any page other than the two ID3 pages uses the Ogg widgets.
    const TagWidgets &w = page == InfoPage::TagV1 ? m_v1 : page == InfoPage::TagV2 ? m_v2 : m_ogg;
    if (field < 0 || field >= InfoField::Count)
        return nullptr;
    if (page == InfoPage::TagV1 && field == InfoField::Genre)
        return w.genreChoice;
    return w.edits[size_t(field)];
}

QCheckBox *FileInfoDialog::fieldBox(InfoPage page, int field) const
{
    const TagWidgets &w = page == InfoPage::TagV1 ? m_v1 : page == InfoPage::TagV2 ? m_v2 : m_ogg;
    return field >= 0 && field < InfoField::Count ? w.boxes[size_t(field)] : nullptr;
}

QPushButton *FileInfoDialog::button(const QString &objectName) const { return findChild<QPushButton *>(objectName); }

void FileInfoDialog::refreshTagPage(InfoPage p, TagWidgets &w)
{
    const TagPage &page = m_state.page(p);
    for (int f = 0; f < InfoField::Count; ++f) {
        if (QLineEdit *e = w.edits[size_t(f)]) {
            // The text is set only when it differs, so `refresh` does not reset the cursor in a
            // field being edited. Position 0 shows the start of long values.
            if (e->text() != page.fields[size_t(f)]) {
                e->setText(page.fields[size_t(f)]);
                e->setCursorPosition(0);
            }
            if (f == InfoField::Comment)
                e->setToolTip(plainToolTip(page.commentLanguage));
        }
        if (QCheckBox *b = w.boxes[size_t(f)])
            b->setChecked(page.ticked[size_t(f)]);
    }
    if (w.genreChoice) {
        // A genre not found in the table selects the empty first item.
        const int i = w.genreChoice->findText(page.fields[InfoField::Genre], Qt::MatchExactly);
        w.genreChoice->setCurrentIndex(i < 0 ? 0 : i);
    }
    w.fromFileName->setChecked(page.fromFileName);
}

void FileInfoDialog::refreshLyricsShown()
{
    const QString shown = m_state.lyricsText();
    // The shown copy counts as replaced only when it differs from the lyrics followed by the
    // "<FIN>" marker. For lyrics "abc", a text of "abc<FIN>" means no replacement, and the second
    // box is hidden.
    const bool replaced = !shown.isEmpty() && shown != m_state.lyrics() + QStringLiteral("<FIN>");
    // The text is reset only when it changed, so the box keeps its scroll position.
    if (m_lyricsShown->toPlainText() != (replaced ? shown : QString()))
        m_lyricsShown->setPlainText(replaced ? shown : QString());
    m_lyricsShownLabel->setVisible(replaced);
    m_lyricsShown->setVisible(replaced);
}

void FileInfoDialog::refreshTagPictures()
{
    const TagPicture &pic = m_state.picture();
    m_pictureType->setCurrentIndex(m_state.pictureType());
    QPixmap pixmap;
    // The picture is scaled to fit the label but never beyond 400 × 400. With no data or data that
    // does not load, a message replaces it.
    if (!pic.data.isEmpty() && pixmap.loadFromData(pic.data))
        m_tagPicture->setPixmap(pixmap.scaled(m_tagPicture->size().boundedTo(QSize(400, 400)), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
    else
        m_tagPicture->setText(pic.data.isEmpty() ? QStringLiteral("Pas d'image de ce type") : QStringLiteral("Image illisible"));
    m_pictureMime->setText(visibleControls(pic.mime));
    m_pictureDescription->setText(visibleControls(pic.description));
    m_pictureSize->setText(pic.sizeText);
    m_nextPicture->setToolTip(plainToolTip(pic.position));
    m_pictureModified->setText(m_state.picturesModifiedText());
}

void FileInfoDialog::refresh()
{
    // The guard stays set for the whole refresh, so the signals of every widget updated below are
    // ignored.
    m_refreshing = true;
    m_path->setText(visibleControls(m_state.currentPath()));
    // The list of files, rebuilt only when it changed.
    const QStringList &files = m_state.files();
    // The list is compared by full path, stored in `UserRole`. It is rebuilt only when a path or
    // the count differs, which keeps its scroll position.
    bool same = m_files->count() == files.size();
    for (int i = 0; same && i < files.size(); ++i)
        same = m_files->item(i)->data(Qt::UserRole).toString() == files[i];
    if (!same) {
        m_files->clear();
        for (int i = 0; i < files.size(); ++i) {
            auto *item = new QListWidgetItem(categoryIcon(style(), m_state.categoryOf(i)),
                                             visibleControls(files[i].section(u'/', -1)), m_files);
            item->setData(Qt::UserRole, files[i]);
            item->setToolTip(plainToolTip(files[i]));
        }
    }
    m_files->setCurrentRow(m_state.current());

    for (int p = 0; p < int(InfoPage::Count); ++p)
        m_tabs->setTabVisible(p, m_state.pageShown(InfoPage(p)));
    // The page the user chose comes back with the next file that has it (a save over the list shows
    // each file in turn).
    if (m_state.currentPath() != m_shownPath && m_state.firstPage() == InfoPage::TagOgg)
        m_tabs->setCurrentIndex(int(InfoPage::TagOgg)); // an Ogg file opens on its comments
    else if (m_state.pageShown(m_wantedPage))
        m_tabs->setCurrentIndex(int(m_wantedPage));
    // The path is recorded after the tab is chosen, so the Ogg rule applies only on the first
    // refresh for a file.
    m_shownPath = m_state.currentPath();
    const GeneralFacts &g = m_state.general();
    // The order matches `kGeneralLabels`.
    const QString general[10] = {g.name, g.type, g.location, g.program, g.programDescription, g.size, g.created,
                                 g.modified, g.accessed, g.drive};
    for (int i = 0; i < 10; ++i)
        m_general[size_t(i)]->setText(visibleControls(general[i]));
    m_kindLabel->setToolTip(m_state.supplements ? QStringLiteral("Double-cliquez pour montrer le fichier dans le gestionnaire de fichiers")
                                                : QString());

    refreshTagPage(InfoPage::TagV1, m_v1);
    refreshTagPage(InfoPage::TagV2, m_v2);
    refreshTagPage(InfoPage::TagOgg, m_ogg);
    // A genre number of "17" shows as "(17)"; an empty number leaves the label empty.
    m_v1Genre->setText(m_state.v1GenreNumber().isEmpty() ? QString() : u'(' + m_state.v1GenreNumber() + u')');
    m_v2Version->setText(m_state.v2VersionText());
    m_v2Count->setText(QString::number(m_state.v2FrameCount()) + QStringLiteral(" frame(s)"));

    // The frame list is rebuilt on every refresh, and bold and marked rows are styled across all
    // seven columns.
    m_frames->clear();
    QFont bold = m_frames->font();
    bold.setBold(true);
    for (const FrameRow &r : m_state.frameRows()) {
        auto *item = new QTreeWidgetItem(m_frames, {r.position, r.flags, r.frame, r.multiple, r.encoding, r.value, r.size});
        if (r.bold)
            for (int c = 0; c < 7; ++c)
                item->setFont(c, bold);
        if (r.marked)
            for (int c = 0; c < 7; ++c)
                item->setForeground(c, QBrush(Qt::magenta));
    }
    m_oggExtras->clear();
    for (const auto &[name, value] : m_state.oggExtras())
        new QTreeWidgetItem(m_oggExtras, {name, value});
    m_header->clear();
    for (const auto &[name, value] : m_state.headerProperties())
        new QTreeWidgetItem(m_header, {name, value});
    m_header->resizeColumnToContents(0);
    m_playlistKind->setText(m_state.playlistKind());
    m_playlist->setPlainText(m_state.playlistContent());
    if (m_lyrics->toPlainText() != m_state.lyrics())
        m_lyrics->setPlainText(m_state.lyrics());
    m_lyrics->setToolTip(plainToolTip(m_state.lyricsLanguage()));
    if (m_lyricsLanguage->text() != m_state.lyricsLanguageCode())
        m_lyricsLanguage->setText(m_state.lyricsLanguageCode());
    refreshLyricsShown();
    m_pictureFileSize->setText(m_state.pictureFileSize());
    QPixmap pixmap;
    // The file itself is loaded as a picture only when the picture page is shown; otherwise the
    // label is cleared.
    if (m_state.pageShown(InfoPage::Picture) && pixmap.load(m_state.currentPath()))
        m_pictureFile->setPixmap(pixmap.scaled(QSize(420, 360), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_pictureFile->clear();
    refreshTagPictures();

    // `mp3` shows the combined save and enables the v2 commands; `other` enables the v1 save, the
    // combined save and "Réécrire tous".
    const bool mp3 = m_state.saveBothShown();
    const bool other = m_state.saveNoMp3Enabled();
    button(QStringLiteral("EnrV1V2"))->setVisible(mp3);
    button(QStringLiteral("EnrV1V2"))->setEnabled(other);
    button(QStringLiteral("ReecrireTous"))->setEnabled(other);
    button(QStringLiteral("EnrV1"))->setEnabled(other);
    for (const char *name : {"EnrV2", "V1versV2", "V2versV1", "SupprimerV2"})
        button(QLatin1String(name))->setEnabled(mp3);
    m_refreshing = false;
}

bool FileInfoDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed, so the label does nothing else with it.
    if (watched == m_kindLabel && event->type() == QEvent::MouseButtonDblClick) {
        m_state.showInFileManager();
        return true;
    }
    const bool frames = m_frames && watched == m_frames->viewport();
    if (frames || watched == m_tagPicture) {
        // A drag is accepted only when it carries a local file, so anything else shows as refused.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDropEvent *>(event);
            if (!firstLocalFile(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            const QString path = firstLocalFile(e->mimeData());
            e->acceptProposedAction();
            // A drop on the frame list takes tags from the file, and a drop on the picture takes
            // the image.
            if (frames)
                m_state.dropTagFrom(path);
            else
                m_state.dropPicture(path);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
// The window that installed the dialog: a window destroyed late does not take away its successor's.
QWidget *installedBy = nullptr;
} // namespace

void installFileInfoDialog(QWidget *parent)
{
    // Remembered so that only this window's uninstall can remove the asker.
    installedBy = parent;
    QPointer<QWidget> owner(parent);
    setFileInfoAsker([owner](FileInfo &state) {
        // The owner becomes the parent only while it exists and is visible; otherwise the dialog
        // opens as a top-level window.
        FileInfoDialog dialog(state, owner && owner->isVisible() ? owner.data() : nullptr);
        dialog.exec();
    });
}

void uninstallFileInfoDialog(QWidget *parent)
{
    // If window A installs, then window B does, A's later uninstall returns here and B's asker
    // stays.
    if (parent != installedBy)
        return;
    installedBy = nullptr;
    setFileInfoAsker({});
}

} // namespace au
