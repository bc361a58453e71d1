// auralith-cli find and similar, run as a program over directories of files named "artist - album -
// title" (the file-name display mode of a new user): one path a line, French messages, exit status.
#include "support/clirun.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;

namespace {
// status starts at -1; lines holds standard output split on line ends, with empty lines dropped.
struct Result {
    int status = -1;
    QStringList lines;
    QString err;
};

Result run(const QStringList &args)
{
    // Created on the first call and shared by every test in this file.
    static const QString home = test::freshDir(QStringLiteral("home"));
    const test::CliRun r = test::runCliAs(args, home);
    return {r.status, r.outText().split(u'\n', Qt::SkipEmptyParts), r.errText()};
}

QString musicDir()
{
    // Built once on first use. The canonical path makes the expected paths compare equal to those
    // the program prints.
    static QString dir;
    if (dir.isEmpty()) {
        dir = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
        // The near-duplicate Queen names differ only in case and a trailing space; the .avi shares
        // their name, and notes.txt is not media.
        for (const char *name : {"The Beatles - Abbey Road - Something.mp3", "The Beatles - Help! - Help.mp3",
                                 "Robert Wyatt - Rock Bottom - Sea Song.mp3", "Queen - Jazz - Bicycle Race.mp3",
                                 "queen - Jazz - bicycle race .mp3", "Queen - Jazz - Bicycle Race.avi", "notes.txt"})
            test::writeFile(dir + QString::fromUtf8(name), "x");
    }
    return dir;
}
} // namespace

TEST(CliFind, CriteriaComparisonsAndFields)
{
    const QString m = musicDir();
    const struct {
        const char *name;
        QStringList args;
        QStringList expected;
    } cases[] = {
        {"title in all fields", {"--titre", "beatles"},
         {m + "The Beatles - Abbey Road - Something.mp3", m + "The Beatles - Help! - Help.mp3"}},
        {"with case", {"--casse", "--titre", "beatles"}, {}},
        {"title and album each in its field", {"--titre", "help", "--album", "help"}, {m + "The Beatles - Help! - Help.mp3"}},
        {"by sound", {"--son", "--artiste", "Rupert Wiat"}, {m + "Robert Wyatt - Rock Bottom - Sea Song.mp3"}},
        {"a text file is no media file", {"--titre", "notes"}, {}},
    };
    // Each case searches the shared directory; an empty expected list means nothing must be found.
    for (const auto &c : cases) {
        const Result r = run(QStringList{QStringLiteral("find")} + c.args + QStringList{m});
        if (c.expected.isEmpty()) {
            // Finding nothing gives status 1, empty standard output and the message as the last
            // line of standard error.
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_TRUE(r.lines.isEmpty()) << c.name;
            // After the listing's offer of the extensions outside the filter (*.avi), as the window lists.
            EXPECT_TRUE(r.err.endsWith(QStringLiteral("\nAucune chanson n'a été trouvée.\n"))) << c.name << r.err.toStdString();
        } else {
            EXPECT_EQ(r.status, 0) << c.name << r.err.toStdString();
            // The output order is not checked, so both lists are compared sorted.
            QStringList sorted = r.lines;
            sorted.sort();
            EXPECT_EQ(sorted, c.expected) << c.name;
        }
    }
}

// Usage errors (no criterion, unknown option, similar without a directory) give status 2; a
// missing directory gives 1.
TEST(CliFind, UsageAndMissingDirectory)
{
    Result r = run({QStringLiteral("find"), musicDir()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Aucun critère n'est spécifié"))) << r.err.toStdString();
    r = run({QStringLiteral("find"), QStringLiteral("--titre"), QStringLiteral("x"), musicDir() + QStringLiteral("absent")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("répertoire inexistant"))) << r.err.toStdString();
    r = run({QStringLiteral("find"), QStringLiteral("--genre"), QStringLiteral("x"), musicDir()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("option inconnue : --genre"))) << r.err.toStdString();
    r = run({QStringLiteral("similar")});
    EXPECT_EQ(r.status, 2);
}

TEST(CliSimilar, GroupsOfTheSameKindOfFileAndNoneFound)
{
    const QString m = musicDir();
    // Only the two .mp3 Queen names form a group, despite their differences in case and spacing;
    // the .avi of the same name is left out.
    Result r = run({QStringLiteral("similar"), m});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QStringList sorted = r.lines;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{m + "Queen - Jazz - Bicycle Race.mp3", m + "queen - Jazz - bicycle race .mp3"}));

    const QString other = test::freshDir(QStringLiteral("other"));
    test::writeFile(other + QStringLiteral("/A - Un.mp3"), "x");
    // .mp3 and .ogg are both audio, so "A - Un" forms a group of two lines, and "B - Deux", being
    // alone, is not printed.
    test::writeFile(other + QStringLiteral("/A - Un.ogg"), "x"); // audio too: same kind of file
    test::writeFile(other + QStringLiteral("/B - Deux.mp3"), "x");
    r = run({QStringLiteral("similar"), other});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines.size(), 2);

    const QString single = test::freshDir(QStringLiteral("single"));
    test::writeFile(single + QStringLiteral("/A - Un.mp3"), "x");
    test::writeFile(single + QStringLiteral("/B - Deux.mp3"), "x");
    // With no pair at all, the status is 1 and standard error holds only this message.
    r = run({QStringLiteral("similar"), single});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("Aucune similitude n'a été trouvée.\n"));
}
