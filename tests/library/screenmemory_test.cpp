#include "base/textfile.h"
#include "library/screenmemory.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using au::test::freshDir;
using au::test::writeFile;

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

StoredScreen screen(const QString &mode, const QStringList &paths, const QString &playlist = QString())
{
    return StoredScreen{mode, playlist, paths};
}

StoredScreen readBack(ScreenMemory &m, int n)
{
    StoredScreen s;
    EXPECT_EQ(m.read(n, s), ScreenMemory::Result::Done) << n;
    return s;
}
} // namespace

// Listing A, then B, then back shows A; storing a search result from there drops B.
TEST(ScreenMemory, BackThenStoreDropsLaterScreens)
{
    ScreenMemory m(freshDir() + QStringLiteral("/~$$q1q3q.tmp"));
    ASSERT_TRUE(m.enabled());
    const StoredScreen a = screen("/0", {"/m/A/1.mp3", "/m/A/2.mp3"});
    const StoredScreen b = screen("/0", {"/m/B/1.mp3"});
    const StoredScreen search = screen("/2", {"/m/C/x.ogg"});
    ASSERT_EQ(m.store(a), ScreenMemory::Result::Done);
    ASSERT_EQ(m.store(b), ScreenMemory::Result::Done);
    EXPECT_EQ(m.count(), 2);
    EXPECT_EQ(m.goPrevious("/0"), 1);
    EXPECT_EQ(readBack(m, 1), a);
    EXPECT_EQ(m.shown(), 2); // the screen left is the one brought up to date before the list empties
    ASSERT_EQ(m.store(search), ScreenMemory::Result::Done);
    EXPECT_EQ(m.current(), 2);
    EXPECT_EQ(m.count(), 2);
    EXPECT_EQ(readBack(m, 2), search);
    // The file as written, by hand: CR LF, header, mode, playlist, count, paths.
    EXPECT_EQ(fileBytes(m.file()), QByteArray("[1]\r\n/0\r\n\r\n2\r\n/m/A/1.mp3\r\n/m/A/2.mp3\r\n"
                                              "[2]\r\n/2\r\n\r\n1\r\n/m/C/x.ogg\r\n"));
}

TEST(ScreenMemory, NavigationAndStates)
{
    ScreenMemory m(freshDir() + QStringLiteral("/s.tmp"));
    EXPECT_FALSE(m.menuEnabled());
    for (const char *d : {"/a/", "/b/", "/c/"})
        ASSERT_EQ(m.store(screen("/0", {QString::fromLatin1(d) + "f.mp3"})), ScreenMemory::Result::Done);
    struct Step {
        const char *what;
        int expectShow, current;
        bool first, previous, erase, next, last;
    } steps[] = {
        {"previous", 2, 2, true, true, true, true, true},
        {"first", 1, 1, false, false, true, true, true},
        {"previous", 1, 1, false, false, true, true, true}, // screen 1 shown again, nowhere further back
        {"next", 2, 2, true, true, true, true, true},
        {"last", 3, 3, true, true, true, false, false},
        {"next", 0, 3, true, true, true, false, false},
    };
    for (const Step &s : steps) {
        const QString w = QString::fromLatin1(s.what);
        const int shown = w == "previous" ? m.goPrevious("/0") : w == "first" ? m.goFirst()
                          : w == "next"   ? m.goNext()
                                          : m.goLast();
        EXPECT_EQ(shown, s.expectShow) << s.what;
        EXPECT_EQ(m.current(), s.current) << s.what;
        const ScreenStates st = m.states("/0");
        EXPECT_EQ(st.first, s.first) << s.what;
        EXPECT_EQ(st.previous, s.previous) << s.what;
        EXPECT_EQ(st.erase, s.erase) << s.what;
        EXPECT_EQ(st.next, s.next) << s.what;
        EXPECT_EQ(st.last, s.last) << s.what;
    }
    // From the now-playing list, Previous shows the current screen again without moving, without update.
    m.goFirst();
    m.goNext();
    EXPECT_EQ(m.goPrevious("/3"), 2);
    EXPECT_FALSE(ScreenMemory::updatesBeforeRestore("/3"));
    const ScreenStates np = m.states("/3");
    EXPECT_TRUE(np.previous);
    EXPECT_FALSE(np.first || np.erase || np.next || np.last);
    EXPECT_EQ(m.previousTip("/3"), QStringLiteral("Ecran précédent (2/3)"));
    EXPECT_EQ(m.previousTip("/0"), QStringLiteral("Ecran précédent (1/3)"));
    EXPECT_EQ(m.eraseTip("/0"), QStringLiteral("Efface l'écran actuel (2/3)"));
    EXPECT_EQ(m.nextTip("/0"), QStringLiteral("Ecran suivant (3/3)"));
    EXPECT_EQ(m.nextTip("/3"), QStringLiteral("Ecran suivant"));
}

TEST(ScreenMemory, EraseMovesLaterScreensUp)
{
    ScreenMemory m(freshDir() + QStringLiteral("/s.tmp"));
    const StoredScreen a = screen("/0", {"/a"}), b = screen("/1", {"/b"}), c = screen("/2", {"/c"}, "Liste");
    for (const StoredScreen &s : {a, b, c})
        m.store(s);
    m.goPrevious("/0"); // current 2
    ScreenMemory::Result r;
    EXPECT_EQ(m.eraseCurrent(&r), 1);
    EXPECT_EQ(r, ScreenMemory::Result::Done);
    EXPECT_EQ(m.count(), 2);
    EXPECT_EQ(m.shown(), 0);
    EXPECT_EQ(readBack(m, 1), a);
    EXPECT_EQ(readBack(m, 2), c);
    m.eraseCurrent();
    EXPECT_EQ(m.count(), 1);
    EXPECT_EQ(m.eraseCurrent(), 0); // the last screen stays
    EXPECT_EQ(readBack(m, 1), c);
}

// A rename follows exactly: a path differing by case is another file and stays; UTF-8 names survive the
// round trip; a path beginning with "[" is read as a path thanks to the count line.
TEST(ScreenMemory, ReplacePathRoundTrip)
{
    ScreenMemory m(freshDir() + QStringLiteral("/s.tmp"));
    const QString old = QStringLiteral("/m/Éric Satie/Gymnopédie n°1.flac");
    const QString other = QStringLiteral("/m/éric satie/gymnopédie n°1.flac");
    const QString bracket = QStringLiteral("[2]");
    m.store(screen("/0", {old, other, bracket}, QStringLiteral("Café")));
    m.store(screen("/1", {old}));
    const QString renamed = QStringLiteral("/m/Erik Satie/Gymnopédie 1 — 日本.flac");
    EXPECT_EQ(m.replacePath(old, renamed), ScreenMemory::Result::Done);
    EXPECT_EQ(readBack(m, 1), screen("/0", {renamed, other, bracket}, QStringLiteral("Café")));
    EXPECT_EQ(readBack(m, 2), screen("/1", {renamed}));
    // Nothing named: the file is not rewritten.
    const QByteArray before = fileBytes(m.file());
    EXPECT_EQ(m.replacePath(QStringLiteral("/m/absent.mp3"), QStringLiteral("/m/x.mp3")), ScreenMemory::Result::Nothing);
    EXPECT_EQ(fileBytes(m.file()), before);
    EXPECT_TRUE(before.contains(renamed.toUtf8()));
}

TEST(ScreenMemory, UpdateAndAddPath)
{
    ScreenMemory m(freshDir() + QStringLiteral("/s.tmp"));
    m.store(screen("/0", {"/a"}, "P"));
    m.store(screen("/0", {"/b"}));
    EXPECT_EQ(m.update(1, QString(), {"/a", "/a2"}), ScreenMemory::Result::Done);
    EXPECT_EQ(readBack(m, 1), screen("/0", {"/a", "/a2"}, "P"));
    EXPECT_EQ(m.update(1, "/2", {}), ScreenMemory::Result::Done);
    EXPECT_EQ(readBack(m, 1), screen("/2", {}, "P"));
    EXPECT_EQ(m.update(3, "/0", {"/x"}), ScreenMemory::Result::Nothing);
    EXPECT_EQ(m.addPath("/b2", "/1"), ScreenMemory::Result::Done);
    EXPECT_EQ(readBack(m, 2), screen("/1", {"/b", "/b2"}));
    EXPECT_EQ(m.addPath("  ", "/1"), ScreenMemory::Result::Nothing);
}

TEST(ScreenMemory, ParseTable)
{
    struct Case {
        const char *text;
        bool ok;
        int screens;
    } cases[] = {
        {"", true, 0},
        {"[1]\n/0\n\n0\n", true, 1},
        {"[1]\n/0\n\n1\n[1]\n[2]\n/0\n\n0\n", true, 2}, // a path "[1]" read by the count
        {"[1]\n/0\n\n2\n/a\n", false, 0},              // fewer paths than counted
        {"[2]\n/0\n\n0\n", false, 0},                  // numbers start at 1
        {"[1]\n/0\n\nx\n", false, 0},                  // count not a number
        {"[1]\n/0\n\n-1\n", false, 0},
        {"[1]\n/0\n", false, 0},
    };
    for (const Case &c : cases) {
        QVector<StoredScreen> out;
        EXPECT_EQ(ScreenMemory::parse(splitLines(QString::fromUtf8(c.text)), out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out.size(), c.screens) << c.text;
        }
    }
}

// A damaged file is deleted while storing and the counters start again; a vanished directory turns the
// memory off and warns once.
TEST(ScreenMemory, DamagedFileAndVanishedDirectory)
{
    const QString dir = freshDir();
    ScreenMemory m(dir + QStringLiteral("/s.tmp"));
    m.store(screen("/0", {"/a"}));
    m.store(screen("/0", {"/b"}));
    writeFile(m.file(), "[1]\r\n/0\r\n\r\n5\r\n/a\r\n");
    EXPECT_EQ(m.store(screen("/0", {"/c"})), ScreenMemory::Result::Damaged);
    EXPECT_EQ(m.count(), 0);
    EXPECT_FALSE(QFile::exists(m.file()));
    ASSERT_EQ(m.store(screen("/0", {"/c"})), ScreenMemory::Result::Done);
    EXPECT_EQ(m.count(), 1);

    ASSERT_TRUE(QDir(dir).removeRecursively());
    EXPECT_EQ(m.store(screen("/0", {"/d"})), ScreenMemory::Result::Vanished);
    EXPECT_FALSE(m.enabled());
    EXPECT_EQ(m.count(), 0);
    EXPECT_TRUE(m.takeWarning());
    EXPECT_FALSE(m.takeWarning());
    const ScreenStates s = m.states("/3");
    EXPECT_FALSE(s.previous);
    EXPECT_FALSE(m.menuEnabled());
}

// A screen file that cannot be read is reported with its error number; the counters and the memory stay.
TEST(ScreenMemory, UnreadableFileKeepsCounters)
{
    ScreenMemory m(freshDir() + QStringLiteral("/s.tmp"));
    m.store(screen("/0", {"/a"}));
    ASSERT_TRUE(QFile::remove(m.file()));
    ASSERT_TRUE(QDir().mkpath(m.file())); // a directory where the file was
    EXPECT_EQ(m.store(screen("/0", {"/b"})), ScreenMemory::Result::Failed);
    EXPECT_NE(m.error(), 0);
    EXPECT_EQ(m.count(), 1);
    EXPECT_EQ(m.current(), 1);
    EXPECT_TRUE(m.enabled());
    EXPECT_TRUE(QFileInfo(m.file()).isDir());
}

TEST(ScreenMemory, ResetDeletesFile)
{
    ScreenMemory m(freshDir() + QStringLiteral("/s.tmp"));
    m.store(screen("/0", {"/a"}));
    ASSERT_TRUE(QFile::exists(m.file()));
    m.reset();
    EXPECT_FALSE(QFile::exists(m.file()));
    EXPECT_EQ(m.current(), 0);
    EXPECT_EQ(m.count(), 0);
    EXPECT_FALSE(ScreenMemory(QString()).enabled());
}
