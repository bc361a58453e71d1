#include "ui/windowfit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace au {

QRect keptInside(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    QRect r(frame.topLeft(), QSize(std::min(frame.width(), area.width()), std::min(frame.height(), area.height())));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
    return r;
}

int captionWidth(const QString &title)
{
    // Window managers draw captions in bold, beside an icon and three buttons.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics caption(font);
    return caption.horizontalAdvance(title) * 11 / 10 + caption.height() * 8;
}

void DialogFitter::fit(QWidget &dialog, bool showing)
{
    const QScreen *screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The caption: the dialog grows to show it, up to the screen's width, unless its size is fixed.
    const int wanted = std::min(captionWidth(dialog.windowTitle()), area.width());
    if (dialog.width() < wanted && dialog.maximumWidth() >= wanted && dialog.minimumWidth() < wanted)
        dialog.resize(wanted, dialog.height());
    // The frame (title bar and borders) counts; before the first show it is not known yet: a title bar
    // of the caption's height is assumed.
    const QRect inside = dialog.geometry();
    QMargins border(inside.left() - dialog.frameGeometry().left(), inside.top() - dialog.frameGeometry().top(),
                    dialog.frameGeometry().right() - inside.right(), dialog.frameGeometry().bottom() - inside.bottom());
    if (border.isNull())
        border = QMargins(2, QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).height() + 10, 2, 2);
    const QRect frame = inside.marginsAdded(border);
    // A dialog nobody placed, as it is shown, is centred by Qt right after this, over its parent or the
    // screen and inside the screen: only its size is ours to keep. Moving it here would pin it where it
    // stands before that, at the screen's corner. A dialog already on the screen is moved.
    if (showing && !dialog.testAttribute(Qt::WA_Moved)) {
        const QSize size = keptInside(QRect(area.topLeft(), frame.size()), area).size().shrunkBy(border);
        if (size != dialog.size())
            dialog.resize(size.expandedTo(dialog.minimumSizeHint().boundedTo(size)));
        return;
    }
    const QRect kept = keptInside(frame, area);
    if (kept == frame)
        return;
    const QSize size = kept.size().shrunkBy(border);
    if (size != dialog.size())
        dialog.resize(size.expandedTo(dialog.minimumSizeHint().boundedTo(size)));
    dialog.move(kept.topLeft());
}

bool DialogFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow())
            fit(*dialog, true);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace au
