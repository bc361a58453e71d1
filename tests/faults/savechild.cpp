// Runs the saves of the shut-down once (the profile file with its two backups, then the tool-bar layout)
// in a profile directory, with the error log in a second directory, for the fault tests that run it with
// the fault library preloaded. Each box goes to standard output as one line: "BOX", the title and the
// text (line ends as "|"), separated by tabs; then "profile=<0|1> toolbar=<0|1>".
#include "app/commands.h"
#include "base/paths.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "platform/services.h"
#include "printingprompter.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <profile directory> <log directory>\n", argv[0]);
        return 2;
    }
    au::test::PrintingPrompter prompter;
    au::services() = au::Services{&prompter, nullptr, nullptr, nullptr, nullptr};
    au::appDirs().userCfgDir = au::withSlash(QString::fromLocal8Bit(argv[1]));
    au::appDirs().logDir = au::withSlash(QString::fromLocal8Bit(argv[2]));
    au::setOpenProfileName(au::DefaultProfileName);
    au::config().resetDefaults();
    au::config().set(u"SafeSaveCfgBak", true);
    au::config().set(u"ConfigEncBak", true);
    au::config().set(u"SafeSaveFileLog", true);
    const bool profile = au::saveConfigurationAtExit();
    const bool toolBar = au::saveToolBar({QStringLiteral("Play"), QStringLiteral("SEP1"), QStringLiteral("Stop")});
    std::printf("profile=%d toolbar=%d\n", int(profile), int(toolBar));
    std::fflush(stdout);
    au::services() = au::Services{};
    return 0;
}
