/*
 * Edits a FileSearchDialogState through three text boxes, radio groups for the fields, the
 * comparison and the search zone, and a CD check box. Every user change is written into the state
 * at once. showState then reads the whole state back into the widgets, because one choice can
 * enable or disable others. m_showing marks those read-backs so the widgets' toggled signals do
 * not write into the state again. OK runs the search through the state's accept and closes the
 * dialog only when that succeeds. installSearchDialog hands setFileSearchAsker a function that
 * opens this dialog.
 */
#include "ui/searchdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace au {

SearchDialog::SearchDialog(FileSearchDialogState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setWindowTitle(FileSearchDialogState::caption());
    // A fixed window without the system menu's buttons: only "O&K" and "Annu&ler" close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *criteria = new QGroupBox(QStringLiteral("Critères"), this);
    auto *form = new QFormLayout(criteria);
    // Index i ties each box to criterion i of the state, in label order title, artist, album. The
    // same index is used for the text, the enabled state and the focus.
    const char16_t *labels[3] = {u"&Titre :", u"Art&iste :", u"Alb&um :"};
    for (int i = 0; i < 3; ++i) {
        m_boxes[i] = new QLineEdit(criteria);
        auto *label = new QLabel(QString::fromUtf16(labels[i]), criteria);
        label->setBuddy(m_boxes[i]);
        form->addRow(label, m_boxes[i]);
        // textEdited fires only on user edits and not on setText, so filling the boxes below does
        // not write back into the state.
        connect(m_boxes[i], &QLineEdit::textEdited, this, [this, i](const QString &text) {
            m_state.setText(i, text);
            showState();
        });
    }
    layout->addWidget(criteria);

    auto *fields = new QGroupBox(QStringLiteral("Champs"), this);
    auto *fieldsLayout = new QVBoxLayout(fields);
    m_allFields = new QRadioButton(QStringLiteral("Cha&mp 'Titre' dans tous les champs"), fields);
    m_perField = new QRadioButton(QStringLiteral("&Par champ"), fields);
    fieldsLayout->addWidget(m_allFields);
    fieldsLayout->addWidget(m_perField);
    // Only this button is listened to. The two radios are exclusive within one group box, so
    // switching to "Par champ" also toggles this one off and reaches setAllFields(false).
    connect(m_allFields, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_showing) {
            m_state.setAllFields(on);
            showState();
        }
    });

    auto *comparison = new QGroupBox(QStringLiteral("Comparaison"), this);
    auto *comparisonLayout = new QHBoxLayout(comparison);
    const char16_t *comparisons[3] = {u"&Normale", u"Respect &casse", u"SoundE&X"};
    for (int i = 0; i < 3; ++i) {
        m_comparisons[i] = new QRadioButton(QString::fromUtf16(comparisons[i]), comparison);
        comparisonLayout->addWidget(m_comparisons[i]);
        // Only the button being turned on reports, so each choice is written once; its index is
        // the Comparison value.
        connect(m_comparisons[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_showing)
                m_state.setComparison(Comparison(i));
        });
    }
    auto *options = new QHBoxLayout;
    options->addWidget(fields);
    options->addWidget(comparison);
    layout->addLayout(options);

    auto *zone = new QGroupBox(QStringLiteral("Rechercher"), this);
    auto *zoneLayout = new QVBoxLayout(zone);
    const char16_t *zones[3] = {u"Dans la &zone d'affichage des fichiers médias", u"Dans tou&s les répertoires configurés",
                                u"Dans tous les &disques durs"};
    for (int i = 0; i < 3; ++i) {
        m_zones[i] = new QRadioButton(QString::fromUtf16(zones[i]), zone);
        zoneLayout->addWidget(m_zones[i]);
        // The index converts to SearchZone, and showState converts it back the same way.
        connect(m_zones[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_showing)
                m_state.setZone(SearchZone(i));
        });
    }
    // The caption comes from the state rather than from a fixed string.
    m_includeCd = new QCheckBox(m_state.includeCdCaption(), zone);
    zoneLayout->addWidget(m_includeCd);
    connect(m_includeCd, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_state.setIncludeCd(on);
    });
    layout->addWidget(zone);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("O&K"), this);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &SearchDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // showState never sets the texts, so this is the only place where the boxes are filled from
    // the state.
    for (int i = 0; i < 3; ++i)
        m_boxes[i]->setText(m_state.text(i));
    showState();
    // The window takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The focus goes to the box it was in when the dialog closed last.
    m_boxes[m_state.focus()]->setFocus();
    // Every focus change in the application is seen, but only an arrival in one of the three boxes
    // is stored, by its index.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (int i = 0; i < 3; ++i)
            if (now == m_boxes[i])
                m_state.setFocus(i);
    });
}

// The focus stops being watched before the boxes go.
SearchDialog::~SearchDialog() { disconnect(m_focusWatch); }

void SearchDialog::showState()
{
    // This stays set for the whole read-back: each setChecked below may fire toggled, and the
    // handlers ignore the signal while it is true.
    m_showing = true;
    m_allFields->setChecked(m_state.allFields());
    m_perField->setChecked(!m_state.allFields());
    for (int i = 0; i < 3; ++i)
        m_boxes[i]->setEnabled(m_state.enabled(i));
    // The comparison and zone values index the three-button arrays directly, so they must stay
    // within 0..2.
    m_comparisons[int(m_state.comparison())]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        m_zones[i]->setEnabled(m_state.zoneEnabled(SearchZone(i)));
    m_zones[int(m_state.zone())]->setChecked(true);
    m_includeCd->setEnabled(m_state.includeCdEnabled());
    m_includeCd->setChecked(m_state.includeCd());
    m_showing = false;
}

void SearchDialog::ok()
{
    // Disabling the dialog blocks user input while the search runs inside accept.
    setEnabled(false);
    const bool done = m_state.accept();
    setEnabled(true);
    if (done)
        accept();
}

namespace {
// The window that installed the asker last. It is only compared by address and never dereferenced.
const QWidget *g_installedBy = nullptr;
}

void installSearchDialog(QWidget *parent)
{
    g_installedBy = parent;
    // QPointer becomes null if the window is destroyed, so a later search opens the dialog without
    // a parent instead of over a deleted window. A hidden window is not used as parent either.
    QPointer<QWidget> owner(parent);
    setFileSearchAsker([owner](FileSearchDialogState &state) {
        SearchDialog dialog(state, owner && owner->isVisible() ? owner.data() : nullptr);
        // exec blocks until the dialog closes. The state keeps what was entered, and the dialog is
        // discarded.
        dialog.exec();
    });
}

void uninstallSearchDialog(QWidget *parent)
{
    // A window that is no longer the last installer leaves the newer asker in place.
    if (parent != g_installedBy)
        return;
    g_installedBy = nullptr;
    setFileSearchAsker({});
}

} // namespace au
