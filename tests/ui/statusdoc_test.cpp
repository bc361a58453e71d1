// docs/status.md tells developers which menu entries still wait for their feature: the running program
// must agree with it, entry by entry.
#include "app/commands.h"
#include "app/princip.h"
#include "support/testenv.h"
#include "ui/runningprogram.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace au;

using StatusDocTest = test::RunningProgram;

// Both sets must match exactly: every action entry that is not available must be listed, and no
// listed entry may be available.
TEST_F(StatusDocTest, TheWaitingListNamesExactlyTheEntriesWithoutAnAction)
{
    const QString doc = QString::fromUtf8(test::readFile(test::sourceDir() + "/docs/status.md"));
    const qsizetype start = doc.indexOf(QStringLiteral("## Waiting for their feature"));
    ASSERT_GE(start, 0);
    // The section runs up to the next level-two heading, or to the end of the file when there is
    // none (mid with -1).
    const qsizetype end = doc.indexOf(QStringLiteral("\n## "), start + 1);
    const QString section = doc.mid(start, end < 0 ? -1 : end - start);
    QSet<QString> listed;
    // Matches a table row whose second cell holds only a backquoted name, at the start of any
    // line. For example "| x | `Name` |" captures Name.
    static const QRegularExpression row(QStringLiteral("^\\|[^|]*\\| `([^`]+)` \\|"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(section); it.hasNext();)
        listed.insert(it.next().captured(1));

    QSet<QString> waiting;
    // Only commands of kind Action are compared; entries of other kinds are not considered
    // waiting.
    for (const CommandDef &c : commandTable())
        if (c.kind == CommandKind::Action && !session->princip().isAvailable(c.name))
            waiting.insert(c.name);

    for (const QString &name : waiting)
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " has no action but is not listed as waiting";
    for (const QString &name : listed)
        EXPECT_TRUE(waiting.contains(name)) << name.toStdString() << " works but is listed as waiting";
}
