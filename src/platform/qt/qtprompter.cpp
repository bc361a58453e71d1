#include "platform/qt/qtprompter.h"

#include "base/text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace au {

namespace {
// QT_LOGGING_RULES="auralith.boxes.debug=true" writes the title and text of each box on standard error as
// it opens: what a box asks can be followed on a machine without a screen.
Q_LOGGING_CATEGORY(lcBoxes, "auralith.boxes", QtInfoMsg)

bool isSplash(const QWidget *w) { return w && w->windowType() == Qt::SplashScreen; }

QWidget *parentWindow()
{
    QWidget *w = QApplication::activeWindow();
    return isSplash(w) ? nullptr : w;
}

// No box may open under the splash window: the splash steps aside while a box or a dialog is open and
// comes back when it closes.
class SplashAside {
public:
    SplashAside()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (isSplash(w) && w->isVisible()) {
                m_hidden.append(w);
                w->hide();
            }
    }
    ~SplashAside()
    {
        for (const QPointer<QWidget> &w : m_hidden)
            if (w)
                w->show();
    }
    SplashAside(const SplashAside &) = delete;
    SplashAside &operator=(const SplashAside &) = delete;

private:
    QList<QPointer<QWidget>> m_hidden;
};

// The width a box needs for the window manager to show its whole title: the caption in the title font,
// with room for the frame's buttons; never more than most of the screen.
int titleWidth(const QWidget &box, const QString &title)
{
    // Window managers draw captions in bold, beside an icon and three buttons.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int caption = QFontMetrics(font).horizontalAdvance(title) * 11 / 10 + QFontMetrics(font).height() * 8;
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : caption;
    return std::min(caption, most);
}

// A message box lays itself out from its text alone: a spacer across its grid keeps it as wide as its title.
void widenForTitle(QMessageBox &box, const QString &title)
{
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(box, title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

struct ButtonDef {
    QMessageBox::StandardButton button;
    Answer answer;
};

std::vector<ButtonDef> buttonsFor(int style)
{
    switch (style & Box::ButtonsMask) {
    case Box::OkCancel: return {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
    case Box::AbortRetryIgnore:
        return {{QMessageBox::Abort, Answer::Abort}, {QMessageBox::Retry, Answer::Retry}, {QMessageBox::Ignore, Answer::Ignore}};
    case Box::YesNoCancel:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
    case Box::YesNo: return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case Box::RetryCancel: return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
    default: return {{QMessageBox::Ok, Answer::Ok}};
    }
}
} // namespace

Answer QtPrompter::message(const QString &text, int style, const QString &title)
{
    qCDebug(lcBoxes).noquote() << title << "|" << QString(text).replace(u'\n', QStringLiteral("\\n"));
    const SplashAside aside;
    QMessageBox box(parentWindow());
    box.setWindowTitle(title);
    // A box names files and quotes tags: its text is shown as it is, never as markup, and the controls
    // that would turn a name around or hide part of it are shown.
    box.setTextFormat(Qt::PlainText);
    box.setText(visibleControls(text, true));
    switch (style & Box::IconMask) {
    case Box::Critical: box.setIcon(QMessageBox::Critical); break;
    case Box::Question: box.setIcon(QMessageBox::Question); break;
    case Box::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Box::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const auto defs = buttonsFor(style);
    QMessageBox::StandardButtons set;
    for (const auto &d : defs)
        set |= d.button;
    box.setStandardButtons(set);
    // French captions whatever the Qt translation installed.
    static const QHash<int, QString> captions{{QMessageBox::Ok, QStringLiteral("OK")},
                                             {QMessageBox::Cancel, QStringLiteral("Annuler")},
                                             {QMessageBox::Yes, QStringLiteral("&Oui")},
                                             {QMessageBox::No, QStringLiteral("&Non")},
                                             {QMessageBox::Abort, QStringLiteral("&Abandonner")},
                                             {QMessageBox::Retry, QStringLiteral("&Réessayer")},
                                             {QMessageBox::Ignore, QStringLiteral("&Ignorer")}};
    for (const auto &d : defs)
        if (QAbstractButton *b = box.button(d.button))
            b->setText(captions.value(d.button));
    const int def = (style & Box::DefaultButton3) ? 2 : (style & Box::DefaultButton2) ? 1 : 0;
    if (def < int(defs.size()))
        box.setDefaultButton(defs[def].button);
    if (defs.size() == 1)
        box.setEscapeButton(defs[0].button);
    widenForTitle(box, title);
    box.raise();
    const int pressed = box.exec();
    for (const auto &d : defs)
        if (d.button == pressed)
            return d.answer;
    // Closing the box counts as its cancelling button, or its last one.
    for (const auto &d : defs)
        if (d.answer == Answer::Cancel)
            return d.answer;
    return defs.back().answer;
}

std::optional<QString> QtPrompter::input(const QString &prompt, const QString &title, const QString &initial)
{
    bool ok = false;
    const SplashAside aside;
    QInputDialog box(parentWindow());
    box.setWindowTitle(title);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(visibleControls(prompt, true));
    box.setTextValue(initial);
    // A long prompt wraps instead of stretching the box across the screen.
    for (QLabel *label : box.findChildren<QLabel *>()) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    // The dialog sets its own minimum size from its layout when shown: the edit line carries the width.
    if (auto *edit = box.findChild<QLineEdit *>())
        edit->setMinimumWidth(std::max(420, titleWidth(box, title)) - 24);
    ok = box.exec() == QDialog::Accepted;
    if (!ok)
        return std::nullopt;
    return box.textValue();
}

QString QtPrompter::openFile(const QString &title, const QString &dir, const QStringList &filters)
{
    const SplashAside aside;
    return QFileDialog::getOpenFileName(parentWindow(), title, dir, filters.join(QStringLiteral(";;")));
}

QString QtPrompter::saveFile(const QString &title, const QString &path, const QStringList &filters)
{
    const SplashAside aside;
    return QFileDialog::getSaveFileName(parentWindow(), title, path, filters.join(QStringLiteral(";;")));
}

QString QtPrompter::chooseFolder(const QString &title, const QString &dir)
{
    const SplashAside aside;
    return QFileDialog::getExistingDirectory(parentWindow(), title, dir);
}

std::optional<QColor> QtPrompter::chooseColor(const QColor &initial)
{
    const SplashAside aside;
    const QColor c = QColorDialog::getColor(initial, parentWindow());
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> QtPrompter::chooseFont(const QFont &initial)
{
    bool ok = false;
    const SplashAside aside;
    const QFont f = QFontDialog::getFont(&ok, initial, parentWindow());
    if (!ok)
        return std::nullopt;
    return f;
}

void QtPrompter::beep() { QApplication::beep(); }

void QtPrompter::setWaitCursor(bool on)
{
    if (on) {
        if (m_waitDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_waitDepth > 0 && --m_waitDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void QtPrompter::dismissBoxes()
{
    // The innermost first: each call that opened one returns once its event loop gets control back.
    QWidget *previous = nullptr;
    while (QWidget *w = QApplication::activeModalWidget()) {
        if (w == previous)
            break; // it would not close
        previous = w;
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
    }
}

void QtEventPump::processPending() { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }

} // namespace au
