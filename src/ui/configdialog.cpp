/*
 * Implements the modal configuration dialog: a page tree beside a scrolled stack of pages, the
 * profile form dialog, and the hook that lets the core open the dialog. Each setting control is
 * keyed by its setting name and kept in m_checks, m_lines or m_paths. User edits reach the
 * ConfigController through changed() or a direct setter; the controller may refuse an edit, after
 * which captions and enabled states are refreshed. Construction follows a fixed order: build the
 * pages, fill them from the controller with m_filling set so nothing writes back, build the tree
 * from the controller's page list, then show the initial page. Some text boxes commit only when
 * they lose focus (eventFilter) or on OK. Cancel, the close button and Escape all end in
 * cancelClicked.
 */
#include "ui/configdialog.h"

#include "app/configcommand.h"
#include "config/configuration.h"
#include "config/profiles.h"
#include "library/mediadirs.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "ui/mediadirlist.h"
#include "ui/presentationpages.h"
#include "ui/programchooser.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace au {

namespace {

// Separator between the levels of a page path. newPage, buildPages and buildTree all build paths
// with it, and a page is shown only when its path matches a tree item's path exactly.
const QChar kSep = u'\\';

// "Largeur maxi des colonnes": reports which button was pressed with which modifier keys.
class MaxWidthButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Gets the pressed mouse button and modifiers. The controller's maxWidthResetClick decides
    // from them which kind of click it was.
    std::function<void(Qt::MouseButtons, Qt::KeyboardModifiers)> onClick;

protected:
    // Every press is recorded, but only left presses reach QPushButton. A right or middle press
    // therefore never depresses the button or emits clicked.
    void mousePressEvent(QMouseEvent *e) override
    {
        m_button = e->button();
        m_modifiers = e->modifiers();
        if (e->button() == Qt::LeftButton)
            QPushButton::mousePressEvent(e);
    }
    // A left release goes to QPushButton, which emits clicked (connected to leftClicked). Any
    // other release is reported directly, but only if it ends inside the enabled button.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton) {
            QPushButton::mouseReleaseEvent(e);
            return;
        }
        if (rect().contains(e->position().toPoint()) && isEnabled() && onClick)
            onClick(m_button, m_modifiers);
    }
    void nextCheckState() override {}

public:
    // A keyboard activation emits clicked with no recorded press, so NoButton is reported as a
    // left click. The state is then cleared so the next keyboard click does not reuse stale
    // modifiers.
    void leftClicked()
    {
        if (onClick)
            onClick(m_button == Qt::NoButton ? Qt::LeftButton : m_button, m_modifiers);
        m_button = Qt::NoButton;
        m_modifiers = Qt::NoModifier;
    }

private:
    Qt::MouseButton m_button = Qt::NoButton;
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
};

// A label that reports a double click.
class DoubleClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onDoubleClick;

protected:
    // The event itself is ignored. Only the callback, when set, is run.
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (onDoubleClick)
            onDoubleClick();
    }
};

// A QTreeWidget set up as a flat list: no root decoration, and uniform row heights for quick
// layout.
QTreeWidget *listView(QWidget *parent, const QStringList &headers)
{
    auto *t = new QTreeWidget(parent);
    t->setRootIsDecorated(false);
    t->setHeaderLabels(headers);
    t->setUniformRowHeights(true);
    return t;
}

// The setting key goes in UserRole so the itemChanged handlers and fill() can map a row back to
// its setting. The row starts unchecked until fill() sets it from the controller.
QTreeWidgetItem *checkRow(QTreeWidget *t, const QString &text, const QString &key)
{
    auto *item = new QTreeWidgetItem(t, {text});
    item->setData(0, Qt::UserRole, key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

} // namespace

// ---- Construction ----

ConfigDialog::ConfigDialog(ConfigController &controller, QWidget *parent) : QDialog(parent), m_c(controller)
{
    setObjectName(QStringLiteral("ConfigDialog"));
    setWindowTitle(QStringLiteral("Configuration"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("pageTree"));
    m_tree->setHeaderHidden(true);
    // The later split sizing takes max(210, this minimum), so the tree actually opens 230 pixels
    // wide.
    m_tree->setMinimumWidth(230);
    // The pages scroll when a larger general font makes them taller or wider than the room they have:
    // the dialog keeps its size and stays on the screen.
    auto *scroll = new QScrollArea(split);
    scroll->setObjectName(QStringLiteral("pageArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_stack = new QStackedWidget(scroll);
    scroll->setWidget(m_stack);
    split->addWidget(m_tree);
    split->addWidget(scroll);
    split->setStretchFactor(1, 1);
    // Provisional sizes only. They are replaced once the pages exist and the stack's size hint is
    // known.
    split->setSizes({210, 620});
    layout->addWidget(split, 1);
    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("O&K"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    // With neither button auto-default, pressing Enter in a field does not press OK or cancel.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ConfigDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ConfigDialog::cancelClicked);

    // Shown for tree items that have no built page, such as branch nodes, and when the initial
    // page cannot be found.
    m_noPage = new QLabel(ConfigController::noPageText(), m_stack);
    static_cast<QLabel *>(m_noPage)->setWordWrap(true);
    static_cast<QLabel *>(m_noPage)->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_noPage);

    // Filling, the tree, the page of the last confirmation, in the order of the opening.
    buildPages();
    // Every control must exist before fill() walks the control maps. The tree comes afterwards
    // because showPage searches it.
    fill();
    buildTree();
    // showPage fails for an empty path and for a path that has no tree item.
    if (!showPage(m_c.initialPage()))
        m_stack->setCurrentWidget(m_noPage);
    // Connected after the initial showPage. Any tree item whose path has no entry in m_pages shows
    // the placeholder label.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        m_stack->setCurrentWidget(item ? m_pages.value(item->data(0, Qt::UserRole).toString(), m_noPage) : m_noPage);
    });
    // Wide and tall enough for the largest page when the screen has the room (keepOnScreen caps it).
    const QSize pages = m_stack->sizeHint();
    const int treeWidth = std::max(210, m_tree->minimumWidth());
    split->setSizes({treeWidth, pages.width()});
    const QMargins m = layout->contentsMargins();
    resize(std::max(900, treeWidth + split->handleWidth() + pages.width() + m.left() + m.right() + 8),
           std::max(600, pages.height() + m_ok->sizeHint().height() + layout->spacing() + m.top() + m.bottom() + 8));
}

void ConfigDialog::showEvent(QShowEvent *event)
{
    // Placed after the base call so the dialog is already shown and has a screen.
    QDialog::showEvent(event);
    // Centred on the screen, whatever the main window's place; placed again once the window manager has
    // put its frame around it.
    keepOnScreen();
    // The second pass runs once control returns to the event loop, when the window manager's frame
    // is usually known and frameGeometry includes it.
    QTimer::singleShot(0, this, [this] { keepOnScreen(); });
}

void ConfigDialog::keepOnScreen()
{
    // No larger than the screen's free area, frame included, and wholly on it.
    const QScreen *s = screen();
    // Before the widget is on a screen there is nothing to measure against, so the geometry is
    // left as it is.
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // Width and height of the decoration: frame size minus client size. The client size is capped
    // at the free area minus this, but never below minimumSize.
    const QSize frame = frameGeometry().size() - size();
    resize(size().boundedTo(area.size() - frame).expandedTo(minimumSize()));
    QRect outer = frameGeometry();
    // Centred first, then clamped. On a 1920×1040 area at (0,0), a 966×700 frame centres at left
    // 477, top 170, which both lie within [0, 1920−966] and [0, 1040−700]. A frame still larger
    // than the area because of minimumSize gets its top-left pinned to the area's.
    outer.moveCenter(area.center());
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    move(outer.topLeft());
}

QWidget *ConfigDialog::newPage(const QString &path, QVBoxLayout **layout)
{
    auto *page = new QWidget(m_stack);
    page->setObjectName(path);
    auto *l = new QVBoxLayout(page);
    // The bold title is the last path segment: "Accès aux fichiers\Autres fichiers" shows "Autres
    // fichiers".
    auto *title = new QLabel(QStringLiteral("<b>") + path.section(kSep, -1) + QStringLiteral("</b>"), page);
    l->addWidget(title);
    m_stack->addWidget(page);
    // Registered under the full path. That path must equal the one buildTree makes from the
    // controller's page nodes, or the page can never be reached from the tree.
    m_pages.insert(path, page);
    *layout = l;
    return page;
}

QCheckBox *ConfigDialog::check(QWidget *parent, const QString &text, const QString &key)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(key);
    // Registering the box under its key lets fill() set it and changed() put it back when the
    // controller refuses a value.
    m_checks.insert(key, box);
    bind(box, key);
    // fill() blocks the box's signals while setting it, so only user toggles reach changed.
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) { changed(key, on); });
    return box;
}

QLineEdit *ConfigDialog::line(QWidget *parent, const QString &key)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(key);
    m_lines.insert(key, edit);
    bind(edit, key);
    // textEdited fires on user typing and not on setText, so fill() and the normalising focus-out
    // code do not loop back into changed.
    connect(edit, &QLineEdit::textEdited, this, [this, key](const QString &t) { changed(key, t); });
    return edit;
}

PathChooser *ConfigDialog::path(QWidget *parent, int kind, const QString &key)
{
    auto *p = new PathChooser(PathChooser::Kind(kind), parent);
    p->setObjectName(key);
    m_paths.insert(key, p);
    bind(p, key);
    // fill() sets path text without a signal blocker; the m_filling test in changed() keeps any
    // resulting edit from reaching the controller.
    connect(p, &PathChooser::edited, this, [this, key](const QString &t) { changed(key, t); });
    return p;
}

void ConfigDialog::changed(const QString &key, const QVariant &value)
{
    // Fill-time signals must not write the values just read back into the controller.
    if (m_filling)
        return;
    m_c.setValue(key, value);
    // A value the controller did not take (a right refused, a control disabled) shows as it is.
    if (QCheckBox *b = m_checks.value(key); b && b->isChecked() != m_c.flag(key)) {
        const QSignalBlocker block(b);
        b->setChecked(m_c.flag(key));
    }
    // One setting can change other captions and which controls are enabled, so both are recomputed
    // after every accepted or refused edit.
    refreshCaptions();
    refreshEnabled();
}

void ConfigDialog::buildPages()
{
    buildStartPage();
    buildMediaFilesPage();
    buildOtherFilesPage();
    buildAlbumPage();
    m_presentation = createPresentationPages(m_stack);
    for (PresentationPage *p : m_presentation) {
        // The presentation page titled "Polices" is filed under Tag, the others under
        // Présentation. The path again has to match the controller's tree.
        const QString path = (p->title() == u"Polices" ? QStringLiteral("Tag\\") : QStringLiteral("Présentation\\")) + p->title();
        p->setObjectName(path);
        m_stack->addWidget(p);
        m_pages.insert(path, p);
        bind(p, QStringLiteral("Presentation"));
    }
    buildProgramsPage();
    buildSecurityPage();
    buildGeneralListPage();
    buildTagColumnsPage();
    buildSelectorPage();
    // This page is built only when the controller lists it. Otherwise m_profiles and
    // m_profileDelete are never created, which is why fillProfiles and refreshEnabled test them.
    if (m_c.pagePaths().contains(QStringLiteral("Profils de configuration")))
        buildProfilesPage();
    buildVariablesPage();
    buildUpdatePage();
    buildMessagesPage();
    buildId3v1Page();
    buildId3v2Page();
    buildFramesPage();
}

void ConfigDialog::buildStartPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Démarrage"), &l);
    l->addWidget(check(p, QStringLiteral("Recherche et configuration automatique de tous les répertoires multimédias "
                                         "(déconseillé car très lent suivant vos volumes)"),
                       QStringLiteral("Start_User_SearchPathFMAuto")));
    l->addWidget(check(p, QStringLiteral("Ouverture de la boîte 'Astuce du jour'"), QStringLiteral("Start_User_TipOfDay")));
    l->addStretch();
}

void ConfigDialog::buildMediaFilesPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(ConfigController::mediaFilesPage(), &l);
    m_dirs = new MediaDirListWidget(p);
    // The media directory list works from the controller's directory set and is refilled by fill()
    // through setStartDirectory and redraw.
    m_dirs->usePicker(m_c.mediaDirs());
    bind(m_dirs, QStringLiteral("MediaDirs"));
    l->addWidget(m_dirs, 1);
    auto *form = new QFormLayout;
    m_filter = line(p, QStringLiteral("Media_File_Filter"));
    // The filter and separator commit on focus loss, so eventFilter has to see their FocusOut
    // events.
    m_filter->installEventFilter(this);
    form->addRow(QStringLiteral("Filtres de sélection :"), m_filter);
    m_separator = line(p, QStringLiteral("Media_File_SepField"));
    m_separator->installEventFilter(this);
    form->addRow(QStringLiteral("Séparateur de champs :"), m_separator);
    // Filled by refreshCaptions from the controller's example text for the current separator.
    m_example = new QLabel(p);
    m_example->setObjectName(QStringLiteral("separatorExample"));
    form->addRow(QStringLiteral("Exemple :"), m_example);
    l->addLayout(form);
}

void ConfigDialog::buildOtherFilesPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Accès aux fichiers\\Autres fichiers"), &l);
    auto *images = new QGroupBox(QStringLiteral("Fichiers image :"), p);
    auto *fi = new QFormLayout(images);
    fi->addRow(QStringLiteral("Chemin d'accès :"), path(images, int(PathChooser::Kind::Folder), QStringLiteral("Img_Path")));
    auto *filterRow = new QHBoxLayout;
    m_imageFilter = new QComboBox(images);
    m_imageFilter->setObjectName(QStringLiteral("Img_Filter"));
    m_imageFilter->addItems(ConfigController::imageFilterEntries());
    bind(m_imageFilter, QStringLiteral("Img_Filter"));
    // The index goes straight to the controller, bypassing changed(), so no caption or enabled
    // refresh follows. The m_filling test repeats the blocking that fill() already applies.
    connect(m_imageFilter, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_filling)
            m_c.setImageFilterIndex(i);
    });
    filterRow->addWidget(m_imageFilter);
    filterRow->addWidget(new QLabel(QStringLiteral("(JPEG conseillé !)"), images));
    fi->addRow(QStringLiteral("Filtre de sélection :"), filterRow);
    fi->addRow(check(images, QStringLiteral("Affiche 'folder.jpg' d'un répertoire quelconque"),
                     QStringLiteral("RepFM_ImgFolder_Affiche")));
    l->addWidget(images);
    auto *playlists = new QGroupBox(QStringLiteral("Fichiers playlist :"), p);
    auto *fp = new QFormLayout(playlists);
    fp->addRow(QStringLiteral("Chemin d'accès :"), path(playlists, int(PathChooser::Kind::Folder), QStringLiteral("Playlist_Path")));
    l->addWidget(playlists);
    auto *cd = new QGroupBox(QStringLiteral("Fichier de données CD Audio :"), p);
    auto *fc = new QFormLayout(cd);
    PathChooser *cdPath = path(cd, int(PathChooser::Kind::DataFile), QStringLiteral("MediaFile_CDA_DataBase"));
    cdPath->setFileChoice(QStringLiteral("cdPlayer.ini"), QStringLiteral("Données (*.ini)"));
    fc->addRow(QStringLiteral("Chemin d'accès :"), cdPath);
    l->addWidget(cd);
    l->addStretch();
}

void ConfigDialog::buildAlbumPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Accès aux fichiers\\Répertoire-Album"), &l);
    // Created without text. refreshCaptions sets its caption from albumCaption.
    m_albumBox = check(p, QString(), QStringLiteral("Media_View_Path"));
    l->addWidget(m_albumBox);
    auto *form = new QFormLayout;
    QLineEdit *ext = line(p, QStringLiteral("RepAlbum_Ext"));
    auto *extRow = new QHBoxLayout;
    extRow->addWidget(ext);
    auto *dflt = new QPushButton(QStringLiteral("Par défaut"), p);
    dflt->setObjectName(QStringLiteral("AlbumDefault"));
    bind(dflt, QStringLiteral("AlbumDefault"));
    // The controller resets the extension. The field then shows the new value with its signals
    // blocked, and the album caption is recomputed.
    connect(dflt, &QPushButton::clicked, this, [this] {
        m_c.albumDefaultExtension();
        const QSignalBlocker block(m_lines.value(QStringLiteral("RepAlbum_Ext")));
        m_lines.value(QStringLiteral("RepAlbum_Ext"))->setText(m_c.text(QStringLiteral("RepAlbum_Ext")));
        refreshCaptions();
    });
    extRow->addWidget(dflt);
    form->addRow(QStringLiteral("Extension de répertoire :"), extRow);
    form->addRow(QStringLiteral("Nombre min. de fichiers :"), line(p, QStringLiteral("RepAlbum_NbMinObjets")));
    form->addRow(check(p, QStringLiteral("Copie l'image associée"), QStringLiteral("RepAlbum_ImgFolder_CopyInPath")));
    l->addLayout(form);
    l->addStretch();
}

void ConfigDialog::buildProgramsPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Programmes annexes"), &l);
    auto *form = new QFormLayout;
    const int program = int(PathChooser::Kind::Program);
    form->addRow(QStringLiteral("Editeur de playlist :"), path(p, program, QStringLiteral("ProgExtern_Playlist_Edit")));
    form->addRow(QStringLiteral("Edit texte ASCII :"), path(p, program, QStringLiteral("ProgExtern_TXT_ASCII")));
    auto *playerRow = new QHBoxLayout;
    // The unlabelled checkbox sits in front of the player path on the same row.
    playerRow->addWidget(check(p, QString(), QStringLiteral("ConfigPlayerUtilise")));
    playerRow->addWidget(path(p, program, QStringLiteral("Prog_Player")), 1);
    auto *playerLabel = new QLabel(QStringLiteral("Lecteur média :"), p);
    // The label is keyed like the path control so refreshEnabled enables or disables them
    // together.
    bind(playerLabel, QStringLiteral("Prog_Player"));
    form->addRow(playerLabel, playerRow);
    form->addRow(QStringLiteral("Internet Explorer :"), path(p, program, QStringLiteral("ProgExtern_IE")));
    l->addLayout(form);
    l->addStretch();
}

void ConfigDialog::buildSecurityPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Sécurité"), &l);
    l->addWidget(check(p, QStringLiteral("Autoriser la modification de la configuration"), QStringLiteral("SafeConfig")));
    m_rights = listView(p, {QStringLiteral("Sécurité / Autorisation")});
    m_rights->setObjectName(QStringLiteral("rights"));
    for (const ConfigCheckRow &r : ConfigController::authorisations())
        checkRow(m_rights, r.text, r.setting);
    bind(m_rights, QStringLiteral("SafeFileFM"));
    // Authorisation rows go through setAuthorisation instead of changed(). A refused change is put
    // back under a blocker so the correction does not fire itemChanged again. No caption or
    // enabled refresh follows.
    connect(m_rights, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_filling)
            return;
        const QString key = item->data(0, Qt::UserRole).toString();
        const bool on = item->checkState(0) == Qt::Checked;
        m_c.setAuthorisation(key, on);
        if (m_c.flag(key) != on) {
            const QSignalBlocker block(m_rights);
            item->setCheckState(0, m_c.flag(key) ? Qt::Checked : Qt::Unchecked);
        }
    });
    l->addWidget(m_rights, 1);
    auto *child = new QGroupBox(QStringLiteral("Sécurité enfants - ne pas afficher les fichiers :"), p);
    m_childFrame = child;
    auto *cl = new QVBoxLayout(child);
    cl->addWidget(check(child, QStringLiteral("Sécurité enfants - ne pas afficher les fichiers dont le nom :"),
                        QStringLiteral("SafeChild_Activated")));
    auto *row = new QHBoxLayout;
    m_childStarts = new QRadioButton(QStringLiteral("Commençe par"), child);
    m_childEnds = new QRadioButton(QStringLiteral("Se termine par"), child);
    bind(m_childStarts, QStringLiteral("SafeChild_Pos"));
    bind(m_childEnds, QStringLiteral("SafeChild_Pos"));
    // The two radios share the group box and are auto-exclusive, so every switch toggles
    // m_childStarts: on gives 1, off gives 2. One handler therefore covers both.
    connect(m_childStarts, &QRadioButton::toggled, this, [this](bool on) { changed(QStringLiteral("SafeChild_Pos"), on ? 1 : 2); });
    m_childText = new QLineEdit(child);
    m_childText->setObjectName(QStringLiteral("SafeChild_Text"));
    // This box has no edit handler. Its text reaches the controller only on focus loss and in
    // okClicked.
    m_childText->installEventFilter(this);
    bind(m_childText, QStringLiteral("SafeChild_Text"));
    row->addWidget(m_childStarts);
    row->addWidget(m_childEnds);
    row->addWidget(m_childText, 1);
    cl->addLayout(row);
    l->addWidget(child);
}

void ConfigDialog::buildGeneralListPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Affichage\\Liste des fichiers média\\Généralité"), &l);
    l->addWidget(check(p, QStringLiteral("Affiche image associée au fichier média"), QStringLiteral("ImgAssociated")));
    l->addWidget(check(p, QStringLiteral("Affiche uniquement les fichiers média correspondant aux filtres de sélection"),
                       QStringLiteral("Media_File_ShowFilterOnly")));
    auto *cols = new QGroupBox(QStringLiteral("Colonnes"), p);
    auto *cl = new QVBoxLayout(cols);
    cl->addWidget(check(cols, QStringLiteral("Colonne Extention du fichier"), QStringLiteral("LV_ColExtFile_Visible")));
    cl->addWidget(check(cols, QStringLiteral("Colonne Taille"), QStringLiteral("LV_ColTaille_Visible")));
    cl->addWidget(check(cols, QStringLiteral("Colonne Date de création"), QStringLiteral("Fichier_DateCreated")));
    cl->addWidget(check(cols, QStringLiteral("Colonne Date de modification"), QStringLiteral("Fichier_DateModified")));
    cl->addWidget(check(cols, QStringLiteral("Colonne réduite"), QStringLiteral("LV_ColsReduit")));
    auto *widths = new QHBoxLayout;
    widths->addWidget(check(cols, QStringLiteral("Largeur auto"), QStringLiteral("LV_Col_AutoWidht")));
    auto *max = new MaxWidthButton(QStringLiteral("Largeur maxi des colonnes"), cols);
    max->setObjectName(QStringLiteral("MaxWidths"));
    bind(max, QStringLiteral("MaxWidths"));
    // The controller decides from the button and modifiers what the click does. The variables list
    // is rebuilt afterwards.
    max->onClick = [this](Qt::MouseButtons b, Qt::KeyboardModifiers m) {
        m_c.maxWidthsClicked(ConfigController::maxWidthResetClick(b, m));
        fillVariables();
    };
    // Left clicks come through QPushButton's clicked signal. Other buttons are reported from
    // mouseReleaseEvent.
    connect(max, &QPushButton::clicked, max, &MaxWidthButton::leftClicked);
    widths->addWidget(max);
    widths->addStretch();
    cl->addLayout(widths);
    l->addWidget(cols);
    auto *ext = new QGroupBox(QStringLiteral("Fenêtre externe"), p);
    auto *el = new QGridLayout(ext);
    el->addWidget(check(ext, QStringLiteral("Fenêtre externe"), QStringLiteral("FrmMedia_Enabled")), 0, 0);
    el->addWidget(check(ext, QStringLiteral("Mutil-fenêtrage"), QStringLiteral("FrmMedia_Multiple_Enabled")), 1, 0);
    auto *countLabel = new QLabel(QStringLiteral("Nombre maxi :"), ext);
    bind(countLabel, QStringLiteral("FrmMedia_Multiple_Count"));
    m_windowCount = new QLineEdit(ext);
    m_windowCount->setObjectName(QStringLiteral("FrmMedia_Multiple_Count"));
    m_windowCount->setMaximumWidth(60);
    // The count is committed on focus loss and shown back as the integer the controller returns.
    m_windowCount->installEventFilter(this);
    bind(m_windowCount, QStringLiteral("FrmMedia_Multiple_Count"));
    el->addWidget(countLabel, 1, 1);
    el->addWidget(m_windowCount, 1, 2);
    el->addWidget(check(ext, QStringLiteral("Redim auto pour vidéo"), QStringLiteral("FrmMedia_RedimAuto")), 2, 0);
    el->addWidget(check(ext, QStringLiteral("Lecture/Pause auto"), QStringLiteral("FenVideo_ForceLecturePause")), 3, 0);
    l->addWidget(ext);
    l->addStretch();
}

void ConfigDialog::buildTagColumnsPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Affichage\\Liste des fichiers média\\Colonne Tag"), &l);
    m_tagMode = new QCheckBox(QStringLiteral("Mode Tag"), p);
    m_tagMode->setObjectName(QStringLiteral("TagMode"));
    m_tagMode->setObjectName(QStringLiteral("TagMode"));
    bind(m_tagMode, QStringLiteral("Media_View_File"));
    // The mode stores the current tag version when on and 0 when off. fill() reads any nonzero
    // mode as on.
    connect(m_tagMode, &QCheckBox::toggled, this, [this](bool on) {
        changed(QStringLiteral("Media_View_File"), on ? m_c.value(QStringLiteral("TagVersion")).toInt() : 0);
    });
    l->addWidget(m_tagMode);
    auto *frame = new QGroupBox(QStringLiteral("Mode TAG :"), p);
    bind(frame, QStringLiteral("TagVersion"));
    auto *fl = new QHBoxLayout(frame);
    m_tagV1 = new QRadioButton(QStringLiteral("Version 1"), frame);
    m_tagV2 = new QRadioButton(QStringLiteral("Version 2"), frame);
    fl->addWidget(m_tagV1);
    fl->addWidget(m_tagV2);
    // The same exclusive-pair rule as the child-safety radios: m_tagV2 on gives 2, off (V1 chosen)
    // gives 1.
    connect(m_tagV2, &QRadioButton::toggled, this, [this](bool on) { changed(QStringLiteral("TagVersion"), on ? 2 : 1); });
    l->addWidget(frame);
    for (const auto &[text, key] : {std::pair{"Colonne Genre", "LV_ColGenre_Visible"}, {"Colonne Année", "LV_ColYear_Visible"},
                                    {"Colonne Piste", "LV_ColPiste_Visible"}, {"Colonne Commentaire", "LV_ColComment_Visible"}})
        l->addWidget(check(p, QString::fromUtf8(text), QString::fromLatin1(key)));
    m_reducedLabel = new QLabel(QStringLiteral("(Mode Colonne réduite)"), p);
    l->addWidget(m_reducedLabel);
    l->addStretch();
}

void ConfigDialog::buildSelectorPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Affichage\\Sélecteur hiérarchique"), &l);
    l->addWidget(check(p, QStringLiteral("Affiche l'index alphabétique des artistes"), QStringLiteral("TV_FM_FirstTrie_Artist")));
    l->addWidget(check(p, QStringLiteral("Affiche l'index alphabétique des albums"), QStringLiteral("TV_FM_FirstTrie_Album")));
    auto *save = new QGroupBox(QStringLiteral("Sauvegarde :"), p);
    auto *sl = new QVBoxLayout(save);
    m_saveRows = listView(save, {QStringLiteral("Description")});
    m_saveRows->setObjectName(QStringLiteral("savedBranches"));
    checkRow(m_saveRows, QStringLiteral("Artiste") + QChar(0x00A0), QStringLiteral("TV_FM_Artist_Save"));
    checkRow(m_saveRows, QStringLiteral("Album") + QChar(0x00A0), QStringLiteral("TV_FM_Album_Save"));
    bind(m_saveRows, QStringLiteral("TV_FM_Artist_Save"));
    // Reached during fill() only if signals got through. fill() blocks this list, and changed()
    // also ignores calls while m_filling is set.
    connect(m_saveRows, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        changed(item->data(0, Qt::UserRole).toString(), item->checkState(0) == Qt::Checked);
    });
    sl->addWidget(m_saveRows);
    auto *buttons = new QHBoxLayout;
    m_deleteSaved = new QPushButton(QStringLiteral("Supprimer la sauvegarde"), save);
    bind(m_deleteSaved, QStringLiteral("SavedBranchesDelete"));
    auto *saveNow = new QPushButton(QStringLiteral("Enregistrer maintenant"), save);
    bind(saveNow, QStringLiteral("SaveNow"));
    // Deleting or saving the branches can change which buttons are usable, hence the refresh.
    connect(m_deleteSaved, &QPushButton::clicked, this, [this] {
        m_c.deleteSavedBranches();
        refreshEnabled();
    });
    connect(saveNow, &QPushButton::clicked, this, [this] {
        m_c.saveBranchesNow();
        refreshEnabled();
    });
    buttons->addWidget(m_deleteSaved);
    buttons->addWidget(saveNow);
    buttons->addStretch();
    sl->addLayout(buttons);
    l->addWidget(save);
    l->addStretch();
}

void ConfigDialog::buildProfilesPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Profils de configuration"), &l);
    // The passwords have no column: they are never shown.
    m_profiles = listView(p, {QStringLiteral("Nom"), QStringLiteral("Pouvoirs"), QStringLiteral("Ver. cfg"), QStringLiteral("Date modif.")});
    m_profiles->setObjectName(QStringLiteral("profiles"));
    l->addWidget(m_profiles, 1);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Nouveau..."), p);
    auto *edit = new QPushButton(QStringLiteral("Editer..."), p);
    m_profileDelete = new QPushButton(QStringLiteral("Supprimer"), p);
    add->setObjectName(QStringLiteral("profileNew"));
    edit->setObjectName(QStringLiteral("profileEdit"));
    m_profileDelete->setObjectName(QStringLiteral("profileDelete"));
    bind(add, QStringLiteral("Profiles"));
    bind(edit, QStringLiteral("Profiles"));
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(m_profileDelete);
    buttons->addStretch();
    l->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { editProfile(true); });
    connect(edit, &QPushButton::clicked, this, [this] { editProfile(false); });
    connect(m_profileDelete, &QPushButton::clicked, this, [this] {
        // The profile is identified by the name in its first column. The list is rebuilt only when
        // the controller reports that the deletion took place.
        if (QTreeWidgetItem *item = m_profiles->currentItem(); item && m_c.deleteProfile(item->text(0)))
            fillProfiles();
    });
    // Keeps the delete button's state in step with the selected profile.
    connect(m_profiles, &QTreeWidget::currentItemChanged, this, [this] { refreshEnabled(); });
}

void ConfigDialog::buildVariablesPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Variables"), &l);
    auto *caption = new DoubleClickLabel(QStringLiteral("Récapitulatif des variables principales :"), p);
    // The caption doubles as a shortcut that asks the controller to open the common settings file.
    caption->onDoubleClick = [this] { m_c.openCommonSettingsFile(); };
    m_variablesCaption = caption;
    l->addWidget(caption);
    m_variables = listView(p, {QStringLiteral("Désignation"), QStringLiteral("Valeur")});
    m_variables->setObjectName(QStringLiteral("variables"));
    l->addWidget(m_variables, 1);
}

void ConfigDialog::buildUpdatePage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Mise à jour"), &l);
    l->addWidget(check(p, QStringLiteral("Vérification automatique au démarrage du programme (aucune vérification n'est faite : "
                                      "le programme ne se connecte jamais à Internet)"),
                       QStringLiteral("UpdateInternet")));
    auto *manual = new QPushButton(QStringLiteral("Vérification manuelle de mise à jour"), p);
    bind(manual, QStringLiteral("UpdateManual"));
    // No controller call: the button only shows an information box.
    connect(manual, &QPushButton::clicked, this, [] {
        showBox(QStringLiteral("La vérification des mises à jour n'est pas disponible dans cette version : "
                               "le programme ne se connecte jamais à Internet."),
                Box::OkOnly | Box::Information, QStringLiteral("Mise à jour"));
    });
    auto *row = new QHBoxLayout;
    row->addWidget(manual);
    row->addStretch();
    l->addLayout(row);
    auto *advice = new QGroupBox(QStringLiteral("Recommandation :"), p);
    auto *al = new QVBoxLayout(advice);
    auto *note = new QLabel(QStringLiteral("Le programme ne se connecte jamais à Internet : aucune vérification de mise à "
                                           "jour n'est faite, ni au démarrage ni à la demande, et aucun droit n'est à donner "
                                           "dans un pare-feu."),
                            advice);
    note->setWordWrap(true);
    al->addWidget(note);
    l->addWidget(advice);
    l->addStretch();
}

void ConfigDialog::buildMessagesPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Fenêtres de messages"), &l);
    m_messages = listView(p, {QStringLiteral("Afficher ou non les fenêtres de messages")});
    m_messages->setObjectName(QStringLiteral("messages"));
    for (const ConfigCheckRow &r : ConfigController::confirmations())
        checkRow(m_messages, r.text, r.setting);
    bind(m_messages, QStringLiteral("Messages"));
    // Confirmation rows are plain settings, so they go through changed() and get its refusal
    // handling and refreshes.
    connect(m_messages, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        changed(item->data(0, Qt::UserRole).toString(), item->checkState(0) == Qt::Checked);
    });
    l->addWidget(m_messages, 1);
}

void ConfigDialog::buildId3v1Page()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Tag\\ID3v1"), &l);
    QTreeWidget *genres = listView(p, {QStringLiteral("N°"), QStringLiteral("Genre")});
    genres->setObjectName(QStringLiteral("genres"));
    const QStringList rows = ConfigController::genreRows();
    for (const QString &r : rows) {
        // Each row is "number|name". section(1) keeps everything after the first bar, so a name
        // that contains a bar stays whole.
        auto *item = new QTreeWidgetItem(genres, {r.section(u'|', 0, 0), r.section(u'|', 1)});
        // An integer display value makes 10 sort after 9 instead of after 1.
        item->setData(0, Qt::DisplayRole, r.section(u'|', 0, 0).toInt()); // sorted as a number
    }
    genres->setSortingEnabled(true);
    genres->sortByColumn(0, Qt::AscendingOrder);
    l->addWidget(genres, 1);
    // The count covers the controller's rows, which all become list items.
    l->addWidget(new QLabel(QString::number(rows.size()) + QStringLiteral(" objet(s)"), p));
}

void ConfigDialog::buildId3v2Page()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Tag\\ID3v2\\Divers"), &l);
    auto *multi = new QGroupBox(QStringLiteral("Frames multiples"), p);
    auto *fm = new QFormLayout(multi);
    m_language = new QComboBox(multi);
    m_language->setObjectName(QStringLiteral("Frame_Language_Default"));
    m_language->addItems(ConfigController::languageEntries());
    bind(m_language, QStringLiteral("Frame_Language_Default"));
    connect(m_language, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_filling)
            m_c.setLanguageIndex(i);
    });
    m_pictureType = new QComboBox(multi);
    m_pictureType->setObjectName(QStringLiteral("APIC_Type_Default"));
    m_pictureType->addItems(ConfigController::pictureTypeEntries());
    bind(m_pictureType, QStringLiteral("APIC_Type_Default"));
    connect(m_pictureType, &QComboBox::currentIndexChanged, this,
            [this](int i) { changed(QStringLiteral("APIC_Type_Default"), i); });
    fm->addRow(QStringLiteral("Langage par défaut"), m_language);
    fm->addRow(QStringLiteral("Type d'image par défaut"), m_pictureType);
    l->addWidget(multi);
    l->addWidget(check(p, QStringLiteral("Confirmation de l'effacement d'une image"), QStringLiteral("Tag_Write_MsgBoxDisplay_APIC_Remove")));
    l->addWidget(check(p, QStringLiteral("Sauvegarde le genre en tant que valeur numérique si égal à l'ID3v1"),
                       QStringLiteral("TCON_ValueNumeric_Write")));
    l->addWidget(check(p, QStringLiteral("Traduit (si possible) le nom des frames dans la liste 'totalité des frames'"),
                       QStringLiteral("Frames_InLV_Name_Translate")));
    l->addStretch();
}

void ConfigDialog::buildFramesPage()
{
    QVBoxLayout *l;
    QWidget *p = newPage(QStringLiteral("Tag\\ID3v2\\Frame(s) à part"), &l);
    QTreeWidget *frames = listView(p, {QStringLiteral("Index"), QStringLiteral("Frame"), QStringLiteral("Traduction (si possible)")});
    const QStringList rows = ConfigController::separateFrames();
    for (const QString &r : rows)
        new QTreeWidgetItem(frames, r.split(u'|'));
    l->addWidget(frames, 1);
    l->addWidget(new QLabel(QString::number(rows.size()) + QStringLiteral(" frame(s)"), p));
}

void ConfigDialog::buildTree()
{
    // Both lists are trimmed to a node's depth before it is added. The first node must have depth
    // 0, and no node may be deeper than one past the one before it, so that stack.last() is its
    // parent.
    QList<QTreeWidgetItem *> stack;
    QStringList names;
    for (const ConfigPageNode &n : m_c.pages()) {
        stack = stack.mid(0, n.depth);
        names = names.mid(0, n.depth);
        names << n.text;
        auto *item = n.depth == 0 ? new QTreeWidgetItem(m_tree, {n.text}) : new QTreeWidgetItem(stack.last(), {n.text});
        // Example: after Affichage (0), Liste des fichiers média (1) and Généralité (2), the node
        // Sélecteur hiérarchique (1) trims the stack back to Affichage and gets the path
        // "Affichage\Sélecteur hiérarchique".
        item->setData(0, Qt::UserRole, names.join(kSep));
        stack << item;
    }
    m_tree->expandAll();
}

bool ConfigDialog::showPage(const QString &pagePath)
{
    if (pagePath.isEmpty())
        return false;
    // A linear search over every item, branches included, for the one whose stored path matches.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == pagePath) {
            m_tree->setCurrentItem(*it);
            // Set here as well as by the tree's signal, because during construction showPage runs
            // before the currentItemChanged handler is connected.
            m_stack->setCurrentWidget(m_pages.value(pagePath, m_noPage));
            return true;
        }
    return false;
}

QString ConfigDialog::selectedPage() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // Passed to the controller's accept, so with no current item it receives an empty path.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// ---- Filling ----

void ConfigDialog::fill()
{
    // Kept set for the whole fill, so controls whose signals are not blocked here (paths,
    // presentation pages) cannot write back through changed().
    m_filling = true;
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        const QSignalBlocker block(it.value());
        it.value()->setChecked(m_c.flag(it.key()));
    }
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        const QSignalBlocker block(it.value());
        it.value()->setText(m_c.text(it.key()));
    }
    for (auto it = m_paths.cbegin(); it != m_paths.cend(); ++it)
        it.value()->setText(m_c.text(it.key()));
    {
        // These controls have handlers that would otherwise run on every programmatic change.
        // Blocking them keeps the fill silent.
        const QSignalBlocker b1(m_imageFilter), b2(m_rights), b3(m_messages), b4(m_saveRows), b5(m_language),
            b6(m_pictureType), b7(m_tagMode), b8(m_tagV1), b9(m_tagV2), b10(m_childStarts), b11(m_childEnds);
        m_imageFilter->setCurrentIndex(m_c.imageFilterIndex());
        for (QTreeWidget *t : {m_rights, m_messages, m_saveRows})
            for (int i = 0; i < t->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = t->topLevelItem(i);
                item->setCheckState(0, m_c.flag(item->data(0, Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
            }
        m_language->setCurrentIndex(m_c.languageIndex());
        m_pictureType->setCurrentIndex(m_c.value(QStringLiteral("APIC_Type_Default")).toInt());
        const int mode = m_c.value(QStringLiteral("Media_View_File")).toInt();
        m_tagMode->setChecked(mode != 0);
        (m_c.value(QStringLiteral("TagVersion")).toInt() == 2 ? m_tagV2 : m_tagV1)->setChecked(true);
        (m_c.value(QStringLiteral("SafeChild_Pos")).toInt() == 1 ? m_childStarts : m_childEnds)->setChecked(true);
        m_childText->setText(m_c.text(QStringLiteral("SafeChild_Text")));
        // The count is shown as an integer, so a stored value that is not numeric shows as 0.
        m_windowCount->setText(QString::number(m_c.value(QStringLiteral("FrmMedia_Multiple_Count")).toInt()));
    }
    m_dirs->setStartDirectory(currentMediaDirectory());
    m_dirs->redraw();
    for (PresentationPage *p : m_presentation)
        p->load();
    fillProfiles();
    fillVariables();
    // Cleared before the refreshes, which only read the controller.
    m_filling = false;
    refreshCaptions();
    refreshEnabled();
}

void ConfigDialog::fillProfiles()
{
    // The profiles page exists only when the controller listed it.
    if (!m_profiles)
        return;
    m_profiles->clear();
    for (const ProfileRow &r : m_c.profileRows()) {
        auto *item = new QTreeWidgetItem(m_profiles, {r.name, r.levelName, r.version, r.modified});
        // A profile whose file is missing is shown with its whole row in red.
        if (r.fileMissing)
            for (int c = 0; c < 4; ++c)
                item->setForeground(c, Qt::red);
    }
    for (int c = 0; c < 4; ++c)
        m_profiles->resizeColumnToContents(c);
    // Clearing the list drops the current item, so the delete button must be re-evaluated.
    refreshEnabled();
}

void ConfigDialog::fillVariables()
{
    m_variables->clear();
    for (const ConfigVariable &v : m_c.variables()) {
        auto *item = new QTreeWidgetItem(m_variables, {v.name, v.value});
        // Only the value column turns red for a missing value.
        if (v.missing)
            item->setForeground(1, Qt::red);
    }
    m_variables->resizeColumnToContents(0);
}

void ConfigDialog::refreshCaptions()
{
    m_example->setText(m_c.separatorExampleText());
    m_albumBox->setText(m_c.albumCaption());
}

void ConfigDialog::refreshEnabled()
{
    const bool editable = m_c.editable();
    // Widgets keyed MediaDirs, Presentation, Profiles, Messages, UpdateManual or SaveNow follow
    // the global editable flag. Every other key, SafeConfig included, is asked of the controller
    // one by one.
    for (const auto &[w, key] : m_enabling) {
        if (key == u"SafeConfig")
            w->setEnabled(m_c.enabled(key));
        else if (key == u"MediaDirs" || key == u"Presentation" || key == u"Profiles" || key == u"Messages"
                 || key == u"UpdateManual" || key == u"SaveNow")
            w->setEnabled(editable);
        else
            w->setEnabled(m_c.enabled(key));
    }
    m_dirs->setEditable(editable);
    // The child-safety frame is hidden, not just disabled, when the controller says so. The
    // reduced-columns note works the same way.
    m_childFrame->setVisible(m_c.enabled(QStringLiteral("ChildSafetyFrame")));
    m_reducedLabel->setVisible(m_c.enabled(QStringLiteral("ReducedColumnsLabel")));
    if (m_profileDelete) {
        const QTreeWidgetItem *item = m_profiles->currentItem();
        // Deletion needs a selected profile that the controller agrees may be deleted.
        m_profileDelete->setEnabled(item && m_c.canDeleteProfile(item->text(0)));
    }
}

// ---- Focus and closing ----

bool ConfigDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus loss matters here, and it is ignored while filling and once closing has begun, so
    // controls cannot reopen pages during shutdown.
    if (event->type() == QEvent::FocusOut && !m_filling && !m_closing) {
        // Leaving for "O&K" or "Annu&ler" lets their own sequence decide.
        QWidget *next = QApplication::focusWidget();
        // When the user clicks OK or cancel, focus leaves the field before the click arrives.
        // Hovering over either button therefore also counts as heading for them.
        const bool closingButton = next == m_ok || next == m_cancel || m_ok->underMouse() || m_cancel->underMouse();
        if (watched == m_filter) {
            const QSignalBlocker block(m_filter);
            // The controller normalises the filter, and the field shows the normalised text.
            m_filter->setText(m_c.filterLeft(m_filter->text()));
        } else if (watched == m_separator && !closingButton && m_c.editable() && !m_c.separatorLeft()) {
            // Deferred until the focus change in progress has finished, so the refocus is not lost
            // to it.
            QTimer::singleShot(0, this, [this] {
                showPage(ConfigController::mediaFilesPage());
                m_separator->setFocus();
                m_separator->selectAll();
            });
        } else if (watched == m_childText) {
            m_c.childTextLeft(m_childText->text());
        } else if (watched == m_windowCount) {
            const QSignalBlocker block(m_windowCount);
            // The controller turns the typed count into an integer, and the field shows that
            // number.
            m_windowCount->setText(QString::number(m_c.windowCountLeft(m_windowCount->text())));
        }
    }
    // The event is only observed, never consumed.
    return QDialog::eventFilter(watched, event);
}

void ConfigDialog::okClicked()
{
    // The boxes that take their text on leaving take it now.
    m_c.filterLeft(m_filter->text());
    m_c.childTextLeft(m_childText->text());
    m_c.windowCountLeft(m_windowCount->text());
    // accept refuses when a value cannot be kept. pageToShow names the page holding the problem,
    // and the separator field gets focus when it is on the media files page.
    if (!m_c.accept(selectedPage())) {
        showPage(m_c.pageToShow());
        if (m_c.pageToShow() == ConfigController::mediaFilesPage()) {
            m_separator->setFocus();
            m_separator->selectAll();
        }
        return;
    }
    // Presentation pages are applied only when the settings are editable.
    for (PresentationPage *p : m_presentation)
        if (m_c.editable())
            p->apply();
    // Must be set before accept(), so that done() and eventFilter see the dialog as closing.
    m_closing = true;
    accept();
}

void ConfigDialog::cancelClicked()
{
    // Setting m_closing first lets the reject() below pass straight through done() instead of
    // looping back here.
    m_closing = true;
    m_c.cancel();
    for (PresentationPage *p : m_presentation)
        p->cancel();
    reject();
}

void ConfigDialog::done(int result)
{
    // Closing the window or Escape is a cancel.
    if (!m_closing && result == QDialog::Rejected) {
        // Escape or the close button gives reject(), which lands here with m_closing unset.
        // cancelClicked then sets it and calls reject() again, which reaches QDialog::done.
        cancelClicked();
        return;
    }
    QDialog::done(result);
}

void ConfigDialog::editProfile(bool creating)
{
    ProfileForm form;
    if (creating) {
        form = ProfileForm::forNew();
    } else {
        const QTreeWidgetItem *item = m_profiles->currentItem();
        // The profile is found by name in the session table. No selection or an unknown name gives
        // -1, and nothing happens.
        const int i = item ? profileSession().table().indexOf(item->text(0)) : -1;
        if (i < 0)
            return;
        form = ProfileForm::forEdit(profileSession().table().entries[i]);
    }
    // form is shared with each new dialog by reference, so a failed creation reopens the form with
    // the user's entries. A failed edit just returns without refilling the list.
    for (;;) {
        ProfileFormDialog dlg(form, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        const bool done = creating ? m_c.createProfile(form) : m_c.editProfile(form);
        if (done)
            break;
        if (!creating)
            return;
    }
    fillProfiles();
}

// ---- Profile form ----

ProfileFormDialog::ProfileFormDialog(ProfileForm &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("ProfileFormDialog"));
    setWindowTitle(form.title());
    auto *layout = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    m_name = new QLineEdit(form.name, this);
    m_name->setObjectName(QStringLiteral("name"));
    // A profile's name is fixed once it exists. Only new profiles can type one.
    m_name->setEnabled(!form.editing());
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_confirmation = new QLineEdit(this);
    m_confirmation->setObjectName(QStringLiteral("confirmation"));
    m_confirmation->setEchoMode(QLineEdit::Password);
    if (form.editing()) {
        m_password->setPlaceholderText(QStringLiteral("(inchangé)"));
        m_confirmation->setPlaceholderText(QStringLiteral("(inchangé)"));
    }
    m_level = new QComboBox(this);
    m_level->setObjectName(QStringLiteral("level"));
    for (int i = 1; i <= 3; ++i)
        m_level->addItem(rightsLevelName(i));
    // The level is clamped to 1–3 and shown at index level−1. A stored 0 selects index 0, and a
    // stored 5 selects index 2.
    m_level->setCurrentIndex(qBound(1, form.level, 3) - 1);
    m_level->setEnabled(!form.levelLocked());
    // Room for a name and a password of some thirty characters.
    m_name->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    f->addRow(QStringLiteral("Nom :"), m_name);
    f->addRow(QStringLiteral("Mot de passe :"), m_password);
    f->addRow(QStringLiteral("Vérif. passe :"), m_confirmation);
    f->addRow(QStringLiteral("Pouvoir :"), m_level);
    layout->addLayout(f);
    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(form.okText(), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Each keystroke updates the form and re-evaluates whether OK can be pressed.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_form.name = t;
        refresh();
    });
    // On leaving the field, the form normalises the name and the field shows the result.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        m_form.nameLeft();
        m_name->setText(m_form.name);
    });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_form.password = t;
        refresh();
    });
    connect(m_password, &QLineEdit::editingFinished, this, [this] {
        m_form.passwordLeft();
        m_password->setText(m_form.password);
    });
    connect(m_confirmation, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_form.confirmation = t;
        refresh();
    });
    connect(m_confirmation, &QLineEdit::editingFinished, this, [this] {
        // A confirmation that fails is cleared on leaving, except when the user is heading for OK,
        // where the final check decides.
        if (!m_ok->underMouse() && !m_form.confirmationLeft())
            m_confirmation->clear();
        refresh();
    });
    // Combo index i means level i+1, the inverse of the mapping used when the combo was filled.
    connect(m_level, &QComboBox::currentIndexChanged, this, [this](int i) { m_form.level = i + 1; });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Name and password are normalised once more before the final okEnabled test. If the test
        // fails, the dialog stays open.
        m_form.nameLeft();
        m_form.passwordLeft();
        if (m_form.okEnabled())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets OK's initial state from the prefilled form.
    refresh();
}

void ProfileFormDialog::refresh() { m_ok->setEnabled(m_form.okEnabled()); }

// ---- Installation ----

namespace {
// The window whose dialog is installed: a window closed after another one was made leaves the newer one's.
QPointer<QWidget> &installedOwner()
{
    // A function-local static QPointer. It becomes null by itself when the owner widget is
    // destroyed.
    static QPointer<QWidget> owner;
    return owner;
}
} // namespace

void installConfigDialog(QWidget *parent)
{
    // The callback holds a QPointer, so a destroyed owner gives the dialog a null parent instead
    // of a dangling one.
    QPointer<QWidget> owner(parent);
    installedOwner() = parent;
    setConfigDialogAsker([owner](ConfigController &c) {
        // Runs the dialog modally on the caller's controller and reports whether it ended with OK.
        ConfigDialog dlg(c, owner);
        return dlg.exec() == QDialog::Accepted;
    });
}

void uninstallConfigDialog(QWidget *parent)
{
    // Only the owner that installed last, a null parent, or any caller once that owner is gone can
    // clear the hook. An older window's uninstall leaves the newer hook in place.
    if (parent && installedOwner() && installedOwner() != parent)
        return;
    installedOwner() = nullptr;
    // An empty function removes the dialog callback.
    setConfigDialogAsker({});
}

} // namespace au
