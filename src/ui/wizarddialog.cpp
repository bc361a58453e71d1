/*
 * Shows a ConfigWizard as a modal dialog with one page per step in a stacked widget, under a band
 * holding the step's title, subtitle and counter. Each page widget writes the user's edits into
 * the wizard through a connected lambda, while fillFromWizard copies the wizard's values back into
 * every widget with m_filling set, so those lambdas skip their writes. The buttons call the
 * wizard's next, back, finish or cancel, then refresh the widgets and the visible page from the
 * wizard. Escape and the window's close button both go through cancelClicked, and m_closing lets
 * the final close pass.
 */
#include "ui/wizarddialog.h"

#include "config/separatortest.h"
#include "ui/mediadirlist.h"
#include "ui/programchooser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace au {

namespace {

// A word-wrapped label owned by `parent`, used for every paragraph of the pages.
QLabel *text(const QString &t, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setWordWrap(true);
    return l;
}

// One user-checkable, unchecked item per extension, in list order, so an item's row is the index
// that the wizard's ticked and setTicked take.
QListWidget *checkList(const QStringList &extensions, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    for (const QString &e : extensions) {
        auto *item = new QListWidgetItem(e, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

} // namespace

WizardDialog::WizardDialog(ConfigWizard &wizard, QWidget *parent) : QDialog(parent), m_wizard(wizard)
{
    setObjectName(QStringLiteral("FrmAssistantConfig"));
    setWindowTitle(wizardText::caption());
    setModal(true);
    auto *v = new QVBoxLayout(this);
    // No top or side margin, so the band reaches the dialog's edges; only the button row gets a
    // bottom gap of 8.
    v->setContentsMargins(0, 0, 0, 8);

    // The band of steps 1 to 9.
    m_band = new QFrame(this);
    // Without auto-fill the band's Window colour is never painted. It takes the dialog's Base
    // colour so that it stands out from the pages.
    m_band->setAutoFillBackground(true);
    QPalette bandPalette = m_band->palette();
    bandPalette.setColor(QPalette::Window, palette().color(QPalette::Base));
    m_band->setPalette(bandPalette);
    auto *band = new QGridLayout(m_band);
    m_title = new QLabel(m_band);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_subtitle = new QLabel(m_band);
    m_subtitle->setWordWrap(true);
    m_counter = new QLabel(m_band);
    band->addWidget(m_title, 0, 0);
    // Row 0 holds the bold title on the left and the counter at the top right; the subtitle spans
    // both columns of row 1.
    band->addWidget(m_counter, 0, 1, Qt::AlignRight | Qt::AlignTop);
    band->addWidget(m_subtitle, 1, 0, 1, 2);
    v->addWidget(m_band);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);

    m_pages = new QStackedWidget(this);
    // Pages are added in step order, so a page's stack index equals its step number, which
    // showStep relies on. All pages are built before fillFromWizard, which uses the widgets of
    // steps 1 to 8 without null checks.
    for (int s = 0; s <= ConfigWizard::LastStep; ++s)
        m_pages->addWidget(buildPage(s));
    auto *pageMargins = new QVBoxLayout;
    pageMargins->setContentsMargins(12, 6, 12, 6);
    pageMargins->addWidget(m_pages, 1);
    v->addLayout(pageMargins, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    m_back = new QPushButton(wizardText::Back, this);
    m_next = new QPushButton(wizardText::Next, this);
    m_finish = new QPushButton(wizardText::Finish, this);
    m_cancel = new QPushButton(wizardText::Cancel, this);
    buttons->addStretch();
    for (QPushButton *b : {m_back, m_next, m_finish, m_cancel}) {
        // Keeps a button from becoming Enter's default just by taking focus; showStep moves focus
        // between them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, &WizardDialog::backClicked);
    connect(m_next, &QPushButton::clicked, this, &WizardDialog::nextClicked);
    connect(m_finish, &QPushButton::clicked, this, &WizardDialog::finishClicked);
    connect(m_cancel, &QPushButton::clicked, this, &WizardDialog::cancelClicked);

    // The widgets are filled from the wizard before the first step is shown.
    fillFromWizard();
    showStep();
    resize(640, 500);
}

QWidget *WizardDialog::buildPage(int step)
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    // Each case reads paragraphs by fixed index, so stepTexts must return at least that many
    // entries: four for step 1, three for step 9, one for steps 2 and 4 to 8.
    const QStringList paragraphs = wizardText::stepTexts(step);
    switch (step) {
    case 0: {
        auto *welcome = text(wizardText::welcome(), page);
        QFont big = welcome->font();
        big.setBold(true);
        // The welcome line is bold at 1.4 times the font's point size, for example 14 points from
        // 10.
        big.setPointSizeF(big.pointSizeF() * 1.4);
        welcome->setFont(big);
        v->addWidget(welcome);
        v->addSpacing(16);
        v->addWidget(text(wizardText::intro(), page));
        v->addSpacing(16);
        v->addWidget(text(wizardText::ClickNext, page));
        break;
    }
    case 1: {
        v->addWidget(text(paragraphs[0], page));
        v->addWidget(text(paragraphs[1], page));
        auto *lists = new QHBoxLayout;
        auto *audio = new QVBoxLayout;
        auto *video = new QVBoxLayout;
        m_audio = checkList(m_wizard.audio(), page);
        m_video = checkList(m_wizard.video(), page);
        audio->addWidget(new QLabel(wizardText::AudioList, page));
        audio->addWidget(m_audio);
        video->addWidget(new QLabel(wizardText::VideoList, page));
        video->addWidget(m_video);
        lists->addLayout(audio);
        lists->addLayout(video);
        v->addLayout(lists, 1);
        v->addWidget(text(paragraphs[2], page));
        v->addWidget(text(paragraphs[3], page));
        auto *byDefault = new QPushButton(wizardText::Default, page);
        v->addWidget(byDefault, 0, Qt::AlignLeft);
        for (QListWidget *l : {m_audio, m_video}) {
            const bool isVideo = l == m_video;
            // Captures the list and whether it is the video one, so one lambda serves both lists;
            // `l->row(item)` maps the item to its extension's index.
            connect(l, &QListWidget::itemChanged, this, [this, l, isVideo](QListWidgetItem *item) {
                if (!m_filling)
                    m_wizard.setTicked(isVideo, l->row(item), item->checkState() == Qt::Checked);
            });
        }
        // Resets the wizard's types, then refills. m_filling stops the itemChanged signals raised
        // by the refill from writing back.
        connect(byDefault, &QPushButton::clicked, this, [this] {
            m_wizard.defaultTypes();
            fillFromWizard();
        });
        break;
    }
    case 2: {
        v->addWidget(text(paragraphs[0], page));
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(wizardText::SeparatorLabel, page));
        m_separator = new QLineEdit(page);
        m_separator->setMaximumWidth(120);
        row->addWidget(m_separator);
        m_example = new QLabel(page);
        row->addWidget(m_example, 1);
        v->addLayout(row);
        auto *byDefault = new QPushButton(wizardText::Default, page);
        v->addWidget(byDefault, 0, Qt::AlignLeft);
        // The example follows every change, including one made by fillFromWizard; only a change by
        // the user reaches the wizard.
        connect(m_separator, &QLineEdit::textChanged, this, [this](const QString &t) {
            m_example->setText(separatorExample(t));
            if (!m_filling)
                m_wizard.setSeparator(t);
        });
        connect(byDefault, &QPushButton::clicked, this, [this] {
            m_wizard.defaultSeparator();
            fillFromWizard();
        });
        break;
    }
    case 3:
        for (const QString &p : paragraphs)
            v->addWidget(text(p, page));
        m_dirs = new MediaDirListWidget(page);
        v->addWidget(m_dirs, 1);
        // There is no m_filling check here, so fillFromWizard loads m_dirs only when its list
        // differs from the wizard's.
        connect(m_dirs, &MediaDirListWidget::changed, this, [this] { m_wizard.directories().load(m_dirs->directories()); });
        break;
    case 4:
        v->addWidget(text(paragraphs[0], page));
        m_yes = new QRadioButton(wizardText::picturesYes(), page);
        m_no = new QRadioButton(wizardText::picturesNo(), page);
        v->addWidget(m_yes);
        v->addWidget(m_no);
        // Only the yes button is connected. Both buttons share a parent, so they are mutually
        // exclusive, and choosing no turns yes off, emitting toggled(false).
        connect(m_yes, &QRadioButton::toggled, this, [this](bool on) {
            if (!m_filling)
                m_wizard.setPictures(on);
        });
        break;
    case 5:
    case 7: {
        v->addWidget(text(paragraphs[0], page));
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(wizardText::PathLabel, page));
        // The line edit is read-only, so typing cannot change the path; only the chooser's edited
        // signal reaches the wizard.
        auto *chooser = new PathChooser(PathChooser::Kind::Folder, page);
        chooser->edit()->setReadOnly(true);
        row->addWidget(chooser, 1);
        v->addLayout(row);
        (step == 5 ? m_picturePath : m_playlistPath) = chooser;
        // `step` is captured by value, so the one lambda knows which of the two paths it sets.
        connect(chooser, &PathChooser::edited, this, [this, step](const QString &t) {
            if (m_filling)
                return;
            if (step == 5)
                m_wizard.choosePicturePath(t);
            else
                m_wizard.choosePlaylistPath(t);
        });
        break;
    }
    case 6: {
        v->addWidget(text(paragraphs[0], page));
        v->addWidget(new QLabel(wizardText::PictureTypesList, page));
        m_pictureTypes = new QListWidget(page);
        m_pictureTypes->addItems(wizardPictureTypes());
        v->addWidget(m_pictureTypes, 1);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(wizardText::PictureTypeChosen, page));
        m_pictureType = new QLabel(page);
        row->addWidget(m_pictureType, 1);
        v->addLayout(row);
        // The chosen type's label is refreshed even while filling; only a user's choice is written
        // to the wizard.
        connect(m_pictureTypes, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!m_filling)
                m_wizard.setPictureType(row);
            m_pictureType->setText(m_wizard.pictureTypeShown());
        });
        break;
    }
    case 8: {
        v->addWidget(text(paragraphs[0], page));
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(wizardText::EditorLabel, page));
        m_editor = new PathChooser(PathChooser::Kind::Program, page);
        m_editor->edit()->setReadOnly(true);
        row->addWidget(m_editor, 1);
        v->addLayout(row);
        auto *byDefault = new QPushButton(wizardText::Default, page);
        v->addWidget(byDefault, 0, Qt::AlignLeft);
        connect(m_editor, &PathChooser::edited, this, [this](const QString &t) {
            // An empty program path is not passed to the wizard.
            if (!m_filling && !t.isEmpty())
                m_wizard.setPlaylistEditor(t);
        });
        connect(byDefault, &QPushButton::clicked, this, [this] {
            m_wizard.defaultEditor();
            fillFromWizard();
        });
        break;
    }
    case 9: {
        auto *title = text(paragraphs[0], page);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        v->addWidget(title);
        v->addWidget(text(paragraphs[1], page));
        v->addSpacing(12);
        v->addWidget(text(paragraphs[2], page));
        break;
    }
    default: break;
    }
    // The stretch keeps every page's content at the top.
    v->addStretch();
    return page;
}

void WizardDialog::fillFromWizard()
{
    // Every setter below may emit the signals connected in buildPage; the flag makes their lambdas
    // skip writing to the wizard.
    m_filling = true;
    for (QListWidget *l : {m_audio, m_video})
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(m_wizard.ticked(l == m_video, i) ? Qt::Checked : Qt::Unchecked);
    m_separator->setText(m_wizard.separator());
    // Set directly, because setText with unchanged text does not run the textChanged lambda that
    // would set it.
    m_example->setText(separatorExample(m_wizard.separator()));
    if (m_dirs->directories() != m_wizard.directories().directories())
        m_dirs->load(m_wizard.directories().directories());
    // Both buttons are set, because unchecking a button of an exclusive pair does nothing; only
    // checking the other one switches it off.
    m_yes->setChecked(m_wizard.pictures());
    m_no->setChecked(!m_wizard.pictures());
    m_picturePath->setText(m_wizard.picturePath());
    // The label is set after the row, because the currentRowChanged lambda does not run when the
    // row is unchanged.
    m_pictureTypes->setCurrentRow(m_wizard.pictureType());
    m_pictureType->setText(m_wizard.pictureTypeShown());
    m_playlistPath->setText(m_wizard.playlistPath());
    m_editor->setText(m_wizard.playlistEditor());
    m_filling = false;
}

void WizardDialog::showStep()
{
    const int s = m_wizard.step();
    m_pages->setCurrentIndex(s);
    // The band is hidden only on step 0, the welcome page.
    m_band->setVisible(s >= 1);
    m_title->setText(wizardText::stepTitle(s));
    m_subtitle->setText(wizardText::stepSubtitle(s));
    m_counter->setText(wizardText::counter(s));
    m_back->setEnabled(m_wizard.backEnabled());
    m_next->setEnabled(m_wizard.nextEnabled());
    m_finish->setVisible(m_wizard.finishVisible());
    // Focus goes to the separator box, with its text selected, when the wizard asks for it;
    // otherwise to Finish when it is shown, else to Next.
    if (m_wizard.focusSeparator()) {
        m_separator->setFocus();
        m_separator->selectAll();
    } else if (m_wizard.finishVisible()) {
        m_finish->setFocus();
    } else {
        m_next->setFocus();
    }
}

void WizardDialog::nextClicked()
{
    // Unlike backClicked, the widgets are refilled from the wizard after moving on.
    m_wizard.next();
    fillFromWizard();
    showStep();
}

void WizardDialog::backClicked()
{
    m_wizard.back();
    showStep();
}

void WizardDialog::finishClicked()
{
    // Only a successful finish closes the dialog; otherwise the widgets and the step are refreshed
    // from the wizard's state.
    if (m_wizard.finish()) {
        m_closing = true;
        accept();
        return;
    }
    fillFromWizard();
    showStep();
}

void WizardDialog::cancelClicked()
{
    switch (m_wizard.cancel()) {
    // Stay keeps the dialog open; Close and AutoConfigure both end in the reject below.
    case ConfigWizard::CancelOutcome::Stay: return;
    case ConfigWizard::CancelOutcome::Close: break;
    case ConfigWizard::CancelOutcome::AutoConfigure: {
        // The wizard is hidden while the search runs; the progress dialog has no parent and a
        // range of 0 to 0, so it shows a busy bar at once.
        hide();
        QProgressDialog progress(QStringLiteral("Recherche en cours..."), wizardText::Cancel, 0, 0);
        progress.setWindowTitle(wizardText::caption());
        progress.setMinimumDuration(0);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.show();
        // The callback captures the stack-local progress dialog by reference. It shows the
        // directory being searched and processes events so that the Cancel button can be pressed,
        // then returns false once it has been.
        m_wizard.runAutomaticConfiguration([&progress](const DiskSearchProgress &p) {
            progress.setLabelText(QStringLiteral("Recherche en cours...\n") + p.directory);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
        break;
    }
    }
    // From here on, closeEvent lets any close through instead of treating it as a cancel.
    m_closing = true;
    reject();
}

void WizardDialog::closeEvent(QCloseEvent *event)
{
    // A close that happens after cancelClicked has hidden the window, or while closing, gets the
    // default handling.
    if (m_closing || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    // The window's close button answers as "Annu&ler".
    event->ignore();
    // The close is ignored first, so the dialog stays open when the wizard's cancel answers Stay.
    cancelClicked();
}

void WizardDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape would otherwise reject the dialog directly; here the wizard decides through
    // cancelClicked.
    if (event->key() == Qt::Key_Escape) {
        cancelClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WizardDialog::ask(ConfigWizard &wizard)
{
    // The active window, which may be null, becomes the parent; exec blocks until the dialog
    // closes.
    QWidget *parent = QApplication::activeWindow();
    WizardDialog d(wizard, parent);
    d.exec();
}

// Registers a lambda that opens this dialog as the wizard's asker; the uninstall passes an empty
// value instead.
void installWizardDialog() { setWizardAsker([](ConfigWizard &w) { WizardDialog::ask(w); }); }
void uninstallWizardDialog() { setWizardAsker({}); }

} // namespace au
