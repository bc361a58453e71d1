// Message boxes, questions, the input box and the common dialogs, as the core asks for them. The style
// bits keep the old message-box values so the boxes of the program read the same everywhere.
#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

namespace au {

namespace Box {
enum : int {
    OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton2 = 256, DefaultButton3 = 512,
    ButtonsMask = 7, IconMask = 112,
};
}

enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A modal box; `style` combines one button set, one icon and a default button.
    virtual Answer message(const QString &text, int style, const QString &title) = 0;
    // The input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString &prompt, const QString &title, const QString &initial) = 0;
    // File dialogs; `filters` are written "label (*.a *.b)". Empty text when cancelled.
    virtual QString openFile(const QString &title, const QString &dir, const QStringList &filters) = 0;
    virtual QString saveFile(const QString &title, const QString &path, const QStringList &filters) = 0;
    virtual QString chooseFolder(const QString &title, const QString &dir) = 0;
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
    virtual void beep() = 0;
    virtual void setWaitCursor(bool on) = 0;
    // Closes every box and modal dialog open now as the user would by closing its window (the
    // cancelling button, or the last one): the calls that opened them return.
    virtual void dismissBoxes() {}
};

// A prompter without a screen (the terminal program, a termination, a child process of the tests): every
// dialog is cancelled, the cursor and the beep do nothing; only the boxes are its own.
class HeadlessPrompter : public Prompter {
public:
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QStringList &) override { return QString(); }
    QString saveFile(const QString &, const QString &, const QStringList &) override { return QString(); }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
    std::optional<QColor> chooseColor(const QColor &) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont &) override { return std::nullopt; }
    void beep() override {}
    void setWaitCursor(bool) override {}
};

} // namespace au
