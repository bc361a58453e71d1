/*
 * Shared helpers for the subcommands: text written to the terminal with its controls made visible,
 * a prompter that turns boxes into lines on standard error with default answers, parsing of file
 * arguments and of --profil, a password typed on /dev/tty, and the start-up steps of loading
 * settings and recovering. takeProfileOption keeps the name in a function-local static that
 * loadUserSettings reads, so it must run first for --profil to count. StderrBoxes puts its
 * prompter into services() only when none is there, and its destructor clears only what it put
 * there.
 */
#include "cli/clisupport.h"
#include "cli/jsonout.h"

#include "app/program.h"
#include "base/paths.h"
#include "base/text.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "fileops/cleanup.h"
#include "library/mediadirs.h"
#include "playback/playlist.h"
#include "config/profiles.h"
#include "platform/services.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace au::cli {

void writeTo(std::FILE *stream, const QString &text)
{
    // The last guard before the terminal: the line breaks of a box become plain line ends, and whatever
    // control a name or a tag brought along is written visibly, never obeyed.
    QString lines = text;
    // CR LF is folded first so that its CR is not written as a visible control; a lone CR is still
    // shown visibly.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray b = visibleControls(lines, true).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stream);
    std::fflush(stream);
}

Answer StderrPrompter::message(const QString &text, int style, const QString &title)
{
    // Counts every box, read back through StderrBoxes::shown().
    ++shown;
    writeTo(stderr, title + QStringLiteral(" :\n") + text + u'\n');
    // Only the button bits choose the answer: a YesNoCancel box returns Yes at once, so no
    // question waits for input.
    switch (style & Box::ButtonsMask) {
    case Box::YesNo:
    case Box::YesNoCancel: return Answer::Yes;
    case Box::RetryCancel: return Answer::Retry;
    default: return Answer::Ok;
    }
}

QStringList fileArguments(const QString &command, const QStringList &args, OutputChoice *output)
{
    QStringList files;
    bool options = true;
    for (const QString &a : args) {
        if (options && a == u"--") {
            options = false;
        } else if (options && output && output->take(a)) {
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            // The empty result tells the caller there was a usage error; a lone "-" is taken as a
            // file, since an option needs more than one character.
            writeTo(stderr, QStringLiteral("auralith-cli ") + command + QStringLiteral(" : option inconnue : ") + visibleControls(a) + u'\n');
            return {};
        } else {
            files << a;
        }
    }
    return files;
}

StderrBoxes::StderrBoxes()
{
    // A prompter already installed (an outer StderrBoxes, say) is left in place, and m_installed
    // stays false so this destructor leaves it alone.
    if (!services().prompter) {
        services().prompter = &m_prompter;
        m_installed = true;
    }
}

StderrBoxes::~StderrBoxes()
{
    if (m_installed)
        services().prompter = nullptr;
}


std::optional<QString> askTerminalPassword(const QString &prompt)
{
    // The terminal is opened directly so that the password comes from it even when standard input
    // or output is redirected; O_NOCTTY keeps it from becoming the controlling terminal.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const QByteArray text = prompt.toUtf8();
    if (::write(fd, text.constData(), size_t(text.size())) < 0) {
        ::close(fd);
        return std::nullopt;
    }
    termios old{};
    // When the device is not a terminal, echo is left as it is and nothing is restored afterwards.
    const bool term = ::tcgetattr(fd, &old) == 0;
    if (term) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    char c = 0;
    bool got = false;
    // Reads byte by byte up to LF, CR or end of input; `got` tells a bare Enter (an empty
    // password) apart from end of input at once (nullopt).
    while (::read(fd, &c, 1) == 1) {
        got = true;
        if (c == '\n' || c == '\r')
            break;
        line.append(c);
    }
    if (term)
        ::tcsetattr(fd, TCSAFLUSH, &old);
    (void)!::write(fd, "\n", 1);
    ::close(fd);
    if (!got)
        return std::nullopt;
    return QString::fromUtf8(line);
}

namespace {
QString &profileOption()
{
    static QString name;
    return name;
}
} // namespace

bool takeProfileOption(QStringList &args)
{
    bool given = false;
    // `i` moves on only past other arguments; a removal shifts the next argument into position
    // `i`.
    for (qsizetype i = 0; i < args.size();) {
        const QString &a = args[i];
        if (a == u"--")
            break;
        const bool joined = a.startsWith(u"--profil=");
        if (a != u"--profil" && !joined) {
            ++i;
            continue;
        }
        // A second --profil is refused even when it names the same profile.
        if (given) {
            writeTo(stderr, QStringLiteral("auralith-cli : --profil est donné deux fois.\n"));
            return false;
        }
        QString name;
        if (joined) {
            // 9 is the length of "--profil=".
            name = a.mid(9);
            args.removeAt(i);
        } else if (i + 1 < args.size()) {
            name = args[i + 1];
            args.remove(i, 2);
        } else {
            // A trailing "--profil" with no value is removed and leaves the name empty, which is
            // refused just below.
            args.removeAt(i);
        }
        if (name.isEmpty()) {
            writeTo(stderr, QStringLiteral("auralith-cli : --profil demande un nom de profil.\n"));
            return false;
        }
        profileOption() = name;
        given = true;
    }
    return true;
}

bool loadUserSettings(const QString &requestedHere)
{
    // A name passed by the caller wins over --profil.
    const QString requested = requestedHere.isEmpty() ? profileOption() : requestedHere;
    HeadlessStartupUi ui;
    Program settings(ui, {}, QCoreApplication::applicationDirPath());
    settings.decideConfigDirs();
    settings.setFixedDefaults();
    settings.readCommonSettings();
    settings.buildTypeLists();
    // The profile and its rights, as at a start of the window: never the administrator's by default.
    QString refusal;
    bool noTerminal = false;
    // `noTerminal` records whether the last prompt found no terminal, so that the refusal can add
    // that the password is typed there.
    const auto password = [&noTerminal] {
        const auto typed = askTerminalPassword(QStringLiteral("Mot de passe du profil de configuration : "));
        noTerminal = !typed;
        return typed;
    };
    if (!openProfileWithoutDialog(requested, password, &refusal)) {
        if (noTerminal)
            refusal += QStringLiteral(" Il se tape sur le terminal.");
        writeTo(stderr, QStringLiteral("auralith-cli : ") + refusal + u'\n');
        return false;
    }
    // The profile's own file is read only after the profile has opened.
    settings.openProfileConfiguration();
    // The directories the window sweeps at its start, now that the settings tell them.
    removeStaleTemporariesAtStart(mediaDirectories(), config().number(u"Media_View_Path") == 1,
                                  {playlistDirectory(), directoryOf(NomFichierCfg()), appDirs().commonCfgDir});
    return true;
}

bool recoverAtCliStart(const QStringList &args)
{
    // Recovery runs before the temporaries are swept; its problem decides the result, but the
    // sweep still happens.
    const StartRecovery r = recoverAtStart();
    if (!r.text.isEmpty())
        writeTo(stderr, QStringLiteral("auralith-cli : ") + r.text + u'\n');
    QStringList dirs;
    for (const QString &a : args) {
        const QFileInfo info(a);
        if (a.isEmpty() || !info.exists())
            continue;
        // A file argument contributes its containing directory; arguments that do not exist are
        // skipped.
        dirs << (info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    }
    removeStaleTemporariesAtStart({}, false, dirs);
    return !r.problem;
}

} // namespace au::cli
