// auralith-cli list, run as a program: the user's common settings apply as in the window, and a listing
// cut at the maximum says so on standard error and in its status.
#include "support/clirun.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace au;

namespace {
struct Result {
    int status = -1;
    QStringList lines;
    QString err;
};

// Runs the program with HOME and the XDG directories of `home`.
Result runList(const QString &home, const QStringList &args)
{
    const test::CliRun r = test::runCliAs(QStringList{QStringLiteral("list")} + args, home);
    return {r.status, r.outText().split(u'\n', Qt::SkipEmptyParts), r.errText()};
}

QString directoryOfEmptyFiles(int count)
{
    const QString dir = test::freshDir(QStringLiteral("music"));
    for (int i = 0; i < count; ++i)
        test::writeFile(dir + QStringLiteral("/Artiste - Album - %1.mp3").arg(i, 4, 10, QLatin1Char('0')), {});
    test::writeFile(dir + QStringLiteral("/notes.txt"), "x");
    return dir;
}
} // namespace

TEST(CliList, MaximumFromTheCommonSettingsOrTheOptionCutsWithAWarningAndStatusOne)
{
    const QString music = directoryOfEmptyFiles(1050);
    const QString warning = QStringLiteral("Dépassement du nombre maximum de fichiers.\n Nombre maximum autorisé : 1000");

    // A new user: the built-in maximum (3,600) holds them all.
    const QString fresh = test::freshDir(QStringLiteral("home"));
    Result r = runList(fresh, {QStringLiteral("--mode"), QStringLiteral("0"), music});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines.size(), 1050);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    // The common settings file lowers it, as it does for the window.
    const QString home = test::freshDir(QStringLiteral("home"));
    test::writeFile(home + QStringLiteral("/.config/auralith/Auralith.cmu"), "[Memory]\r\nMedia_View_CountMaxi=1000\r\n");
    r = runList(home, {QStringLiteral("--mode"), QStringLiteral("0"), music});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines.size(), 1000);
    EXPECT_TRUE(r.err.contains(warning)) << r.err.toStdString();

    // --max overrides it; out of range is a usage error.
    r = runList(home, {QStringLiteral("--max"), QStringLiteral("2000"), QStringLiteral("--"), music});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines.size(), 1050);
    r = runList(fresh, {QStringLiteral("--max"), QStringLiteral("5"), music});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("le maximum doit être compris entre 1000 et 32730"))) << r.err.toStdString();
    r = runList(fresh, {QStringLiteral("/pas/de/tel/repertoire")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("répertoire inexistant"))) << r.err.toStdString();
}
