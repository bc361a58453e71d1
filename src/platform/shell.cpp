/*
 * Decides whether a program would run a file handed to it as a program, and shows the French boxes
 * for files that nothing could open. isCommandRunner matches the program's own file name against a
 * list of shells, launchers and interpreters, then the name of the canonical target of its path,
 * or of the executable found on the search path. runsFileAsProgram adds a check on the first
 * argument that is not a variable assignment. Both boxes go through showBox, so without a prompter
 * they show nothing and count as answered OK.
 */
#include "platform/shell.h"

#include "base/product.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace au {

namespace {
// Shells, interpreters and the programs that start the program named by their first argument, with or
// without a version after the name ("python3.11", "lua5.4", "guile-3.0"), and the dynamic loader.
bool runnerName(const QString &name)
{
    // Built once. The trailing [-0-9.]* lets "python3.11" and "guile-3.0" match while "pythonista"
    // does not. The second branch takes loaders such as "ld-linux-x86-64.so.2". Case is ignored.
    static const QRegularExpression runner(
        QStringLiteral("^(?:sh|bash|rbash|dash|ash|zsh|ksh|ksh93|mksh|pdksh|oksh|yash|posh|csh|tcsh|fish|xonsh|elvish|nu"
                       "|env|nohup|nice|setsid|sudo|doas|pkexec|runuser|chroot|stdbuf|timeout|ionice|chrt|taskset|time"
                       "|xargs|strace|ltrace|valgrind|firejail|systemd-run|flatpak-spawn|dbus-launch|dbus-run-session"
                       "|ssh-agent|torsocks|proxychains|wine|wine64"
                       "|python|pypy|perl|ruby|irb|php|lua|luajit|node|nodejs|bun|deno|tclsh|wish|expect|guile|awk"
                       "|gawk|mawk|nawk|rscript|julia|pwsh|osascript)[-0-9.]*$"
                       "|^ld(?:-linux.*|-musl.*)?\\.so(?:\\.[0-9]+)*$"),
        QRegularExpression::CaseInsensitiveOption);
    return runner.match(name).hasMatch();
}

bool isAssignment(const QString &word)
{
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    return assignment.match(word).hasMatch();
}
} // namespace

bool isCommandRunner(const QString &program)
{
    if (program.isEmpty())
        return false;
    if (runnerName(QFileInfo(program).fileName()))
        return true;
    // A link or a copy under another name ("/usr/local/bin/lecteur -> /bin/bash") is known by its target.
    const QString found = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    // canonicalFilePath resolves every link and is empty for a missing file, so a name that cannot
    // be found or resolved counts as no runner.
    const QString target = found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
    return !target.isEmpty() && runnerName(QFileInfo(target).fileName());
}

bool runsFileAsProgram(const QString &program, const QStringList &arguments)
{
    if (!isCommandRunner(program))
        return false;
    // Only the first word that is not an assignment decides. With ["A=1", "clip.mp4"] the answer
    // is whether clip.mp4 exists; an option such as "-c" as that word gives false.
    for (const QString &word : arguments) {
        if (isAssignment(word))
            continue;
        return !word.startsWith(u'-') && QFileInfo::exists(word);
    }
    // No arguments, or only assignments: no file is named.
    return false;
}

namespace {
// The sentence telling where the setting lives in the configuration dialog, shared by both boxes
// below.
QString whereToSet(const QString &lead, const QString &settingLabel)
{
    return lead + QStringLiteral(" dans Option > Configuration..., page « Programmes annexes », réglage « ")
           + settingLabel + QStringLiteral(" ».");
}
} // namespace

bool openWithDesktopOrTell(const QString &path, const QString &settingLabel, bool text)
{
    Shell *shell = services().shell;
    // The text editor is tried first only for text files; if it fails, or the file is not text,
    // the default application is tried. Without a shell service the box is shown at once.
    if (shell && ((text && shell->openInTextEditor(path)) || shell->openWithDefault(path)))
        return true;
    showBox(QStringLiteral("Impossible d'ouvrir le fichier :\n") + path
                + QStringLiteral("\n\nAucun programme n'est configuré pour l'ouvrir et le bureau n'a pas d'application "
                                 "par défaut pour ce type de fichier.\n\n")
                + whereToSet(QStringLiteral("Indiquez-en un"), settingLabel),
            Box::Exclamation, product::title(QStringLiteral("Ouvrir un fichier")));
    return false;
}

void tellProgramDoesNotStart(const QString &program, const QString &path, const QString &settingLabel)
{
    showBox(QStringLiteral("Le programme « ") + program + QStringLiteral(" » ne démarre pas : impossible d'ouvrir le fichier :\n")
                + path + QStringLiteral("\n\n") + whereToSet(QStringLiteral("Corrigez-le"), settingLabel),
            Box::Exclamation, product::title(QStringLiteral("Ouvrir un fichier")));
}

} // namespace au
