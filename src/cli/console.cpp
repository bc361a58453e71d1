// auralith-cli console [--profil NOM] [--] [COMMANDE...]: runs commands of the system command console
// (the arguments, else one a line from standard input) against the configuration of a profile with that
// profile's rights, and prints each answer on standard output. The configuration is saved when a SET
// changed it. A refused command prints its answer and the status is 1. A profile's password is asked on
// the terminal, never taken from the command line.
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "app/console.h"
#include "app/program.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "config/profiles.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace au::cli {

namespace {

void say(const QString &text) { writeTo(stderr, QStringLiteral("auralith-cli console : ") + text + u'\n'); }

// One line typed on the terminal without echo; false when there is no terminal.
bool askPassword(const QString &profile, QString *typed)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray prompt = (QStringLiteral("Mot de passe du profil « ") + profile + QStringLiteral(" » : ")).toUtf8();
    if (::write(fd, prompt.constData(), size_t(prompt.size())) < 0) {
        ::close(fd);
        return false;
    }
    termios old{};
    const bool term = ::tcgetattr(fd, &old) == 0;
    if (term) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    char c = 0;
    bool got = false;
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
    *typed = QString::fromUtf8(line);
    return got;
}

} // namespace

int console(const QStringList &args)
{
    StderrBoxes boxes;
    QString profile;
    QStringList commands;
    bool options = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (options && a == u"--") {
            options = false;
        } else if (options && a == u"--profil") {
            if (i + 1 >= args.size()) {
                say(QStringLiteral("--profil demande un nom de profil"));
                return 2;
            }
            profile = args[++i];
        } else if (options && a.startsWith(u"--")) {
            say(QStringLiteral("option inconnue ") + a);
            return 2;
        } else {
            commands << a;
        }
    }

    HeadlessStartupUi ui;
    Program settings(ui, {}, QCoreApplication::applicationDirPath());
    settings.decideConfigDirs();
    settings.setFixedDefaults();
    settings.readCommonSettings();
    settings.buildTypeLists();
    profileSession().load();
    if (!profile.isEmpty()) {
        const ProfileTable &table = profileSession().table();
        const int i = table.indexOf(profile);
        if (i < 0) {
            say(QStringLiteral("profil inconnu : ") + profile);
            return 1;
        }
        if (!table.entries[i].password.isEmpty()) {
            QString typed;
            if (!askPassword(profile, &typed)) {
                say(QStringLiteral("le mot de passe du profil se tape sur le terminal"));
                return 1;
            }
            if (!profileSession().checkPassword(profile, typed)) {
                say(QStringLiteral("mot de passe incorrect"));
                return 1;
            }
        }
        setOpenProfileName(profile);
    }
    settings.openProfileConfiguration();

    if (commands.isEmpty()) {
        QTextStream in(stdin);
        QString line;
        while (in.readLineInto(&line))
            commands << line;
    }

    Console interpreter;
    int status = 0;
    for (const QString &command : std::as_const(commands)) {
        const QString reply = interpreter.execute(command);
        if (reply.startsWith(QStringLiteral("ERREUR COMMANDE")))
            status = 1;
        if (!reply.isEmpty())
            writeTo(stdout, reply + u'\n');
    }
    if (interpreter.takeConfigurationChanged() && !SaveFichierInit()) {
        say(QStringLiteral("la configuration n'a pas pu être enregistrée"));
        status = 1;
    }
    return status;
}

} // namespace au::cli
