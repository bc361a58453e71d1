// auralith-cli playlist, run as a program: the entries as the program reads them, absolute, missing files
// marked, and the status of a playlist that cannot be read.
#include "support/clirun.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace au;

namespace {
// The output is kept as bytes so the tests compare exactly what the program wrote, its UTF-8 and
// its line ends included.
struct Result {
    int status = -1;
    QByteArray out;
    QString err;
};

// Each run has a fresh HOME, so no user setting changes the listing; workDir is where relative
// playlist arguments are resolved.
Result runPlaylist(const QStringList &args, const QString &workDir = QString())
{
    const test::CliRun r = test::runCliAs(QStringList{QStringLiteral("playlist")} + args,
                                          test::freshDir(QStringLiteral("home")), workDir);
    return {r.status, r.out, r.errText()};
}
} // namespace

TEST(CliPlaylist, PrintsAbsoluteEntriesAndMarksMissingFiles)
{
    // The canonical path makes the expected bytes equal to the paths the program prints when the
    // temporary directory is reached through a link.
    const QString root = QFileInfo(test::freshDir(QStringLiteral("pl"))).canonicalFilePath();
    const QByteArray r = root.toUtf8();
    test::writeFile(root + QStringLiteral("/listes/a.mp3"), "x");
    test::writeFile(root + QStringLiteral("/listes/sous/Café.mp3"), "x");
    test::writeFile(root + QStringLiteral("/haut.ogg"), "x");
    // Windows-1252 bytes, CR LF, a comment, relative and absolute entries, one missing.
    test::writeFile(root + QStringLiteral("/listes/std.m3u"),
                    "# liste\r\na.mp3\r\nsous/Caf\xE9.mp3\r\n../haut.ogg\r\n" + r + "/absent.mp3\r\n");
    // Extended, LF, a mark, no last line end: the bare line is not read.
    test::writeFile(root + QStringLiteral("/listes/ext.m3u8"),
                    "\xEF\xBB\xBF#EXTM3U\n#EXTINF:3,A\na.mp3\nnu.mp3\n#EXTINF:-1,B\n" + r + "/haut.ogg");

    struct Case {
        QStringList args;
        QByteArray out;
    };
    // Relative entries are joined to the playlist's directory without tidying, so "../haut.ogg"
    // stays as "/listes/../haut.ogg"; the Windows-1252 é (E9) comes out as UTF-8 C3 A9, and a
    // missing file gets "! " before it.
    const QByteArray standard = r + "/listes/a.mp3\n" + r + "/listes/sous/Caf\xC3\xA9.mp3\n" + r + "/listes/../haut.ogg\n! " + r + "/absent.mp3\n";
    // The mark and the # lines are dropped; the last entry is read although it has no line end.
    const QByteArray ext = r + "/listes/a.mp3\n" + r + "/haut.ogg\n";
    // With more than one playlist, each listing follows a "# path" line; with one there is none.
    const std::vector<Case> cases = {
        {{root + QStringLiteral("/listes/std.m3u")}, standard},
        {{QStringLiteral("--"), QStringLiteral("listes/ext.m3u8")}, ext},
        {{root + QStringLiteral("/listes/std.m3u"), QStringLiteral("listes/ext.m3u8")},
         "# " + r + "/listes/std.m3u\n" + standard + "# " + r + "/listes/ext.m3u8\n" + ext},
    };
    for (const Case &c : cases) {
        // Run from root, so "listes/ext.m3u8" resolves against it.
        const Result res = runPlaylist(c.args, root);
        EXPECT_EQ(res.status, 0) << res.err.toStdString();
        EXPECT_EQ(res.out, c.out);
        EXPECT_TRUE(res.err.isEmpty()) << res.err.toStdString();
    }
}

TEST(CliPlaylist, StatusOneWhenAPlaylistCannotBeRead)
{
    const QString root = QFileInfo(test::freshDir(QStringLiteral("pl"))).canonicalFilePath();
    test::writeFile(root + QStringLiteral("/vide.m3u"), "");
    test::writeFile(root + QStringLiteral("/ok.m3u"), "/nulle/part.mp3\n");
    test::writeFile(root + QStringLiteral("/liste.pls"), "[playlist]\nFile1=/a.mp3\n");
    // A directory with a playlist's name, so opening it succeeds but reading it fails.
    QDir().mkpath(root + QStringLiteral("/dossier.m3u"));

    struct Case {
        QStringList args;
        int status;
        QByteArray out;
        QString err;
    };
    // An empty playlist prints nothing and succeeds; a missing one gives status 1, but the next
    // playlist is still listed, with its header, while the missing one gets none.
    const std::vector<Case> cases = {
        {{root + QStringLiteral("/vide.m3u")}, 0, "", QString()},
        {{root + QStringLiteral("/absente.m3u"), root + QStringLiteral("/ok.m3u")}, 1,
         "# " + root.toUtf8() + "/ok.m3u\n! /nulle/part.mp3\n", QStringLiteral("fichier inexistant : ") + root + QStringLiteral("/absente.m3u")},
        {{root + QStringLiteral("/dossier.m3u")}, 1, "", QStringLiteral("lecture impossible de ") + root + QStringLiteral("/dossier.m3u")},
        {{root + QStringLiteral("/liste.pls")}, 1, "", QStringLiteral("type de playlist inconnu")},
        {{}, 2, "", QStringLiteral("usage : auralith-cli playlist")},
        {{QStringLiteral("--xml"), root + QStringLiteral("/ok.m3u")}, 2, "", QStringLiteral("option inconnue : --xml")},
    };
    for (const Case &c : cases) {
        // No working directory here: every argument is absolute.
        const Result res = runPlaylist(c.args);
        EXPECT_EQ(res.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_EQ(res.out, c.out);
        // An empty expected message means standard error must be empty; otherwise it must contain
        // the message.
        if (c.err.isEmpty()) {
            EXPECT_TRUE(res.err.isEmpty()) << res.err.toStdString();
        } else {
            EXPECT_TRUE(res.err.contains(c.err)) << res.err.toStdString();
        }
    }
}
