// auralith-cli: the program's core from a terminal, for scripts and terminal users.
#include "app/usage.h"
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Writes the text as UTF-8 and gives the exit status: 0 only when the flush succeeds and standard
// output carries no error flag, so help or version text sent into a closed pipe ends with status
// 1.
int print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// The three spellings that ask for help, all accepted in first place.
bool isHelp(const QString &a) { return a == u"--help" || a == u"-h" || a == u"help"; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is the program's own name, so only what follows it is kept.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return au::usage::cliUsageError();
    // --profil NOM is taken by every subcommand, before or after its name, up to a "--".
    if (!au::cli::takeProfileOption(args))
        return 2;
    // Taking the profile option can leave nothing, as in "auralith-cli --profil NOM" alone, which
    // is then a usage error like an empty command line.
    if (args.isEmpty())
        return au::usage::cliUsageError();
    // --version must stand alone: "--version list" is a usage error rather than a version print.
    if (args.first() == u"--version")
        return args.size() == 1 ? print(au::usage::versionText("auralith-cli")) : au::usage::cliUsageError();
    // "--help", "help" and "help SOUS-COMMANDE".
    if (isHelp(args.first())) {
        if (args.size() == 1)
            return print(au::usage::cliHelp());
        // Only "help NAME" with exactly one known name prints a subcommand's help; "help" followed
        // by two words, or by an unknown name, is a usage error.
        const au::usage::Command *c = args.size() == 2 ? au::usage::cliCommand(args[1]) : nullptr;
        return c ? print(au::usage::cliCommandHelp(*c)) : au::usage::cliUsageError();
    }
    const QString command = args.takeFirst();
    const au::usage::Command *known = au::usage::cliCommand(command);
    // A leading '-' decides the message: "--foo" is called an unknown option, "foo" an unknown
    // subcommand; either way the name is printed with its controls made visible.
    if (!known) {
        au::cli::writeTo(stderr, (command.startsWith(u'-') ? QStringLiteral("auralith-cli : option inconnue : ")
                                                           : QStringLiteral("auralith-cli : sous-commande inconnue : "))
                                     + au::visibleControls(command) + u'\n');
        return au::usage::cliUsageError();
    }
    if (au::usage::asksForHelp(*known, args))
        return print(au::usage::cliCommandHelp(*known));
    // Reached only for a known subcommand whose arguments asked for no help.
    au::cli::recoverAtCliStart(args);
    if (command == u"tags")
        return au::cli::tags(args);
    if (command == u"play")
        return au::cli::play(args);
    if (command == u"list")
        return au::cli::list(args);
    if (command == u"playlist")
        return au::cli::playlist(args);
    if (command == u"tag")
        return au::cli::tag(args);
    if (command == u"browse")
        return au::cli::browse(args);
    if (command == u"copy")
        return au::cli::copy(args);
    if (command == u"move")
        return au::cli::move(args);
    if (command == u"rename")
        return au::cli::rename(args);
    if (command == u"trash")
        return au::cli::trash(args);
    if (command == u"rename-by-tag")
        return au::cli::renameByTag(args);
    if (command == u"console")
        return au::cli::console(args);
    if (command == u"find")
        return au::cli::find(args);
    if (command == u"similar")
        return au::cli::similar(args);
    if (command == u"config")
        return au::cli::configCommand(args);
    // A name that cliCommand knows but that has no branch above still ends as a usage error.
    return au::usage::cliUsageError();
}
