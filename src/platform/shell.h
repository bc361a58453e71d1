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
    // Full path of that application's program, for showing only (empty when the type has none, the file
    // is itself a program, or the desktop does not tell): the application is started by its desktop entry
    // through openWithApplication, which keeps the entry's own arguments.
    virtual QString defaultApplicationPath(const QString &path) { (void)path; return QString(); }
    // The desktop entry of that application ("vlc.desktop"; empty as for defaultApplicationFor).
    virtual QString defaultApplicationId(const QString &path) { (void)path; return QString(); }
    // Starts the desktop entry `applicationId` on the file as the entry's command line asks for it (path
    // or URI, one argument whatever its characters). False when the entry is unknown, would run the file
    // as a program, the file is itself a program, or the application does not start.
    virtual bool openWithApplication(const QString &applicationId, const QString &path)
    {
        (void)applicationId;
        (void)path;
        return false;
    }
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

// True when `program` (a path or a bare name) is a command interpreter or a program that starts the
// program its arguments name: a shell, `env`, `nohup`, `python3`, `perl`... Recognised by its own file
// name and by the name of the file it links to.
bool isCommandRunner(const QString &program);
// True when starting `program` with `arguments` would run an existing file as a program: `program` is a
// command runner and its first argument that is not a variable assignment (`A=1`) names an existing
// file. A media file handed so would be read as a script, whatever lines its tags hide.
bool runsFileAsProgram(const QString &program, const QStringList &arguments);

// Opens `path` for a command that has no program of its own configured: a text file (`text`) in the
// desktop's text editor, else any file with the desktop's default application for its type. When the
// desktop has none either, says so in a box that names the file and the setting to fill in (`settingLabel`,
// as the configuration dialog shows it on its page "Programmes annexes"). False when nothing started.
bool openWithDesktopOrTell(const QString &path, const QString &settingLabel, bool text);
// The box of a configured program that does not start on `path`.
void tellProgramDoesNotStart(const QString &program, const QString &path, const QString &settingLabel);

} // namespace au
