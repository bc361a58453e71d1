// Message boxes and common dialogs on QtWidgets.
#pragma once
#include "platform/eventpump.h"
#include "platform/prompter.h"

namespace au {

// The QtWidgets prompter: each box and dialog hides any visible splash window while it is open,
// and takes the active window as its parent unless that window is the splash.
class QtPrompter final : public Prompter {
public:
    Answer message(const QString &text, int style, const QString &title) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &initial) override;
    QString openFile(const QString &title, const QString &dir, const QStringList &filters) override;
    QString saveFile(const QString &title, const QString &path, const QStringList &filters) override;
    QString chooseFolder(const QString &title, const QString &dir) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    void beep() override;
    void setWaitCursor(bool on) override;
    void dismissBoxes() override;

private:
    // Count of setWaitCursor(true) calls not yet matched. The override cursor is set on the first
    // call and restored when the count returns to zero; extra false calls never take it below
    // zero.
    int m_waitDepth = 0;
};

// Lets the core run pending events for at most 20 milliseconds per call.
class QtEventPump final : public EventPump {
public:
    void processPending() override;
};

} // namespace au
