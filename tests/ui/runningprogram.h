// A test fixture with the program started for real: the start-up sequence with the desktop windows over
// one session, the fake services and the fake media engines; the program quits without saving at the end.
// The user is one who has already configured the program: the profile's file is there before the start,
// so no configuration wizard opens (its own test makes a true first start).
#pragma once
#include "app/mainsession.h"
#include "app/program.h"
#include "app/wizard.h"
#include "base/textfile.h"
#include "config/confighooks.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/startupui.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace au::test {

// The default profile's file as a first start leaves it once the wizard is done: the automatic
// configuration, saved. Nothing is written when the file is there already. Call it with services
// installed and before a program starts.
inline void writeConfiguredProfile()
{
    const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/");
    const QString file = dir + QStringLiteral("Auralith.cfg");
    if (QFileInfo::exists(file))
        return;
    ConfigHooks saved = std::exchange(configHooks(), ConfigHooks{});
    config().resetDefaults();
    ConfigurationAutomatique();
    QDir().mkpath(dir);
    const bool written = writeTextLinesAtomic(file, configFileLines(dir));
    configHooks() = std::move(saved);
    config().resetDefaults();
    ASSERT_TRUE(written) << file.toStdString();
}

class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        appDir = freshDir(QStringLiteral("app"));
        writeConfiguredProfile();
        program = std::make_unique<Program>(ui, QStringList{}, appDir);
        program->setMediaEngines(&engines);
        ASSERT_TRUE(program->start());
        // A wizard that opens later (a profile opened for the first time) is left at once, as by a user
        // who closes it; `wizardsShown` counts them.
        setWizardAsker([this](ConfigWizard &) { ++wizardsShown; });
        session = program->session();
        ASSERT_NE(session, nullptr);
        prepare();
    }
    // The test's own setting-up, once the program runs.
    virtual void prepare() {}
    void TearDown() override
    {
        if (program && !program->quitting())
            program->quit(true);
        program.reset();
        config().resetDefaults();
    }

    // A fresh directory of the test by its canonical path, with the final slash.
    static QString canonicalDir(const QString &hint) { return QFileInfo(freshDir(hint)).canonicalFilePath() + u'/'; }
    // Files of `size` bytes under those names in a directory.
    static void writeFiles(const QString &dir, std::initializer_list<const char *> names, int size)
    {
        for (const char *name : names)
            writeFile(dir + QString::fromLatin1(name), QByteArray(size, 'x'));
    }

    FakeServices fakes;
    FakeEngineFactory engines;
    DesktopStartupUi ui;
    QString appDir;
    std::unique_ptr<Program> program;
    MainSession *session = nullptr;
    int wizardsShown = 0;
};

} // namespace au::test
