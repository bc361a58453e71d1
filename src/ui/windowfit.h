// Dialogs a person can read whole: each dialog, as it is shown, is made wide enough for the window
// manager to show its caption, and is kept inside the free area of its screen (shrunk to it when it is
// larger, moved onto it when it stands partly off it).
#pragma once
#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

namespace au {

// The outside of a window of frame `frame` after it is kept inside `area`: its size at most the area's,
// then moved the least so that it lies inside.
QRect keptInside(const QRect &frame, const QRect &area);

// The width a window needs for its caption `title` to show whole in its title bar (with room for the
// frame's buttons).
int captionWidth(const QString &title);

// Watches every dialog of the application as it is shown (install it on the application object).
class DialogFitter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // What the filter does to one dialog (`showing`: from its show event, before Qt places it); also for
    // windows that are shown before the filter exists, or that grow while shown.
    static void fit(QWidget &dialog, bool showing = false);
};

} // namespace au
