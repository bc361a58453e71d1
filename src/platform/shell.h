// Starting other programs and the desktop's services. Programs always get an argument list, never a
// command line for a shell.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

class Shell {
public:
    virtual ~Shell() = default;
    virtual bool launch(const QString &program, const QStringList &arguments) = 0;
    // The desktop's default application for the file's type, started with the file as its one argument.
    virtual bool openWithDefault(const QString &path) = 0;
    // Name of that application (empty when the type has none, or the file is itself a program).
    virtual QString defaultApplicationFor(const QString &path) = 0;
    // Full path of that application's program, to be started with an argument list (empty when the type
    // has none, the file is itself a program, or the desktop does not tell).
    virtual QString defaultApplicationPath(const QString &path) { (void)path; return QString(); }
    // The default plain-text editor, as a program to launch (empty when none).
    virtual QString textEditor() = 0;
    virtual bool openInTextEditor(const QString &path) = 0;
    virtual bool showInFileManager(const QString &path) = 0;
    // Moves a file to the desktop's trash; never deletes it for good. `error` gets a readable reason.
    virtual bool trash(const QString &path, QString *error) = 0;
    // Keeps the screen saver off while `inhibit` is true.
    virtual void inhibitScreenSaver(bool inhibit) = 0;
    virtual bool screenSaverInhibited() const = 0;
    // The desktop's screen-saver delay in seconds (0: never); -1 when the desktop does not tell it.
    virtual int screenSaverDelay() const { return -1; }
};

} // namespace au
