// What a user meets in the main window from the first start on: the display mode a first start chooses
// from the files it finds, the tree that follows a change of display mode, the tree's selection that
// names what the list shows (and comes back so at the next start), the columns of a playlist shown, and
// the order of a playlist's lines changed on screen only.
#include "app/listcoordinator.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "app/program.h"
#include "app/selectorcommands.h"
#include "app/wizard.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "playback/playlist.h"
#include "playback/playlistview.h"
#include "selector/selectormodel.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

using namespace au;

namespace {

// An MP3 whose ID3v2.3 tag names these values (an empty value: no frame), then some bytes of audio.
QByteArray taggedMp3(const QString &artist, const QString &album, const QString &title = QString(),
                     const QString &year = QString())
{
    QByteArray frames;
    const std::pair<const char *, QString> values[] = {{"TPE1", artist}, {"TALB", album}, {"TIT2", title}, {"TYER", year}};
    for (const auto &[id, value] : values)
        if (!value.isEmpty())
            frames += test::id3Frame(id, QByteArray(1, '\0') + value.toLatin1());
    return test::id3Tag(3, frames, 64) + QByteArray(2048, '\x55');
}
QByteArray plainMp3() { return QByteArray(2048, '\x55'); }

// A directory's files: name -> bytes.
using Files = std::vector<std::pair<const char *, QByteArray>>;

} // namespace

TEST(FirstStartDisplayMode, TagsOfTheFilesFoundDecide)
{
    test::FakeServices fakes;
    const QByteArray tag = taggedMp3(QStringLiteral("Ange"), QStringLiteral("Guet-Apens"));
    struct Case {
        const char *what;
        std::vector<Files> dirs;
        int mode;
    };
    const Case cases[] = {
        {"every file tagged", {{{"01 a.mp3", tag}, {"02 b.mp3", tag}}}, ModeTagV2},
        {"no file tagged", {{{"Ange - Guet-Apens - a.mp3", plainMp3()}, {"b.mp3", plainMp3()}}}, ModeFileName},
        {"half of them tagged", {{{"a.mp3", tag}, {"b.mp3", plainMp3()}}}, ModeTagV2},
        {"fewer than half tagged", {{{"a.mp3", tag}, {"b.mp3", plainMp3()}, {"c.mp3", plainMp3()}}}, ModeFileName},
        {"a tag with a title only", {{{"a.mp3", taggedMp3({}, {}, QStringLiteral("Titre"))}}}, ModeFileName},
        {"a tag with an album only", {{{"a.mp3", taggedMp3({}, QStringLiteral("Guet-Apens"))}}}, ModeTagV2},
        {"untagged folders before tagged ones",
         {{{"a.mp3", plainMp3()}}, {{"a.mp3", tag}}, {{"a.mp3", tag}, {"b.mp3", tag}}},
         ModeTagV2},
        {"only the first files of a folder are read",
         {{{"1.mp3", tag}, {"2.mp3", tag}, {"3.mp3", tag}, {"4.mp3", plainMp3()}, {"5.mp3", plainMp3()}, {"6.mp3", plainMp3()}}},
         ModeTagV2},
        {"hidden and non-audio files do not count",
         {{{".a.mp3", tag}, {"b.txt", tag}, {"c.avi", tag}, {"d.mp3", plainMp3()}}},
         ModeFileName},
        {"no audio file at all", {{{"notes.txt", "x"}}, {}}, ModeFileName},
        {"no folder", {}, ModeFileName},
    };
    for (const Case &c : cases) {
        const QString root = test::freshDir(QStringLiteral("music")) + u'/';
        QStringList dirs;
        for (size_t i = 0; i < c.dirs.size(); ++i) {
            const QString dir = root + QString::number(i) + u'/';
            QDir().mkpath(dir);
            for (const auto &[name, bytes] : c.dirs[i])
                test::writeFile(dir + QString::fromLatin1(name), bytes);
            dirs << dir;
        }
        EXPECT_EQ(displayModeForDirectories(dirs), c.mode) << c.what;
    }
}

namespace {

// The program started for real over the desktop's music directory; the wizard has no window, so a
// first start keeps the automatic configuration.
class MainWindowStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith")).removeRecursively();
        test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
                        "XDG_MUSIC_DIR=\"$HOME/Musique\"\n");
        music = QFileInfo(qEnvironmentVariable("HOME")).canonicalFilePath() + QStringLiteral("/Musique/");
        QDir(music).removeRecursively();
        appDir = test::freshDir(QStringLiteral("app"));
    }
    void TearDown() override
    {
        stop(true);
        QDir(music).removeRecursively();
        config().resetDefaults();
    }
    // Music in folders of artists and albums, tagged or not.
    void writeCollection(bool tags)
    {
        const struct {
            const char *artist, *album, *year;
        } albums[] = {{"Miles Davis", "Kind of Blue", "1959"}, {"Dave Brubeck", "Time Out", "1959"}, {"Ange", "Guet-Apens", "1978"}};
        for (const auto &a : albums)
            for (int track = 1; track <= 2; ++track) {
                const QString dir = music + QString::fromLatin1(a.artist) + u'/' + QString::fromLatin1(a.album) + u'/';
                const QString title = QStringLiteral("Piste ") + QString::number(track);
                test::writeFile(dir + QStringLiteral("0") + QString::number(track) + u' ' + title + QStringLiteral(".mp3"),
                                tags ? taggedMp3(QString::fromLatin1(a.artist), QString::fromLatin1(a.album), title,
                                                 QString::fromLatin1(a.year))
                                     : plainMp3());
            }
    }
    void start()
    {
        program = std::make_unique<Program>(ui, QStringList{}, appDir);
        program->setMediaEngines(&engines);
        ASSERT_TRUE(program->start());
        session = program->session();
        ASSERT_NE(session, nullptr);
    }
    void stop(bool withoutSaving)
    {
        if (program && !program->quitting())
            program->quit(withoutSaving);
        program.reset();
        session = nullptr;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    SelectorModel &tree() { return session->selector(); }
    QStringList plainValues(const QString &part)
    {
        QStringList out;
        for (const QStandardItem *n : tree().valueNodes(part))
            out << n->text();
        return out;
    }
    QStringList listed()
    {
        QStringList out;
        for (int i = 0; i < session->mediaList().count(); ++i)
            out << session->mediaList().pathAt(i);
        out.sort();
        return out;
    }

    test::FakeServices fakes;
    test::FakeEngineFactory engines;
    HeadlessStartupUi ui;
    QString music, appDir;
    std::unique_ptr<Program> program;
    MainSession *session = nullptr;
};

} // namespace

// A first start over tagged music shows it by its tags: artists, genres and years in the tree; the same
// music without tags keeps the file-name mode.
TEST_F(MainWindowStart, FirstStartOverTaggedMusicShowsTheTags)
{
    for (const bool tags : {true, false}) {
        SCOPED_TRACE(tags ? "tagged" : "untagged");
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith")).removeRecursively();
        QDir(music).removeRecursively();
        writeCollection(tags);
        start();
        EXPECT_EQ(int(config().number(u"Media_View_File")), tags ? ModeTagV2 : ModeFileName);
        EXPECT_EQ(tree().part(seltext::years()) != nullptr, tags);
        if (tags) {
            EXPECT_EQ(tree().keyValues(seltext::artists()),
                      (QStringList{QStringLiteral("Ange"), QStringLiteral("Dave Brubeck"), QStringLiteral("Miles Davis")}));
            EXPECT_EQ(plainValues(seltext::years()), (QStringList{QStringLiteral("1959"), QStringLiteral("1978")}));
        }
        stop(true);
        config().resetDefaults();
    }
}

// A change of display mode builds the tree again in the new mode, by the menu as by any other way in;
// the list keeps its lines.
TEST_F(MainWindowStart, ChangeOfDisplayModeRebuildsTheTree)
{
    writeCollection(true);
    start();
    const QStringList lines = listed();
    ASSERT_FALSE(lines.isEmpty());
    // The build's status text goes when it ends: the fourth panel shows again what it showed.
    session->mediaList().setPanel(4, QStringLiteral("Soirée"));
    ASSERT_TRUE(session->princip().run(QStringLiteral("MNAffichageActualiser")));
    EXPECT_EQ(session->mediaList().panel(4), QStringLiteral("Soirée"));
    struct Step {
        const char *command;
        bool years;
        QStringList artists;
    };
    const Step steps[] = {
        // Names of the form "01 Piste 1" name no artist; files without an ID3v1 tag give no value.
        {"MNAffichageModeNomFichier", false, {unknownArtistText()}},
        {"MNAffichageModeTagV1", true, {}},
        {"MNAffichageModeTagV2", true, {QStringLiteral("Ange"), QStringLiteral("Dave Brubeck"), QStringLiteral("Miles Davis")}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.command);
        ASSERT_TRUE(session->princip().run(QString::fromLatin1(s.command)));
        settle();
        EXPECT_EQ(tree().part(seltext::years()) != nullptr, s.years);
        EXPECT_EQ(tree().keyValues(seltext::artists()), s.artists);
        EXPECT_EQ(listed(), lines);
        EXPECT_EQ(session->mediaList().panel(4), QString()); // emptied by the lines' rebuild, then restored
    }
}

// "Répertoire" and "Répertoires" leave the tree on the node of what the list shows; the next start shows
// that list again with that node, not the year chosen before.
TEST_F(MainWindowStart, TreeSelectionFollowsTheListAndComesBackWithIt)
{
    writeCollection(true);
    start();
    SelectorCommands &sc = session->selectorCommands();
    const QString ange = music + QStringLiteral("Ange/Guet-Apens/");
    ASSERT_TRUE(mediaDirectories().contains(ange));
    setCurrentMediaDirectory(ange);
    struct Step {
        const char *command;
        QString text, key; // the node selected then: its text, the directory of its key
        int lines;
    };
    const Step steps[] = {
        {"MNLectureAfficherRepertoire", ange, ange, 2},
        {"MNLectureAfficherRepertoires", seltext::allDirectories(), QString(), 6},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.command);
        ASSERT_TRUE(sc.reselect(QStringLiteral("1959"), seltext::years()));
        session->selectorClicked(sc.selectedNode());
        ASSERT_EQ(session->mediaList().count(), 4);
        ASSERT_TRUE(session->princip().run(QString::fromLatin1(s.command)));
        EXPECT_EQ(session->mediaList().count(), s.lines);
        const QStandardItem *node = tree().itemFromIndex(sc.selectedNode());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(), s.text);
        EXPECT_EQ(node->parent()->text(), seltext::directories());
        EXPECT_EQ(keyValue(SelectorModel::keyOf(node)), s.key);
    }

    // The last view and its node come back together.
    ASSERT_TRUE(session->princip().run(QStringLiteral("MNLectureAfficherRepertoire")));
    const QStringList shown = listed();
    stop(false);
    start();
    EXPECT_EQ(listed(), shown);
    const QStandardItem *node = tree().itemFromIndex(session->selectorCommands().selectedNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(keyValue(SelectorModel::keyOf(node)), ange);
}

// A playlist shown takes column widths fitted to its texts when the width is automatic, and keeps the
// stored widths otherwise.
TEST(PlaylistShown, ColumnsFittedWhenTheWidthIsAutomatic)
{
    test::FakeServices fakes;
    const QString dir = test::freshDir(QStringLiteral("pl")) + u'/';
    const QString longName = dir + QStringLiteral("Un titre de chanson nettement plus long que les autres.mp3");
    test::writeFile(longName, plainMp3());
    test::writeFile(dir + QStringLiteral("b.mp3"), plainMp3());
    const QString playlist = dir + QStringLiteral("Liste.m3u");
    test::writeFile(playlist, (longName + QStringLiteral("\r\n") + dir + QStringLiteral("b.mp3\r\n")).toUtf8());
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "stored");
        config().resetDefaults();
        config().set(u"LV_Col_AutoWidht", automatic);
        config().set(u"LV_ColTitle_WidhtMax", 0.0);
        MediaList list;
        list.setTextMeasure([](const QString &t) { return int(t.size()) * 100; });
        list.buildLayout();
        const int before = list.columns().first().width;
        ASSERT_EQ(showPlaylist(list, playlist, 100, {}), 2);
        // The title column holds the file name without extension: 54 characters, and the padding.
        const int fitted = 54 * 100 + 12 * 15;
        EXPECT_EQ(list.columns().first().width, automatic ? fitted : before);
    }
    config().resetDefaults();
}

// "Mon&ter"/"&Descendre" in the view of a playlist: the lines change places, the file does not, and the
// fourth panel says so; in the other views nothing is said.
TEST_F(MainWindowStart, PlaylistOrderChangedOnScreenOnlyIsSaidSo)
{
    writeCollection(false);
    start();
    const QString dir = music + QStringLiteral("Ange/Guet-Apens/");
    const QString playlist = playlistDirectory() + QStringLiteral("Soirée.m3u");
    const QByteArray bytes = (dir + QStringLiteral("01 Piste 1.mp3\r\n") + dir + QStringLiteral("02 Piste 2.mp3\r\n")).toUtf8();
    test::writeFile(playlist, bytes);
    struct Case {
        const char *what;
        std::function<void()> show;
        QString panel;
    };
    const Case cases[] = {
        {"a playlist", [&] { session->showSavedPlaylist(playlist); }, orderNotSavedText(QStringLiteral("Soirée.m3u"))},
        {"a media directory",
         [&] {
             setCurrentMediaDirectory(dir);
             session->princip().run(QStringLiteral("MNLectureAfficherRepertoire"));
         },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        MediaList &list = session->mediaList();
        ASSERT_EQ(list.count(), 2);
        const QString first = list.pathAt(0);
        list.selection()->setCurrentIndex(list.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list.setPanel(4, QString());
        ASSERT_TRUE(session->princip().run(QStringLiteral("MNListeMonter")));
        EXPECT_EQ(list.pathAt(1), first);
        EXPECT_EQ(list.panel(4), c.panel);
        EXPECT_EQ(test::readFile(playlist), bytes);
    }
}

TEST(PlaylistOrderNotice, OnlyForTheLinesOfAPlaylist)
{
    test::FakeServices fakes;
    const struct {
        const char *mode;
        const char *panel; // null: nothing said
    } cases[] = {
        {"Soirée.m3u", "Ordre changé dans la liste seulement : la playlist Soirée.m3u garde son ordre (non enregistré)"},
        {"/2", "Ordre changé dans la liste seulement : la playlist affichée garde son ordre (non enregistré)"},
        {"/0", nullptr}, {"/1", nullptr}, {"/3", nullptr}, {"/4", nullptr}, {"/5", nullptr}, {"", nullptr},
    };
    for (const auto &c : cases) {
        MediaList list;
        list.setPanel(4, QStringLiteral("avant"));
        EXPECT_EQ(noteOrderNotSaved(list, QString::fromUtf8(c.mode)), c.panel != nullptr) << c.mode;
        EXPECT_EQ(list.panel(4), c.panel ? QString::fromUtf8(c.panel) : QStringLiteral("avant")) << c.mode;
    }
}
