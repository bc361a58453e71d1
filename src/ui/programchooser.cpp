/*
 * A composite widget of a path line edit and a "..." button that opens a chooser suited to its
 * kind: program, folder or data file. Each text change recolours the text, red when the path names
 * nothing existing, and emits edited. setText fills the box without emitting edited. setFileChoice
 * supplies the file name and filter that the data-file chooser starts from.
 */
#include "ui/programchooser.h"

#include "base/paths.h"
#include "config/separatortest.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace au {

PathChooser::PathChooser(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setObjectName(QStringLiteral("browse"));
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &t) {
        recolour();
        Q_EMIT edited(t);
    });
    connect(m_button, &QToolButton::clicked, this, &PathChooser::browse);
    // Colours the initial empty text, which counts as missing for a data file.
    recolour();
}

QString PathChooser::text() const { return m_edit->text(); }

void PathChooser::setText(const QString &text)
{
    // Blocking the edit's signals also skips the textChanged handler, so recolour is called here
    // directly.
    const QSignalBlocker block(m_edit);
    m_edit->setText(text);
    recolour();
}

void PathChooser::setFileChoice(const QString &name, const QString &filter)
{
    m_fileName = name;
    m_filter = filter;
}

void PathChooser::recolour()
{
    const QString t = m_edit->text();
    bool missing = false;
    switch (m_kind) {
    case Kind::Program:
        missing = programMissing(t);
        break;
    case Kind::Folder:
        missing = directoryMissing(t);
        break;
    case Kind::DataFile:
        missing = t.isEmpty() || !QFileInfo(t).isFile();
        break;
    }
    QPalette pal = m_edit->palette();
    // The normal colour is taken from this widget's palette, not the edit's, because the edit's
    // own palette may still hold red from an earlier recolour.
    pal.setColor(QPalette::Text, missing ? QColor(Qt::red) : palette().color(QPalette::Text));
    m_edit->setPalette(pal);
}

void PathChooser::browse()
{
    Prompter *p = services().prompter;
    if (!p)
        return;
    QString chosen;
    switch (m_kind) {
    case Kind::Program:
        // A cancelled program choice yields an empty string, which leaves the box unchanged below.
        chosen = chooseProgramFile(m_edit->text()).value_or(QString());
        break;
    case Kind::Folder:
        chosen = p->chooseFolder(QStringLiteral("Choisir un répertoire"), m_edit->text());
        // A chosen folder is passed through withSlash before it is stored.
        if (!chosen.isEmpty())
            chosen = withSlash(chosen);
        break;
    case Kind::DataFile: {
        QString start = m_edit->text();
        // The data-file dialog starts from the bare offered name when the box is empty or its
        // folder does not exist. It starts from the offered name inside the box's folder when the
        // box names no file, and from the box's file otherwise.
        if (start.isEmpty() || !QFileInfo(directoryOf(start)).isDir())
            start = m_fileName;
        else if (!QFileInfo(start).isFile())
            start = directoryOf(start) + m_fileName;
        chosen = p->openFile(QStringLiteral("Choisir un fichier"), start, {m_filter});
        break;
    }
    }
    if (!chosen.isEmpty())
        m_edit->setText(chosen); // tells `edited`
}

} // namespace au
