// The console window: its command list is as wide as its longest command, the text box beside it.
#include "app/console.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/consolewindow.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace au;

// Each caption is measured in the list's own font. The list must be strictly wider than the widest
// caption so that none is clipped, and a failure prints that caption.
TEST(ConsoleWindowView, TheCommandListShowsEveryCommandWhole)
{
    test::FakeServices fakes;
    config().resetDefaults();
    // The user configuration directory points at a fresh directory, with a trailing slash, so
    // every run starts from an empty one.
    appDirs().userCfgDir = test::freshDir(QStringLiteral("consolewin")) + u'/';
    Console console;
    ConsoleWindow window(console, nullptr);
    auto *list = window.findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    // The loop needs at least one command, or widest stays 0 and the width check proves nothing.
    ASSERT_GT(list->count(), 0);
    int widest = 0;
    QString longest;
    for (int i = 0; i < list->count(); ++i) {
        const int w = list->fontMetrics().horizontalAdvance(list->item(i)->text());
        if (w > widest) {
            widest = w;
            longest = list->item(i)->text();
        }
    }
    EXPECT_GT(list->width(), widest) << longest.toStdString();
    // The window must exceed the list's width by more than 200 pixels, which leaves the text box
    // its place beside the list.
    EXPECT_GT(window.width(), list->width() + 200) << "room for the text box";
}
