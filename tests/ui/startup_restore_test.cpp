// The last list as a start of the program shows it: the now-playing file's list and last view (each of its
// files read once), the playlist shown last, and a playlist or media file of the command line.
#include "app/mainsession.h"
#include "app/program.h"
#include "base/textfile.h"
#include "config/confighooks.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/startupui.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace au;
using au::test::readFile;
using au::test::writeFile;

namespace {

QString profileDir() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/"); }

// A configured profile in the ID3v2 display mode (the list reads each file's tag), its playlists in
// `playlists` and `listMode` as the list mode it left.
void writeProfile(const QString &playlists, const QString &listMode)
{
    ConfigHooks saved = std::exchange(configHooks(), ConfigHooks{});
    config().resetDefaults();
    ConfigurationAutomatique();
    config().set(u"Media_View_File", 2);
    config().set(u"Playlist_Path", playlists);
    config().set(u"ModeListe", listMode);
    QDir().mkpath(profileDir());
    const bool written = writeTextLinesAtomic(profileDir() + QStringLiteral("Auralith.cfg"), configFileLines(profileDir()));
    configHooks() = std::move(saved);
    config().resetDefaults();
    ASSERT_TRUE(written);
}

QByteArray quotedLines(const QStringList &paths)
{
    QByteArray out;
    for (const QString &p : paths)
        out += '"' + p.toUtf8() + "\"\r\n";
    return out;
}

} // namespace

TEST(StartupRestore, LastViewPlaylistAndCommandLine)
{
    test::FakeServices fakes;
    test::FakeEngineFactory engines;
    const QString music = QFileInfo(test::freshDir(QStringLiteral("left"))).canonicalFilePath() + u'/';
    const QString playlists = QFileInfo(test::freshDir(QStringLiteral("lists"))).canonicalFilePath() + u'/';
    QStringList files;
    for (const char *name : {"Un - Alpha.mp3", "Deux - Beta.mp3", "Trois - Gamma.mp3", "Quatre - Delta.mp3"}) {
        files << writeFile(music + QString::fromUtf8(name), QByteArray(16 * 1024, 'x'));
        engines.media[QString::fromUtf8(name)].duration = 10;
    }
    // The list of two entries the user left, the second current, and the three lines the window showed.
    const QByteArray enc = "2,2\r\n" + quotedLines(files.mid(0, 2)) + "\"-------\"\r\n3\r\n" + quotedLines(files.mid(1, 3))
                           + "\"/3\"\r\n\"\",\"\"\r\n";
    writeFile(playlists + QStringLiteral("Soirée.m3u"), (files[3] + QStringLiteral("\r\n") + files[0] + QStringLiteral("\r\n")).toUtf8());
    writeFile(music + QStringLiteral("Nuit.m3u"), (files[2] + QStringLiteral("\r\n")).toUtf8());

    const QStringList view = files.mid(1, 3);
    struct Case {
        const char *name;
        QString listMode;     // as the profile left it
        QStringList args;     // the command line
        QStringList shown;    // the lines after the start
        QString shownMode;
        QString panel4;
        QStringList playingList;
        QString inPlayer;     // the file the player holds
        bool playing;
        QString box;          // part of the one box shown, if any
    } cases[] = {
        {"the now-playing file's view", "/0", {}, view, "/1", "", files.mid(0, 2), files[1], false, ""},
        {"the playlist shown last", "Soirée.m3u", {}, {files[3], files[0]}, "Soirée.m3u", "Soirée", files.mid(0, 2),
         files[1], false, ""},
        {"a playlist that is gone", "Partie.m3u", {}, view, "/1", "", files.mid(0, 2), files[1], false, ""},
        {"a playlist of the command line", "/0", {music + "Nuit.m3u"}, view, "/1", "Nuit.m3u", {files[2]}, files[2], true, ""},
        {"a media file of the command line", "/0", {files[0]}, view + QStringList{files[0]}, "/1", "", files.mid(0, 2),
         files[0], true, ""},
        {"a missing playlist of the command line", "/0", {music + "Absente.m3u"}, view, "/1", "", files.mid(0, 2), files[1],
         false, "Fichier '" + music + "Absente.m3u' inexistant !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(profileDir()).removeRecursively();
        writeProfile(playlists, c.listMode);
        writeFile(profileDir() + QStringLiteral("Auralith.enc"), enc);
        QMap<QString, int> reads;
        setListTagReader([&reads](const QString &path, int, TagInfo &) {
            ++reads[path];
            return true;
        });
        fakes.prompter.boxes.clear();
        {
            DesktopStartupUi ui;
            Program program(ui, c.args, test::freshDir(QStringLiteral("app")));
            program.setMediaEngines(&engines);
            ASSERT_TRUE(program.start());
            MainSession &s = *program.session();
            MediaList &list = s.mediaList();
            EXPECT_EQ(list.paths(), c.shown);
            EXPECT_EQ(list.listMode(), c.shownMode);
            EXPECT_EQ(list.panel(1), QString::number(c.shown.size()) + QStringLiteral(" objet(s)"));
            EXPECT_EQ(list.panel(4), c.panel4);
            // Each file of the lines was read once to show them; the file that starts playing is read once more
            // by the player for its information line.
            for (const QString &f : c.shown)
                EXPECT_EQ(reads.value(f), int(c.shown.count(f)) + (c.playing && f == c.inPlayer ? 1 : 0)) << f.toStdString();
            EXPECT_EQ(s.nowPlaying().GlobList(), c.playingList);
            EXPECT_EQ(s.player().MonPlayer().Filename(), c.inPlayer);
            EXPECT_EQ(s.player().MonPlayer().PlayState() == StatePlaying, c.playing);
            if (c.box.isEmpty()) {
                EXPECT_TRUE(fakes.prompter.boxes.empty()) << fakes.prompter.last().text.toStdString();
            } else {
                ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
                EXPECT_EQ(fakes.prompter.last().text, c.box);
            }
            program.quit(true);
        }
        setListTagReader({});
        config().resetDefaults();
    }
}
