/*
 * Tests directory scanning and the configured media-directory list. It covers wildcard matching,
 * reading one directory once under several patterns, listing into a MediaList with the offer to
 * extend the file filter, album directories, the limits on listing, and the commands that list one
 * or all configured directories. SetUp resets the configuration and grants the right to change it,
 * so a test that needs the refusal turns SafeConfig off itself; TearDown resets it again. Message
 * boxes and answers go through the fake prompter, and answers must be queued before the call that
 * asks.
 */
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include "support/qtprint.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

using namespace au;
using au::test::freshDir;
using au::test::writeFile;

namespace {

class MediaDirsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        config().set(u"SafeConfig", true);
    }
    void TearDown() override { config().resetDefaults(); }

    // Writes a one-byte file for each name and returns the directory so the call can be chained.
    // The album test passes names that hold a slash.
    QString make(const QString &dir, const QStringList &names)
    {
        for (const QString &n : names)
            writeFile(dir + u'/' + n, "x");
        return dir;
    }
    // Keeps the last two path parts, parent directory and file name. For ".../abba -
    // One.MAlb/1.mp3", the inner lastIndexOf finds the slash before 1.mp3 and the outer one the
    // slash before abba, giving "abba - One.MAlb/1.mp3".
    static QStringList names(const MediaList &l)
    {
        QStringList out;
        for (const QString &p : l.paths())
            out << p.mid(p.lastIndexOf(u'/', p.lastIndexOf(u'/') - 1) + 1);
        return out;
    }
    test::FakeServices fakes;
};

} // namespace

// Matching ignores case, accented letters included. ? takes exactly one character, * takes any
// run, and an empty pattern matches nothing.
TEST(MediaDirsPattern, Wildcards)
{
    struct { const char *name, *pattern; bool match; } cases[] = {
        {"A.MP3", "*.mp3", true},  {"a.mp3x", "*.mp3", false}, {"mp3", "*.mp3", false},
        {"abc.ogg", "a?c.*", true}, {"ac.ogg", "a?c.*", false}, {"x", "*", true},
        {"x.mp3", "", false},       {"Été.WAV", "été*.wav", true}, {"a.b.mp3", "*.b.*", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchesPattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " " << c.pattern;
}

TEST_F(MediaDirsTest, ReadsOnceInFilterOrder)
{
    // The names mix letter case and include a hidden file, a name no pattern takes, and a name two
    // patterns take.
    const QString dir = make(freshDir(), {"b.wav", "A.mp3", "c.MP3", ".hidden.mp3", "a.wav", "z.txt", "both.mp3"});
    QDir().mkpath(dir + QStringLiteral("/sub.mp3"));
    // A named pipe whose name matches *.mp3 is not listed as a file. A file whose name holds a
    // newline is also left out, as the expected list shows.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("/fifo.mp3")).constData(), 0600), 0);
    writeFile(dir + QStringLiteral("/line\nbreak.mp3"), "x");

    DirectoryEntries e;
    ASSERT_TRUE(readDirectory(dir, {QStringLiteral("*.mp3"), QStringLiteral("*.wav"), QStringLiteral("b*")}, e));
    QStringList got;
    for (const QString &f : e.files)
        got << f.mid(dir.size() + 1);
    // Case-insensitive order inside a pattern; "both.mp3" once, under the first pattern that takes it.
    EXPECT_EQ(got, (QStringList{"A.mp3", "both.mp3", "c.MP3", "a.wav", "b.wav"}));
    // Subdirectories are kept apart from files and given a final slash, even when their name
    // matches a file pattern.
    EXPECT_EQ(e.subdirs, QStringList{dir + QStringLiteral("/sub.mp3/")});
    // A directory that cannot be read makes readDirectory return false.
    EXPECT_FALSE(readDirectory(dir + QStringLiteral("/nope"), {QStringLiteral("*")}, e));
}

// listDirectory also lists audio and video files the filter does not cover. When the configuration
// may be changed, it asks once whether to add their extensions; with Yes, the filter gains
// *.ogg;*.avi in that order.
TEST_F(MediaDirsTest, NewExtensionsAreOfferedOnce)
{
    const QString dir = make(freshDir(), {"a.mp3", "b.ogg", "c.ogg", "d.avi", "e.txt"});
    config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
    MediaList list;
    fakes.prompter.answers = {Answer::Yes};
    MediaLister(list).listDirectory(dir, QStringLiteral("*.mp3"), false, false, false);
    // The filter's files, then the audio extras, then the video ones.
    EXPECT_EQ(list.paths(), (QStringList{dir + "/a.mp3", dir + "/b.ogg", dir + "/c.ogg", dir + "/d.avi"}));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.endsWith(QStringLiteral("de votre configuration ?\n*.ogg;*.avi")));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Configuration évènementielle"));
    EXPECT_EQ(config().text(u"Media_File_Filter"), QStringLiteral("*.mp3;*.ogg;*.avi"));
    // Panel 1 counts every listed object, the extra files included.
    EXPECT_EQ(list.panel(1), QStringLiteral("4 objet(s)"));

    // Now in the filter: no question; "*.OGG" typed in capitals counts as present.
    fakes.prompter.boxes.clear();
    // The updated filter already covers every extension, so nothing is asked. The same list comes
    // back with four entries rather than eight, so the lister replaces the contents instead of
    // appending.
    MediaLister(list).listDirectory(dir, config().text(u"Media_File_Filter"), false, false, false);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_EQ(list.count(), 4);

    // "No" leaves the filter; without the right to change the configuration nothing is asked (the
    // answer could not be acted on) and the files are listed all the same.
    config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
    fakes.prompter.answers = {Answer::No};
    MediaLister(list).listDirectory(dir, QStringLiteral("*.mp3"), false, false, false);
    EXPECT_EQ(config().text(u"Media_File_Filter"), QStringLiteral("*.mp3"));
    config().set(u"SafeConfig", false);
    fakes.prompter.boxes.clear();
    fakes.prompter.answers = {Answer::Yes};
    MediaLister(list).listDirectory(dir, QStringLiteral("*.mp3"), false, false, false);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(config().text(u"Media_File_Filter"), QStringLiteral("*.mp3"));

    // Showing only the filter's files: no extra file, no question.
    config().set(u"Media_File_ShowFilterOnly", true);
    fakes.prompter.boxes.clear();
    // With ShowFilterOnly set, an empty filter lists nothing.
    MediaLister(list).listDirectory(dir, QString(), false, false, false);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

// A blank filter, without ShowFilterOnly, lists the two media files and skips c.txt. It still
// offers the extensions it found, with wav before mp3.
TEST_F(MediaDirsTest, EmptyFilterListsEveryMediaFile)
{
    const QString dir = make(freshDir(), {"a.mp3", "b.wav", "c.txt"});
    MediaList list;
    fakes.prompter.answers = {Answer::No};
    MediaLister(list).listDirectory(dir, QStringLiteral("  "), false, false, false);
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(fakes.prompter.last().text.endsWith(QStringLiteral("\n*.wav;*.mp3")));
}

TEST_F(MediaDirsTest, AlbumDirectoriesComeFirst)
{
    config().set(u"RepAlbum_Ext", QStringLiteral("MAlb"));
    config().set(u"Media_File_ShowFilterOnly", true);
    const QString root = freshDir();
    // Only directories ending in the configured extension count as albums. Plain and "Art -
    // X.other" do not, so their files are not listed.
    make(root, {"z.mp3", "Zed - Two.MAlb/2.mp3", "abba - One.MAlb/1.mp3", "Plain/p.mp3", "Art - X.other/x.mp3"});
    MediaList list;
    MediaLister(list).listDirectory(root, QStringLiteral("*.mp3"), true, false, false);
    // Album directories sort case-insensitively and come before the root's own files, so abba
    // precedes Zed and z.mp3 comes last.
    EXPECT_EQ(names(list), (QStringList{"abba - One.MAlb/1.mp3", "Zed - Two.MAlb/2.mp3",
                                        root.mid(root.lastIndexOf(u'/') + 1) + QStringLiteral("/z.mp3")}));
    // The second text of the first line is "abba", the part of the album directory's name before "
    // - ".
    EXPECT_EQ(list.line(0).texts[1], QStringLiteral("abba"));

    // With album directories not shown, only the root's own z.mp3 is listed.
    config().set(u"Media_View_Path", 0);
    MediaLister(list).listDirectory(root, QStringLiteral("*.mp3"), true, false, false);
    EXPECT_EQ(list.count(), 1);
}

// As the calls below show, a true third argument keeps the missing-directory refusal silent. A
// false fifth argument lets a missing directory in, and a false sixth one lets an album directory
// in. The fourth argument becomes the text after the colon in the message title.
TEST_F(MediaDirsTest, AddDirectoryResults)
{
    config().set(u"RepAlbum_Ext", QStringLiteral("MAlb"));
    const QString root = freshDir();
    QDir().mkpath(root + QStringLiteral("/Musique/Art - Alb.MAlb"));
    QDir().mkpath(root + QStringLiteral("/musique"));
    const QString musique = root + QStringLiteral("/Musique");

    // A blank path is refused and leaves the list empty.
    EXPECT_EQ(addMediaDirectory(QStringLiteral("  ")), DirBlank);
    EXPECT_TRUE(mediaDirectories().isEmpty());
    EXPECT_EQ(addMediaDirectory(musique), DirAdded);
    EXPECT_EQ(mediaDirectories(), QStringList{musique + u'/'});
    // Adding a directory also makes it the current one, stored with a final slash.
    EXPECT_EQ(currentMediaDirectory(), musique + u'/');
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    // The duplicate is found even though this path already ends in a slash, so the comparison uses
    // the path with its single final slash.
    EXPECT_EQ(addMediaDirectory(musique + QStringLiteral("/"), -1, false, QStringLiteral("Config")), DirAlreadyConfigured);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Ce répertoire est déjà configuré.\nOpération annulée.\n(") + musique + QStringLiteral("/)"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Config"));
    // Another directory on Linux, whatever its case.
    EXPECT_EQ(addMediaDirectory(root + QStringLiteral("/musique"), 1), DirAdded);
    EXPECT_EQ(mediaDirectories().first(), root + QStringLiteral("/musique/"));

    EXPECT_EQ(addMediaDirectory(musique + QStringLiteral("/Art - Alb.MAlb")), DirIsAlbum);
    EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("Ce répertoire est un Répertoire-Album")));
    EXPECT_EQ(addMediaDirectory(musique + QStringLiteral("/Art - Alb.MAlb"), -1, false, {}, true, false), DirAdded);

    const size_t boxes = fakes.prompter.boxes.size();
    EXPECT_EQ(addMediaDirectory(root + QStringLiteral("/none"), -1, true), DirMissing);
    EXPECT_EQ(fakes.prompter.boxes.size(), boxes);
    EXPECT_EQ(addMediaDirectory(root + QStringLiteral("/none")), DirMissing);
    EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("Ce répertoire est inexistant!.\nOpération annulée.\n(")));
    EXPECT_EQ(addMediaDirectory(root + QStringLiteral("/none"), -1, true, {}, false), DirAdded);

    config().set(u"SafeConfig", false);
    // With SafeConfig off, even an existing, unlisted directory is refused.
    EXPECT_EQ(addMediaDirectory(root), DirNotAllowed);
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Autorisation(s) non accordée(s).")));
    config().set(u"SafeConfig", true);

    // The list grows past its first ten directories; it is full only at its 16-bit count, and then stays as
    // it was.
    clearMediaDirectories();
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(addMediaDirectory(root + QStringLiteral("/d%1").arg(i), -1, true, {}, false), DirAdded);
    EXPECT_EQ(mediaDirectories().size(), 12);
    QStringList full;
    // Writing 32767 entries, the largest signed 16-bit count, straight into Media_Path reaches the
    // full state without that many add calls.
    for (int i = 0; i < 32767; ++i)
        full << root + QStringLiteral("/f%1/").arg(i);
    ASSERT_TRUE(config().set(u"Media_Path", full));
    // At that size one more add reports DirListFull, and the list keeps its 32767 entries
    // unchanged.
    EXPECT_EQ(addMediaDirectory(root + QStringLiteral("/d12"), -1, true, {}, false), DirListFull);
    EXPECT_EQ(mediaDirectories().size(), 32767);
}

TEST_F(MediaDirsTest, ListingStopsAtTheMaximumAndCanBeCancelled)
{
    config().set(u"Media_File_ShowFilterOnly", true);
    // NbMaxiChansons caps a listing at 1000 entries. With 1003 files, the lister stops at the cap,
    // reports stoppedAtMaximum and shows one box.
    config().set(cmu::NbMaxiChansons, 1000);
    const QString dir = freshDir();
    for (int i = 0; i < 1003; ++i)
        writeFile(dir + QStringLiteral("/%1.mp3").arg(i, 4, 10, QLatin1Char('0')), "");
    MediaList list;
    MediaLister full(list);
    full.listDirectory(dir, QStringLiteral("*.mp3"), false, false, false);
    EXPECT_EQ(list.count(), 1000);
    EXPECT_TRUE(full.stoppedAtMaximum());
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().title.endsWith(QStringLiteral("Opération impossible")));

    MediaLister lister(list);
    // An interval of 0 lets the fake pump's hook run during listing, so it can cancel when the
    // list holds exactly 10 entries. The listing stops there.
    lister.setPumpInterval(0);
    fakes.pump.onPump = [&] {
        if (list.count() == 10)
            lister.cancel();
    };
    lister.listDirectory(dir, QStringLiteral("*.mp3"), false, false, false);
    EXPECT_EQ(list.count(), 10);
    EXPECT_TRUE(lister.cancelled());
}

TEST_F(MediaDirsTest, Commands)
{
    config().set(u"Media_File_ShowFilterOnly", true);
    const QString a = make(freshDir(), {"a1.mp3", "a2.mp3"});
    const QString b = make(freshDir(), {"b1.mp3"});
    // b is added first, then a missing directory accepted with its checks off, then a. The current
    // directory is then set to a.
    addMediaDirectory(b);
    addMediaDirectory(a + QStringLiteral("/gone"), -1, true, {}, false);
    addMediaDirectory(a);
    setCurrentMediaDirectory(a + u'/');
    int stored = 0;
    // The hook counts how often the commands store the screen. It is cleared at the end because
    // listingHooks is shared between tests.
    listingHooks().storeScreen = [&] { ++stored; };

    MediaList list;
    // commandRepertoire lists only the current directory, in mode /0.
    commandRepertoire(list);
    EXPECT_EQ(list.listMode(), QStringLiteral("/0"));
    EXPECT_EQ(list.panel(2), QStringLiteral("Répertoire"));
    EXPECT_EQ(list.count(), 2);

    // commandRepertoires lists every configured directory in list order, b before a. The missing
    // directory adds nothing and does not stop the listing.
    commandRepertoires(list);
    EXPECT_EQ(list.paths(), (QStringList{b + QStringLiteral("/b1.mp3"), a + QStringLiteral("/a1.mp3"),
                                         a + QStringLiteral("/a2.mp3")}));
    EXPECT_EQ(list.listMode(), QStringLiteral("/1"));
    EXPECT_EQ(list.panel(1), QStringLiteral("0/3 objet(s)"));
    // Each of the two commands stored the screen once.
    EXPECT_EQ(stored, 2);
    listingHooks().storeScreen = nullptr;
}
