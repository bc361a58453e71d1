// auralith-cli console [--profil NOM] [--] [COMMANDE...]: runs commands of the system command console
// (the arguments, else one a line from standard input) against the configuration of a profile with that
// profile's rights, and prints each answer on standard output. The configuration is saved when a SET
// changed it. A refused command prints its answer and the status is 1. A profile's password is asked on
// the terminal, never taken from the command line.
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "app/console.h"
#include "app/usage.h"
#include "app/program.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "config/profiles.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace au::cli {

namespace {

void say(const QString &text) { writeTo(stderr, QStringLiteral("auralith-cli console : ") + text + u'\n'); }

} // namespace

int console(const QStringList &args)
{
    StderrBoxes boxes;
    QStringList commands;
    bool options = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (options && a == u"--") {
            options = false;
        } else if (options && a.startsWith(u"--")) {
            say(QStringLiteral("option inconnue ") + visibleControls(a));
            return usage::cliUsageError(u"console");
        } else {
            commands << a;
        }
    }

    if (!loadUserSettings())
        return 1;
    // What the opening itself settled (the list mode of a start, widths brought within bounds) is not
    // this command's change: a save writes only what the commands set, over what the file holds then.
    config().markLoaded();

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
        if (Console::isRefusal(reply))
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
