// A test fixture with the program started for real: the start-up sequence with the desktop windows over
// one session, the fake services and the fake media engines; the program quits without saving at the end.
#pragma once
#include "app/mainsession.h"
#include "app/program.h"
#include "config/configuration.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/startupui.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace au::test {

class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        appDir = freshDir(QStringLiteral("app"));
        program = std::make_unique<Program>(ui, QStringList{}, appDir);
        program->setMediaEngines(&engines);
        ASSERT_TRUE(program->start());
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
};

} // namespace au::test
