/*
 * A modal dialog asks for a configuration profile's name and password, checks them through the
 * supplied check function and reports the name and the "Détails" options once accepted. The name
 * is typed in a line edit or picked from a combo box, as the request chooses; a failed check keeps
 * the dialog open and clears the fields. installProfileDialogs registers a callback that builds
 * and runs one dialog per request, and uninstallProfileDialogs registers an empty callback in its
 * place.
 */
#include "ui/profiledialog.h"

#include "platform/prompter.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace au {

namespace {
// Beeps through the platform prompter, and does nothing while no prompter is set.
void beep()
{
    if (Prompter *p = services().prompter)
        p->beep();
}
} // namespace

ProfileDialog::ProfileDialog(const ProfileDialogRequest &request, ProfileCheckFn check, QWidget *parent)
    : QDialog(parent), m_request(request), m_check(std::move(check))
{
    // Borrowing a profile's powers has no "Détails" options, so answer() then leaves those fields
    // at their defaults.
    const bool borrow = request.kind == ProfileDialogRequest::Kind::Borrow;
    setObjectName(QStringLiteral("ProfileDialog"));
    setWindowTitle(borrow ? QStringLiteral("Ouvrir les pouvoirs d'un profil dans la session actuelle")
                          : QStringLiteral("Profil de configuration"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    if (request.listPresentation) {
        m_list = new QComboBox(this);
        m_list->setObjectName(QStringLiteral("profileList"));
        m_list->addItems(request.names);
        // indexOf gives -1 for a name not in the list, so qMax falls back to the first entry: with
        // names {"A", "B"} and "C" as the initial name, "A" is selected.
        m_list->setCurrentIndex(qMax(0, request.names.indexOf(request.initialName)));
        form->addRow(QStringLiteral("Nom :"), m_list);
    } else {
        m_name = new QLineEdit(request.initialName, this);
        m_name->setObjectName(QStringLiteral("profileName"));
        m_name->setMaxLength(ProfileFieldLength);
        form->addRow(QStringLiteral("Nom :"), m_name);
    }
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("profilePassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(ProfileFieldLength);
    form->addRow(QStringLiteral("Mot de passe :"), m_password);
    layout->addLayout(form);
    // A password typed for one profile must not be sent for another, so choosing a different entry
    // empties the password box.
    if (m_list)
        connect(m_list, &QComboBox::currentIndexChanged, m_password, &QLineEdit::clear);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("O&K"), this);
    auto *cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &ProfileDialog::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The "Détails..." button is checkable and its toggled state shows or hides the options box,
    // which starts hidden.
    if (!borrow) {
        auto *more = new QPushButton(QStringLiteral("&Détails..."), this);
        more->setCheckable(true);
        buttons->insertWidget(0, more);
        m_details = new QWidget(this);
        auto *opts = new QVBoxLayout(m_details);
        m_keep = new QCheckBox(QStringLiteral("Garder la configuration actuelle des fichiers et répertoires configurés"), m_details);
        m_saveFirst = new QCheckBox(QStringLiteral("Enregistrer la configuration actuelle avant ouverture de la nouvelle session"), m_details);
        m_noAutoSearch = new QCheckBox(QStringLiteral("Désactiver la 'Recherche et configuration automatique de tous les répertoires'"), m_details);
        m_fileNameMode = new QCheckBox(QStringLiteral("Forcer le mode d'affichage par 'Nom de fichiers'"), m_details);
        for (QCheckBox *b : {m_keep, m_saveFirst, m_noAutoSearch, m_fileNameMode})
            opts->addWidget(b);
        m_saveFirst->setChecked(true);
        // Keeping the current configuration rules out saving it first: ticking "Garder" unticks
        // and disables "Enregistrer", and unticking re-enables it without ticking it again.
        connect(m_keep, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                m_saveFirst->setChecked(false);
            m_saveFirst->setEnabled(!on);
        });
        // At start-up there is no current configuration to keep or save, so both boxes are locked
        // off. Otherwise the request's tick is set after the connection above, so an initial tick
        // also unticks and locks the save box.
        if (request.kind == ProfileDialogRequest::Kind::Startup) {
            m_keep->setEnabled(false);
            m_saveFirst->setChecked(false);
            m_saveFirst->setEnabled(false);
        } else {
            m_keep->setChecked(request.keepTicked);
        }
        m_details->setVisible(false);
        connect(more, &QPushButton::toggled, m_details, &QWidget::setVisible);
        layout->addWidget(m_details);
    }
    layout->addLayout(buttons);
    // Focus goes to the password box, because the name is usually filled in already.
    m_password->setFocus();
}

// Exactly one of m_list and m_name exists, as the constructor chose.
QString ProfileDialog::currentName() const { return m_list ? m_list->currentText() : m_name->text(); }

void ProfileDialog::tryAccept()
{
    // The check decides the outcome, and the dialog closes only on Accepted. Any other answer
    // beeps and leaves it open for another try.
    switch (m_check(currentName(), m_password->text())) {
    case ProfileCheck::Accepted:
        accept();
        return;
    case ProfileCheck::UnknownName:
        beep();
        // A typed name that is unknown is cleared with the password so it can be retyped. A name
        // chosen from the list cannot be wrong in that way, so only the password is cleared.
        if (m_name) {
            m_name->clear();
            m_password->clear();
            m_name->setFocus();
        } else {
            m_password->clear();
        }
        return;
    case ProfileCheck::WrongPassword:
        beep();
        m_password->clear();
        m_password->setFocus();
        return;
    }
}

ProfileDialogAnswer ProfileDialog::answer() const
{
    ProfileDialogAnswer a;
    a.name = currentName();
    // m_keep exists only when the options were built, which means not for a borrow.
    if (m_keep) {
        a.keep = m_keep->isChecked();
        a.saveFirst = m_saveFirst->isChecked();
        a.noAutoSearch = m_noAutoSearch->isChecked();
        a.fileNameMode = m_fileNameMode->isChecked();
    }
    return a;
}

void installProfileDialogs(QWidget *parent)
{
    // The QPointer becomes null if the parent is destroyed, so each dialog is parented to the
    // window only while it still exists and is visible, and otherwise has no parent.
    QPointer<QWidget> owner(parent);
    setProfileDialogAsker([owner](const ProfileDialogRequest &request,
                                  const ProfileCheckFn &check) -> std::optional<ProfileDialogAnswer> {
        ProfileDialog dialog(request, check, owner && owner->isVisible() ? owner.data() : nullptr);
        // Cancel, or closing the dialog, gives nullopt; an accepted dialog gives the answer read
        // before it is destroyed.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.answer();
    });
}

void uninstallProfileDialogs() { setProfileDialogAsker({}); }

} // namespace au
