// auralith-cli browse, run as a program over files tagged by the id3v2 tool: the values of each part of
// the selector in tree order, their counts, and the answers to bad input.
#include "support/clirun.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace au;

namespace {

// The status stays -1 unless the run sets it.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

Result runBrowse(const QString &home, const QStringList &args)
{
    // Prepends the subcommand and runs the program with `home` as its home directory.
    const test::CliRun r = test::runCliAs(QStringList{QStringLiteral("browse")} + args, home);
    return {r.status, r.outText(), r.errText()};
}

} // namespace

TEST(CliBrowse, ValuesOfEachPartInTreeOrderWithTheirCounts)
{
    // The test is skipped when the id3v2 tool is missing or no MP3 bytes can be made.
    if (!test::haveTool(QStringLiteral("id3v2")) || test::plainMp3Bytes().isEmpty())
        GTEST_SKIP() << "id3v2, lame and sox are needed";
    // Two separate directories, each with a trailing slash so that file names can be appended
    // directly.
    const QString a = test::freshDir(QStringLiteral("a")) + u'/', b = test::freshDir(QStringLiteral("b")) + u'/';
    struct File {
        QString path, artist, album, genre, year;
    };
    // The artists and albums differ only by case (Zaz and ZAZ, Recto and recto), so grouping
    // without case counts them together. Alan's file name has no album part, while his tag holds
    // Vivant.
    const File files[] = {
        {a + QStringLiteral("Zaz - Recto - Un.mp3"), QStringLiteral("Zaz"), QStringLiteral("Recto"), QStringLiteral("17"), QStringLiteral("2010")},
        {a + QStringLiteral("zebda - Essence - Deux.mp3"), QStringLiteral("zebda"), QStringLiteral("Essence"), QStringLiteral("8"), QStringLiteral("2012")},
        {b + QStringLiteral("ZAZ - recto - Trois.mp3"), QStringLiteral("ZAZ"), QStringLiteral("recto"), QStringLiteral("17"), QStringLiteral("2010")},
        {b + QStringLiteral("Alan - Quatre.mp3"), QStringLiteral("Alan"), QStringLiteral("Vivant"), QStringLiteral("17"), QStringLiteral("1999")},
    };
    for (const File &f : files) {
        // Each file is made, then given its artist, album, genre and year with id3v2's -a, -A, -g
        // and -y options.
        ASSERT_FALSE(test::makeMp3(f.path).isEmpty());
        ASSERT_TRUE(test::runTool(QStringLiteral("id3v2"), {QStringLiteral("-a"), f.artist, QStringLiteral("-A"), f.album,
                                                            QStringLiteral("-g"), f.genre, QStringLiteral("-y"), f.year, f.path}));
    }
    // Files that are not MP3s appear only when the filter names their type: the type case counts
    // mp3 4, avi 1 and txt 1, and *.wav matches nothing, so it gets no line.
    test::writeFile(b + QStringLiteral("notes.txt"), "x");
    test::writeFile(b + QStringLiteral("clip.avi"), "x");
    const QString home = test::freshDir(QStringLiteral("home"));

    struct Case {
        QStringList args;
        int status;
        QString out;
    };
    // The outputs follow the tree order of the values, not plain sorting: for example mp3, avi,
    // txt for types. Status 2 marks refused arguments, including a genre asked for in the default
    // mode. Status 1 marks a directory that does not exist. Neither prints anything to standard
    // output.
    const Case cases[] = {
        // The user's default mode is the file name: the unknown album ends with a no-break space.
        {{a, b}, 0, QStringLiteral("Alan\nZaz\nzebda\n")},
        {{QStringLiteral("--by"), QStringLiteral("album"), QStringLiteral("--count"), a, b}, 0,
         QStringLiteral("<Inconnu>\u00A0\t1\nEssence\t1\nRecto\t2\n")},
        {{QStringLiteral("--mode"), QStringLiteral("2"), QStringLiteral("--count"), a, b}, 0,
         QStringLiteral("Alan\t1\nZaz\t2\nzebda\t1\n")},
        {{QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--by"), QStringLiteral("album"), a, b}, 0,
         QStringLiteral("Essence\nRecto\nVivant\n")},
        {{QStringLiteral("--mode"), QStringLiteral("2"), QStringLiteral("--by"), QStringLiteral("genre"), QStringLiteral("--count"), a, b}, 0,
         QStringLiteral("Jazz\t1\nRock\t3\n")},
        {{QStringLiteral("--mode"), QStringLiteral("2"), QStringLiteral("--by"), QStringLiteral("annee"), QStringLiteral("--count"), b}, 0,
         QStringLiteral("1999\t1\n2010\t1\n")},
        {{QStringLiteral("--by"), QStringLiteral("type"), QStringLiteral("--count"), QStringLiteral("--filter"),
          QStringLiteral("*.mp3;*.avi;*.txt;*.wav"), a, b}, 0, QStringLiteral("mp3\t4\navi\t1\ntxt\t1\n")},
        {{QStringLiteral("--by"), QStringLiteral("genre"), a}, 2, QString()},
        {{QStringLiteral("--by"), QStringLiteral("chanteur"), a}, 2, QString()},
        {{QStringLiteral("--mode"), QStringLiteral("3"), a}, 2, QString()},
        {{}, 2, QString()},
        {{a, QStringLiteral("/pas/de/tel/repertoire")}, 1, QString()},
    };
    for (const Case &c : cases) {
        const Result r = runBrowse(home, c.args);
        // Each failure message carries the arguments, plus standard error for the status check.
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(u' ').toStdString();
        // Every refused or failed run must explain itself on standard error.
        if (c.status != 0) {
            EXPECT_FALSE(r.err.isEmpty());
        }
    }
    // Nothing of the user's is written: no saved branches file.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/auralith/Auralith.tv1")));
}
