/*
 * Builds the four presentation pages (general font, colours, colour bars, editor fonts) and the
 * helpers that put the chosen font and colours on live windows. Each page is a view over its model
 * member: load() reads the model and fills the widgets, widget signals write into the model,
 * apply() calls the model's ok() and cancel() its cancel(). An m_filling flag stops widget signals
 * from writing back while a page sets its own widgets. applyGeneralFont keeps each widget's
 * previous font in dynamic properties so it can be given back, and an application-wide event
 * filter applies the font to each window on first show and reapplies colours after a desktop
 * palette change.
 */
#include "ui/presentationpages.h"

#include "base/product.h"
#include "library/medialist.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace au {

// A colour box of the pages: shows its colour; a double click opens the colour dialog, Ctrl+C asks for
// the colour's number.
class ColourSwatch : public QFrame {
public:
    ColourSwatch(QWidget *parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMinimumSize(44, 20);
        // Takes focus by Tab and click, so it receives Ctrl+C and can draw its dotted focus frame.
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(QStringLiteral("Double-clic : choisir la couleur ; Ctrl+C : valeur numérique"));
    }
    // Only stores and repaints; chosen and typed are not called, so a page can set the colour
    // while filling without feedback.
    void setColour(qint32 value)
    {
        m_value = value;
        update();
    }
    qint32 colour() const { return m_value; }
    // Either callback may be left empty; the events check each one before calling it.
    std::function<void(qint32)> chosen;          // a colour from the dialog
    std::function<void(const QString &)> typed;  // the number typed after Ctrl+C

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QFrame::paintEvent(e);
        QPainter p(this);
        // listColour turns the stored number into a QColor; an invalid result paints the palette's
        // Base colour instead, inset one pixel so the frame line stays visible.
        const QColor c = listColour(quint32(m_value));
        p.fillRect(contentsRect().adjusted(1, 1, -1, -1), c.isValid() ? c : palette().color(QPalette::Base));
        if (hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        Prompter *pr = services().prompter;
        if (!isEnabled() || !pr)
            return;
        const QColor initial = listColour(quint32(m_value));
        // The chosen colour is packed with red in the low byte, green in the next and blue in the
        // third: 255,0,0 gives 255 and 0,0,255 gives 16711680. A cancelled dialog or an invalid
        // colour calls nothing; an invalid stored colour opens the dialog on white.
        if (const auto c = pr->chooseColor(initial.isValid() ? initial : Qt::white); c && c->isValid() && chosen)
            chosen(qint32(c->red() | (c->green() << 8) | (c->blue() << 16)));
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        Prompter *pr = services().prompter;
        if (e->key() == Qt::Key_C && (e->modifiers() & Qt::ControlModifier) && pr && isEnabled()) {
            // Ctrl+C is consumed even when the prompt is cancelled; the text goes to typed as
            // entered, and parsing it is left to the page's model.
            if (const auto t = pr->input(colourText::NumberPrompt, product::programTitle, QString::number(m_value)); t && typed)
                typed(*t);
            return;
        }
        QFrame::keyPressEvent(e);
    }

private:
    qint32 m_value = 0;
};

namespace {

QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QTreeWidget *propertyTable(QWidget *parent)
{
    auto *t = new QTreeWidget(parent);
    t->setColumnCount(2);
    t->setHeaderLabels({QStringLiteral("Propriété"), QStringLiteral("Valeur")});
    t->setRootIsDecorated(false);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setMinimumHeight(60);
    return t;
}

// Replaces all rows and sizes the first column to its longest property name.
void setRows(QTreeWidget *t, const QList<QPair<QString, QString>> &rows)
{
    t->clear();
    for (const auto &r : rows)
        t->addTopLevelItem(new QTreeWidgetItem({r.first, r.second}));
    t->resizeColumnToContents(0);
}

QString yesNo(bool on) { return on ? QStringLiteral("Oui") : QStringLiteral("Non"); }

// The model dialog "Enregistrer un modèle de présentation" / "Supprimer un modèle de présentation".
class ModelDialog : public QDialog {
public:
    // Shared by saving and deleting: when deleting, the name is read-only so it can only come from
    // the list, a hint is added and focus starts in the list.
    ModelDialog(QWidget *parent, ColoursPageModel &model, bool deleting) : QDialog(parent), m_model(model), m_deleting(deleting)
    {
        setWindowTitle(deleting ? QStringLiteral("Supprimer un modèle de présentation")
                                : QStringLiteral("Enregistrer un modèle de présentation"));
        auto *grid = new QGridLayout(this);
        m_list = new QListWidget(this);
        QStringList names = model.savedModels();
        // The sort works on a copy and only orders the display.
        names.sort(Qt::CaseInsensitive);
        m_list->addItems(names);
        grid->addWidget(m_list, 0, 0, 4, 1);
        grid->addWidget(new QLabel(QStringLiteral("Nom du modèle:"), this), 0, 1);
        m_name = new QLineEdit(this);
        m_name->setReadOnly(deleting);
        grid->addWidget(m_name, 1, 1);
        if (deleting)
            grid->addWidget(note(QStringLiteral("Cliquer sur le modèle voulue dans la liste de gauche, puis cliquer sur \"Supprimer\"."), this), 2, 1);
        auto *buttons = new QHBoxLayout;
        auto *actButton = new QPushButton(deleting ? QStringLiteral("&Supprimer") : QStringLiteral("&Enregistrer"), this);
        auto *cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
        actButton->setDefault(true);
        buttons->addWidget(actButton);
        buttons->addWidget(cancel);
        grid->addLayout(buttons, 3, 1);
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { m_name->setText(i->text()); });
        // A double click fills the name and acts at once, as if the action button were pressed.
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *i) {
            m_name->setText(i->text());
            this->act();
        });
        connect(actButton, &QPushButton::clicked, this, [this] { act(); });
        if (deleting)
            m_list->setFocus();
        else
            m_name->setFocus();

        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

private:
    void act()
    {
        // Closes only when the model's save or delete reports success; otherwise the dialog stays
        // open with the name for another try.
        if (m_deleting ? m_model.deleteModel(m_name->text()) : m_model.saveModel(m_name->text()))
            accept();
    }
    ColoursPageModel &m_model;
    bool m_deleting;
    QListWidget *m_list;
    QLineEdit *m_name;
};

// Draws the bars behind the ten preview lines.
class BarsPreviewList : public QListWidget {
public:
    BarsPreviewList(const ColourBars &bars, QWidget *parent) : QListWidget(parent), m_bars(bars)
    {
        for (int i = 1; i <= 10; ++i)
            addItem(QStringLiteral("Ligne ") + QString::number(i));
        // Drawn as a media file list is: its background and text colours, the bars behind the lines.
        const ColourRecord list = currentColours();
        QPalette p = palette();
        const QColor back = listColour(quint32(list.listBack)), text = listColour(quint32(list.listText));
        if (back.isValid())
            p.setColor(QPalette::Base, back);
        if (text.isValid())
            p.setColor(QPalette::Text, text);
        setPalette(p);
        // One colour per row from the bar settings; an invalid colour leaves that line on the
        // list's background colour.
        const auto colours = barColoursOfRows(bars, count());
        for (int i = 0; i < count(); ++i) {
            const QColor c = listColour(quint32(colours[size_t(i)]));
            if (c.isValid())
                item(i)->setBackground(c);
            if (text.isValid())
                item(i)->setForeground(text);
        }
    }

private:
    ColourBars m_bars;
};

} // namespace

void previewColourBars(QWidget *parent, const ColourBars &bars)
{
    // A modal dialog on the stack, deleted when this function returns.
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Prévisualisation de la coloration des barres"));
    auto *v = new QVBoxLayout(&d);
    ColourBars shown = bars;
    // The preview forces the bars on, so they show even while the setting's enable box is
    // unchecked.
    shown.enabled = true;
    v->addWidget(new BarsPreviewList(shown, &d));
    auto *close = new QPushButton(QStringLiteral("&Fermer"), &d);
    QObject::connect(close, &QPushButton::clicked, &d, &QDialog::accept);
    v->addWidget(close, 0, Qt::AlignRight);
    d.resize(320, 300);
    d.exec();
}

// ---------------------------------------------------------------------------------------------------

namespace {
// What a control showed before the general font's name was put on it: its font, and whether that font
// was its own or its parent's. Given back when the name no longer applies (an "Annu&ler" to a name the
// desktop has no font for, the setting turned off).
const char *const fontBeforeProperty = "auralithFontBefore";
// Both are dynamic properties on each widget; while they are set the widget wears the general
// font's name.
const char *const ownFontBeforeProperty = "auralithOwnFontBefore";
} // namespace

void applyGeneralFont(QWidget *window)
{
    if (!window)
        return;
    const QString name = generalFontName();
    // A name the desktop has no font for (the old default "MS Sans Serif" on most systems) leaves the
    // desktop's own font.
    const bool applies = generalFontApplies() && QFontDatabase::families().contains(name, Qt::CaseInsensitive);
    // Only widgets inheriting one of these classes take the font; every other widget keeps its
    // own.
    static const char *const kinds[] = {"QLineEdit", "QTextEdit", "QPlainTextEdit", "QLabel", "QListWidget", "QListView",
                                        "QComboBox", "QAbstractButton", "QGroupBox", "QTreeView", "QTableView"};
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        bool wanted = false;
        for (const char *k : kinds)
            wanted = wanted || w->inherits(k);
        if (!wanted)
            continue;
        const QVariant before = w->property(fontBeforeProperty);
        if (!applies) {
            // Only widgets carrying a saved font are restored; the saved properties are then
            // cleared so a later apply records afresh.
            if (before.isValid()) {
                // A font that came from the parent comes from it again.
                w->setFont(w->property(ownFontBeforeProperty).toBool() ? before.value<QFont>() : QFont());
                w->setProperty(fontBeforeProperty, QVariant());
                w->setProperty(ownFontBeforeProperty, QVariant());
            }
            continue;
        }
        QFont f = w->font();
        // A widget already in that family is left alone and records no saved font, so turning the
        // setting off later does not touch it.
        if (f.family() == name)
            continue;
        // The original font is saved the first time only: after a second name change, restoring
        // still goes back to the font from before any general font.
        if (!before.isValid()) {
            w->setProperty(fontBeforeProperty, f);
            // WA_SetFont tells whether the font was set on the widget itself rather than inherited
            // from its parent.
            w->setProperty(ownFontBeforeProperty, w->testAttribute(Qt::WA_SetFont));
        }
        // Only the family changes; size, weight and style stay the widget's.
        f.setFamily(name);
        w->setFont(f);
    }
}

void applyGeneralFontToAllWindows()
{
    // Hidden windows that took the font when they were shown take its change too.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() || w->property("auralithGeneralFont").toBool())
            applyGeneralFont(w);
}

void applyPanelColours(QWidget *panel, const QList<QLabel *> &timeLabels, QLabel *infoLine)
{
    const ColourRecord r = currentColours();
    // Sets the background on the Window role, and the text on WindowText only when a text colour
    // is given and valid; autoFillBackground makes the widget paint that background itself.
    auto paint = [](QWidget *w, qint32 back, std::optional<qint32> text = std::nullopt) {
        if (!w)
            return;
        QPalette p = w->palette();
        const QColor b = listColour(quint32(back));
        if (b.isValid())
            p.setColor(QPalette::Window, b);
        if (text) {
            const QColor t = listColour(quint32(*text));
            if (t.isValid())
                p.setColor(QPalette::WindowText, t);
        }
        w->setAutoFillBackground(true);
        w->setPalette(p);
    };
    paint(panel, r.panelBack);
    for (QLabel *l : timeLabels) {
        paint(l, r.infoBack, std::optional<qint32>(r.timeLabels));
        paint(l, r.infoBack, std::optional<qint32>(r.infoText));
    }
    paint(infoLine, r.infoBack, std::optional<qint32>(r.infoText));
}

namespace {
// Gives a window the general font the first time it is shown, and puts the colours on the windows again
// when the desktop's palette changes (a theme switched), so the colours that name a desktop colour follow.
class GeneralFontFollower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange && !m_paletteChangePending) {
            // Every widget hears of the change: the colours are applied once, after all of them.
            m_paletteChangePending = true;
            // A zero-delay timer runs after the events already queued, so one pass follows however
            // many widgets hear the change; the pending flag is cleared inside it so a later
            // change schedules again.
            QTimer::singleShot(0, this, [this] {
                m_paletteChangePending = false;
                // The applier is checked before the call, as it may be unset.
                if (colourApplier())
                    colourApplier()();
            });
        }
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // Only top-level windows, once each: the property marks a window already given the
            // font, and applyGeneralFont covers all of its children.
            if (w->isWindow() && !w->property("auralithGeneralFont").toBool()) {
                w->setProperty("auralithGeneralFont", true);
                applyGeneralFont(w);
            }
        }
        // Returning false lets every event reach its target; the filter only watches.
        return false;
    }

private:
    bool m_paletteChangePending = false;
};
} // namespace

void followGeneralFont()
{
    // Installed at most once and only once an application object exists; the filter is parented to
    // qApp and lives as long as it.
    static GeneralFontFollower *follower = nullptr;
    if (follower || !qApp)
        return;
    follower = new GeneralFontFollower(qApp);
    qApp->installEventFilter(follower);
}

std::vector<PresentationPage *> createPresentationPages(QWidget *parent)
{
    // Four pages, each created as a Qt child of `parent`.
    return {new GeneralFontPage(parent), new ColoursPage(parent), new ColourBarsPage(parent), new EditorFontsPage(parent)};
}

// ---- "Police générale" ----

GeneralFontPage::GeneralFontPage(QWidget *parent) : PresentationPage(parent), m_table(propertyTable(this))
{
    auto *v = new QVBoxLayout(this);
    v->addWidget(note(QStringLiteral("La configuration de cette police s'applique à tous les objets 'généraux'. Elle n'est possible "
                                     "que dans son nom (ex\u00A0: DejaVu Sans), sans tenir compte d'une taille, caractère gras, "
                                     "etc...\nPar contre, certains objets comme les menus, fenêtres de messages..., ne peuvent "
                                     "pas appliquer cette police car ces objets suivent le thème du bureau."),
                      this));
    v->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    auto *modify = new QPushButton(QStringLiteral("Modifier..."), this);
    auto *byDefault = new QPushButton(QStringLiteral("Par défaut"), this);
    buttons->addWidget(modify);
    buttons->addWidget(byDefault);
    buttons->addStretch();
    v->addLayout(buttons);
    v->addStretch();
    // The model's applied hook is set to applyGeneralFontToAllWindows, which covers visible
    // windows and hidden ones already marked.
    m_model.applied = [] { applyGeneralFontToAllWindows(); };
    connect(modify, &QPushButton::clicked, this, [this] {
        Prompter *p = services().prompter;
        if (!p)
            return;
        QFont initial(m_model.name());
        // Size 8 is only the dialog's starting size: the page hands the model the family alone.
        initial.setPointSize(8);
        const auto f = p->chooseFont(initial);
        // A cancelled font dialog passes nullopt, leaving what that means to the model.
        m_model.choose(f ? std::optional<QString>(f->family()) : std::nullopt);
        showName();
    });
    connect(byDefault, &QPushButton::clicked, this, [this] {
        m_model.restoreDefault();
        showName();
    });
}

void GeneralFontPage::load()
{
    m_model.load();
    showName();
}

void GeneralFontPage::showName() { setRows(m_table, {{QStringLiteral("Nom"), m_model.name()}}); }

bool GeneralFontPage::apply()
{
    m_model.ok();
    return true;
}

void GeneralFontPage::cancel() { m_model.cancel(); }


// ---- "Couleurs et autres" ----

ColoursPage::ColoursPage(QWidget *parent) : PresentationPage(parent)
{
    auto *v = new QVBoxLayout(this);
    auto *listBox = new QGroupBox(QStringLiteral("Zone de liste:"), this);
    auto *otherBox = new QGroupBox(QStringLiteral("Autres couleurs :"), this);
    auto *listGrid = new QGridLayout(listBox);
    auto *otherGrid = new QGridLayout(otherBox);
    // Boxes before InfoBack go in the list group and the rest in the other group, whose rows
    // restart at 0: box InfoBack itself lands in row 0 of the other group.
    for (int i = 0; i < int(ColourBox::Count); ++i) {
        const auto box = ColourBox(i);
        auto *sw = new ColourSwatch(this);
        m_swatches[size_t(i)] = sw;
        sw->setAccessibleName(colourBoxLabel(box));
        QGridLayout *g = i < int(ColourBox::InfoBack) ? listGrid : otherGrid;
        const int row = i < int(ColourBox::InfoBack) ? i : i - int(ColourBox::InfoBack);
        g->addWidget(sw, row, 0);
        g->addWidget(new QLabel(colourBoxLabel(box), this), row, 1);
        // Both callbacks update the model and then redraw from it, so each swatch shows what the
        // model kept rather than what was picked or typed.
        sw->chosen = [this, box](qint32 c) {
            m_model.setBox(box, c);
            showRecord();
        };
        sw->typed = [this, box](const QString &t) {
            m_model.typeBox(box, t);
            showRecord();
        };
    }
    listGrid->setColumnStretch(1, 1);
    otherGrid->setColumnStretch(1, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(listBox);
    row->addWidget(otherBox);
    v->addLayout(row);
    m_3d = new QCheckBox(QStringLiteral("Apparence 3D"), this);
    v->addWidget(m_3d);
    auto *modelRow = new QHBoxLayout;
    modelRow->addWidget(new QLabel(QStringLiteral("Modèle de présentation :"), this));
    m_models = new QComboBox(this);
    m_models->setMinimumContentsLength(20);
    modelRow->addWidget(m_models, 1);
    v->addLayout(modelRow);
    v->addStretch();
    // toggled also fires when showRecord sets the box; m_filling keeps that from writing back into
    // the model.
    connect(m_3d, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_model.set3D(on);
    });
    // activated fires for user choices only; the setCurrentIndex calls that fill the box do not
    // emit it, and entryChosen checks m_filling too.
    connect(m_models, &QComboBox::activated, this, [this](int index) { entryChosen(index); });
}

void ColoursPage::load()
{
    m_model.load();
    showRecord();
    fillModelList();
}

void ColoursPage::showRecord()
{
    // m_filling stays set while the widgets are written, so the 3D box's handler does not echo the
    // value back.
    m_filling = true;
    ColourRecord r = m_model.boxes();
    for (int i = 0; i < int(ColourBox::Count); ++i)
        m_swatches[size_t(i)]->setColour(colourOfBox(r, ColourBox(i)));
    m_3d->setChecked(r.all3D);
    m_filling = false;
}

void ColoursPage::fillModelList()
{
    m_filling = true;
    m_models->clear();
    m_models->addItems(m_model.entries());
    // The current entry is the model's selection, set under m_filling.
    m_models->setCurrentIndex(m_model.selected());
    m_filling = false;
}

void ColoursPage::entryChosen(int index)
{
    if (m_filling)
        return;
    // The model decides from the entry what the page does next: redraw, open the model dialog, or
    // put the box back.
    const ColoursPageModel::Choice choice = m_model.choose(index);
    switch (choice) {
    case ColoursPageModel::Choice::Shown:
        showRecord();
        break;
    case ColoursPageModel::Choice::SaveDialog:
    case ColoursPageModel::Choice::DeleteDialog: {
        ModelDialog d(this, m_model, choice == ColoursPageModel::Choice::DeleteDialog);
        d.exec();
        // After the dialog the model is told it closed, and the list is refilled, since a save or
        // delete can change the entries and the selection.
        m_model.modelDialogClosed();
        fillModelList();
        break;
    }
    case ColoursPageModel::Choice::Nothing:
        // Nothing to do: the box returns to the model's selected entry, under m_filling so this
        // handler ignores the change.
        m_filling = true;
        m_models->setCurrentIndex(m_model.selected());
        m_filling = false;
        break;
    }
}

bool ColoursPage::apply()
{
    m_model.ok();
    return true;
}

void ColoursPage::cancel() { m_model.cancel(); }

// ---- "Couleurs barres liste" ----

ColourBarsPage::ColourBarsPage(QWidget *parent) : PresentationPage(parent)
{
    auto *v = new QVBoxLayout(this);
    v->addWidget(note(QStringLiteral("ATTENTION : Toute modification n'est prise en compte qu'après un redémarrage du programme, et "
                                     "fait partie de la configuration commune."),
                      this));
    v->addWidget(note(QStringLiteral("Les paramètres ci-dessous n'affecte pas la couleur des caractères, mais juste la couleur de "
                                     "fond, avec une colorisation de 'barres' (ou lignes)."),
                      this));
    m_enabled = new QCheckBox(QStringLiteral("Activer la colorisation des barres d'une liste de fichiers média"), this);
    v->addWidget(m_enabled);
    auto *grid = new QGridLayout;
    m_bar1 = new ColourSwatch(this);
    m_bar2 = new ColourSwatch(this);
    m_lines1 = new QSpinBox(this);
    m_lines2 = new QSpinBox(this);
    int row = 0;
    for (auto [label, sw, lines] : {std::tuple{QStringLiteral("Barre 1 : couleur de fond"), m_bar1, m_lines1},
                                    std::tuple{QStringLiteral("Barre 2 : couleur de fond"), m_bar2, m_lines2}}) {
        // Bars are numbered from 1: the first row is bar 1, the second bar 2.
        const int bar = row + 1;
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(sw, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Nombre de lignes"), this), row, 2);
        // The number of lines per bar runs from 0 to 99.
        lines->setRange(0, 99);
        grid->addWidget(lines, row, 3);
        sw->chosen = [this, bar](qint32 c) {
            m_model.setBar(bar, c);
            showBars();
        };
        sw->typed = [this, bar](const QString &t) {
            m_model.typeBar(bar, t);
            showBars();
        };
        // valueChanged also fires when showBars sets the value; m_filling keeps that from reaching
        // the model.
        connect(lines, &QSpinBox::valueChanged, this, [this, bar](int n) {
            if (!m_filling)
                m_model.setLines(bar, n);
        });
        ++row;
    }
    grid->setColumnStretch(4, 1);
    v->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    m_default = new QPushButton(QStringLiteral("Par défaut"), this);
    m_preview = new QPushButton(QStringLiteral("Prévisualiser..."), this);
    buttons->addWidget(m_default);
    buttons->addWidget(m_preview);
    buttons->addStretch();
    v->addLayout(buttons);
    v->addStretch();
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        m_model.setEnabled(on);
        enableControls();
    });
    connect(m_default, &QPushButton::clicked, this, [this] {
        m_model.restoreDefaults();
        showBars();
    });
    connect(m_preview, &QPushButton::clicked, this, [this] { preview(); });
}

void ColourBarsPage::load()
{
    m_model.load();
    showBars();
}

void ColourBarsPage::showBars()
{
    m_filling = true;
    const ColourBars &b = m_model.bars();
    m_enabled->setChecked(b.enabled);
    m_bar1->setColour(b.bar1);
    m_bar2->setColour(b.bar2);
    m_lines1->setValue(b.lines1);
    m_lines2->setValue(b.lines2);
    m_filling = false;
    // Called after m_filling is cleared, and reads the model, not the check box.
    enableControls();
}

void ColourBarsPage::enableControls()
{
    // Whether the six controls are usable is the model's answer, not the check box's state.
    const bool on = m_model.controlsEnabled();
    for (QWidget *w : {static_cast<QWidget *>(m_bar1), static_cast<QWidget *>(m_bar2), static_cast<QWidget *>(m_lines1),
                       static_cast<QWidget *>(m_lines2), static_cast<QWidget *>(m_default), static_cast<QWidget *>(m_preview)})
        w->setEnabled(on);
}

void ColourBarsPage::preview() { previewColourBars(this, m_model.bars()); }

// This page's result comes from its model; the other three pages always return true.
bool ColourBarsPage::apply() { return m_model.ok(); }

void ColourBarsPage::cancel() { m_model.cancel(); }

// ---- "Polices" ----

EditorFontsPage::EditorFontsPage(QWidget *parent) : PresentationPage(parent)
{
    auto *v = new QVBoxLayout(this);
    const QString titles[2] = {QStringLiteral("Frames 'Commentaire' et 'Parole'"), QStringLiteral("Autres frames")};
    for (int i = 0; i < 2; ++i) {
        auto *box = new QGroupBox(titles[i], this);
        auto *h = new QHBoxLayout(box);
        m_tables[i] = propertyTable(box);
        h->addWidget(m_tables[i], 1);
        auto *modify = new QPushButton(QStringLiteral("Modifier..."), box);
        h->addWidget(modify, 0, Qt::AlignTop);
        // The group index is the EditorFont value: group 0 is EditorFont(0), group 1 is
        // EditorFont(1).
        const EditorFont which = EditorFont(i);
        connect(modify, &QPushButton::clicked, this, [this, which] { this->modify(which); });
        v->addWidget(box);
    }
    v->addStretch();
}

void EditorFontsPage::load()
{
    m_model.load();
    showFonts();
}

void EditorFontsPage::showFonts()
{
    for (int i = 0; i < 2; ++i) {
        const FontRecord &f = m_model.font(EditorFont(i));
        // Sizes print in their shortest form: 10 shows as "10" and 9.5 as "9.5".
        setRows(m_tables[i], {{QStringLiteral("Nom"), f.name},
                              {QStringLiteral("Taille"), QString::number(double(f.size))},
                              {QStringLiteral("Gras"), yesNo(f.bold)},
                              {QStringLiteral("Italique"), yesNo(f.italic)}});
    }
}

void EditorFontsPage::modify(EditorFont which)
{
    Prompter *p = services().prompter;
    if (!p)
        return;
    const FontRecord &now = m_model.font(which);
    QFont initial(now.name);
    // A stored size below 1, such as 0, opens the dialog at 1 point.
    initial.setPointSizeF(std::max(1.0, double(now.size)));
    initial.setBold(now.bold);
    initial.setItalic(now.italic);
    const auto f = p->chooseFont(initial);
    // A cancelled dialog is still reported to the model as nullopt, and the tables are not
    // redrawn.
    if (!f) {
        m_model.choose(which, std::nullopt);
        return;
    }
    FontRecord r;
    r.name = f->family();
    // pointSizeF() is -1 for a font sized in pixels; such a font is stored at 8 points.
    r.size = float(f->pointSizeF() > 0 ? f->pointSizeF() : 8);
    r.bold = f->bold();
    r.italic = f->italic();
    m_model.choose(which, r);
    showFonts();
}

bool EditorFontsPage::apply()
{
    m_model.ok();
    return true;
}

void EditorFontsPage::cancel() { m_model.cancel(); }

} // namespace au
