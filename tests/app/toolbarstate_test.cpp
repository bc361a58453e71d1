// The tool bar's buttons against what a press does: in every state of the window, a button that shows
// enabled runs its command, and one that shows disabled runs nothing.
#include "app/commands.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

TEST(ToolBarState, AButtonThatShowsEnabledActs)
{
    config().resetDefaults();
    FakeServices services;
    Princip p;
    QStringList ran;
    for (const CommandDef &d : commandTable())
        if (d.kind == CommandKind::Action && !d.toolKey.isEmpty())
            p.setAction(d.name, [&ran, name = d.name] { ran << name; });

    // Each case sets only the line, selection and now-playing counts and the list mode string. The
    // mode strings such as "/0", "/1" and "/3" are used exactly as given.
    struct Case {
        const char *name;
        int lines, selected, nowPlaying;
        const char *mode;
    } cases[] = {
        {"nothing shown", 0, 0, 0, "/0"},
        {"lines, no selection, a list in progress", 4, 0, 3, "/1"},
        {"lines and a selection, a list in progress", 4, 1, 3, "/1"},
        {"the now-playing view, no selection", 3, 0, 3, "/3"},
        {"the now-playing view, a selection", 3, 2, 3, "/3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The state is taken from the window first, so the fields a case does not set keep their
        // current values.
        PrincipState s = p.state();
        s.lineCount = c.lines;
        s.selectedCount = c.selected;
        s.nowPlayingCount = c.nowPlaying;
        s.listMode = QString::fromLatin1(c.mode);
        p.setState(s);
        // The tool bar is refreshed after setState, so that the enabled look read below matches
        // this case's state.
        p.refreshToolBar();
        for (const QString &key : customizableToolKeys()) {
            const CommandDef *d = findCommandByToolKey(tool::commandKey(key));
            // A key with no command, a separator or a space has no action to compare against, so
            // it is skipped.
            if (!d || tool::isSeparator(key) || tool::isSpace(key))
                continue;
            SCOPED_TRACE(key.toStdString());
            ran.clear();
            const bool shown = p.toolEnabled(key);
            p.runToolKey(key);
            // The check works both ways. A button that shows enabled but runs nothing fails, and
            // so does one that shows disabled but still runs a command.
            EXPECT_EQ(!ran.isEmpty(), shown);
        }
    }
    // The now-playing list is shown from its button without a selection.
    PrincipState s = p.state();
    // A lines-shown state with nothing selected: the button still shows enabled, and a press runs
    // exactly one command.
    s.lineCount = 4;
    s.selectedCount = 0;
    s.nowPlayingCount = 3;
    s.listMode = QStringLiteral("/1");
    p.setState(s);
    ran.clear();
    ASSERT_TRUE(p.toolEnabled(QStringLiteral("AffichePlayListEnCour")));
    p.runToolKey(QStringLiteral("AffichePlayListEnCour"));
    EXPECT_EQ(ran, QStringList({QStringLiteral("MNLectureAfficherEnCours")}));
}
