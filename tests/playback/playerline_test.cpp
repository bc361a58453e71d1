// The main window's player with its now-playing list, on the fake engine: the information line read from
// the played file whatever the list shows, "Suivant" against an engine that learns a file's duration late,
// and the player's states around a quick play, a release, a stop and an external window that closes.
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "library/medialist.h"
#include "playback/extwindows.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// The 128 bytes of an ID3v1 tag: "TAG", title, artist and album on 30 bytes each, padded with NULs.
QByteArray id3v1(const char *title, const char *artist)
{
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, int(qstrlen(title)), title);
    tag.replace(33, int(qstrlen(artist)), artist);
    tag[127] = char(255);
    return tag;
}

// The fake engine, but a file's duration cannot be read until it has played `lateBy` seconds, as an
// engine that learns it only once the stream runs.
class LateDurationEngine final : public MediaEngine {
public:
    LateDurationEngine(std::unique_ptr<MediaEngine> inner, double lateBy) : m_inner(std::move(inner)), m_lateBy(lateBy) {}
    MediaStatus open(const QString &path) override { return m_inner->open(path); }
    MediaStatus run() override { return m_inner->run(); }
    MediaStatus pause() override { return m_inner->pause(); }
    MediaStatus stop() override { return m_inner->stop(); }
    MediaStatus duration(double &seconds) override
    {
        double at = 0;
        m_inner->position(at);
        if (at < m_lateBy) {
            seconds = 0;
            return MediaStatus::failure(MediaError::NotSupported);
        }
        return m_inner->duration(seconds);
    }
    MediaStatus position(double &seconds) override { return m_inner->position(seconds); }
    MediaStatus setPosition(double seconds) override { return m_inner->setPosition(seconds); }
    MediaStatus setRate(double rate) override { return m_inner->setRate(rate); }
    double rate() override { return m_inner->rate(); }
    MediaStatus setVolume(int v) override { return m_inner->setVolume(v); }
    int volume() override { return m_inner->volume(); }
    MediaStatus setBalance(int b) override { return m_inner->setBalance(b); }
    MediaStatus setOwner(quintptr w) override { return m_inner->setOwner(w); }
    MediaStatus setVideoGeometry(int l, int t, int w, int h) override { return m_inner->setVideoGeometry(l, t, w, h); }
    QSize videoWindowSize() override { return m_inner->videoWindowSize(); }
    MediaStatus setFullScreen(bool on) override { return m_inner->setFullScreen(on); }
    QSize nativeVideoSize() override { return m_inner->nativeVideoSize(); }
    void release() override { m_inner->release(); }

private:
    std::unique_ptr<MediaEngine> m_inner;
    double m_lateBy;
};

class LateDurationFactory final : public MediaEngineFactory {
public:
    explicit LateDurationFactory(FakeEngineFactory &inner) : m_inner(inner) {}
    double lateBy = 0;
    std::unique_ptr<MediaEngine> create() override
    {
        return std::make_unique<LateDurationEngine>(m_inner.create(), lateBy);
    }

private:
    FakeEngineFactory &m_inner;
};

class PlayerLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        buildFileTypeLists({}, {});
        CtlPlayer_CLS::errorMemory() = {};
        dir = freshDir(QStringLiteral("line"));
        appDirs().userCfgDir = dir + QStringLiteral("/cfg/");
        appDirs().sessionDir = dir + QStringLiteral("/session/");
        QDir().mkpath(appDirs().userCfgDir);
        QDir().mkpath(appDirs().sessionDir);
        const QByteArray sound(16 * 1024, 'x');
        struct Song { const char *file, *title, *artist; } songs[] = {
            {"01 - Melody.mp3", "Melody", "Serge Gainsbourg"},
            {"02 - Ballade de Melody Nelson.mp3", "Ballade de Melody Nelson", "Serge Gainsbourg"},
            {"03 - Valse de Melody.mp3", "Valse de Melody", "Jane Birkin"},
            {"04 - Cargo culte.mp3", "Cargo culte", "Serge Gainsbourg"},
        };
        for (const Song &s : songs) {
            files << writeFile(dir + u'/' + QString::fromUtf8(s.file), sound + id3v1(s.title, s.artist));
            engines.media[QString::fromUtf8(s.file)].duration = 10;
        }
        other = writeFile(dir + QStringLiteral("/Autre - Chanson.mp3"), sound);
        engines.media[QStringLiteral("Autre - Chanson.mp3")].duration = 10;
        // The list shows the tags: the line must too.
    config().set(u"Media_View_File", int(ModeTagV1));
    late = std::make_unique<LateDurationFactory>(engines);
        start();
    }
    // The window's player and its list, as a start of the program builds them: no hook for the labels.
    void start()
    {
        np.reset();
        player.reset();
        player = std::make_unique<PlayerController>(*late, nullptr, PlayerHooks{});
        np = std::make_unique<NowPlaying>(*player, list);
        player->setQueue(np.get());
    }
    void show(const QStringList &paths)
    {
        list.clear();
        for (const QString &p : paths)
            list.addLine(p);
    }
    void select(int row)
    {
        list.selection()->setCurrentIndex(list.index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The virtual clock moves by `seconds` while the one-second timer runs at whole seconds.
    void run(double seconds)
    {
        for (int i = 0; i < int(seconds * 10 + 0.5); ++i) {
            engines.advance(0.1);
            m_clock += 0.1;
            if (std::abs(m_clock - std::round(m_clock)) < 1e-6 && player->panel().timerOn)
                player->tick();
        }
    }
    QString line() const { return player->panel().infoLine; }
    QString playing() const { return player->MonPlayer().Filename(); }

    FakeServices services;
    FakeEngineFactory engines;
    std::unique_ptr<LateDurationFactory> late;
    QString dir, other;
    QStringList files;
    MediaList list;
    std::unique_ptr<PlayerController> player;
    std::unique_ptr<NowPlaying> np;
    double m_clock = 0;
};

} // namespace

TEST_F(PlayerLineTest, InformationLineReadsThePlayedFileWhateverTheListShows)
{
    const QStringList entries = files.mid(0, 3);
    const QString one = QStringLiteral("1-3 / Serge Gainsbourg - Melody");
    const QString two = QStringLiteral("2-3 / Serge Gainsbourg - Ballade de Melody Nelson");
    const QString three = QStringLiteral("3-3 / Jane Birkin - Valse de Melody");
    enum Way { Start, EndOfSong, Next, RestartPlay, RestartPlayEnd, RestartNext };
    struct Case {
        const char *name;
        Way way;
        QString expected;
    } cases[] = {
        {"the list starts", Start, one},
        {"end of a song", EndOfSong, two},
        {"Suivant", Next, two},
        {"restart, Play", RestartPlay, two},
        {"restart, Play, end of the song", RestartPlayEnd, three},
        {"restart, Suivant", RestartNext, three},
    };
    enum View { Entries, Other, Nothing };
    for (const View view : {Entries, Other, Nothing}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / view " + std::to_string(int(view)));
            start();
            show(view == Entries ? entries : view == Other ? QStringList{other} : QStringList{});
            if (c.way == RestartPlay || c.way == RestartPlayEnd || c.way == RestartNext) {
                // The list of the last run, read back with entry 2 current and its file loaded, not playing.
                np->setEntries(entries, 2);
                np->loadIntoPlayer();
                ASSERT_EQ(playing(), entries[1]);
                EXPECT_TRUE(line().isEmpty());
                if (c.way == RestartNext)
                    np->next();
                else
                    player->PlayNorm();
                if (c.way == RestartPlayEnd)
                    run(11);
            } else {
                np->setEntries(entries, 0);
                np->EnrJoueGlobList_FichierTmp(false);
                if (c.way == EndOfSong)
                    run(11);
                else if (c.way == Next)
                    np->next();
            }
            EXPECT_EQ(line(), c.expected);
            EXPECT_EQ(player->MonPlayer().PlayState(), StatePlaying);
        }
    }

    // In file-name mode the line follows the names, as the list does.
    config().set(u"Media_View_File", int(ModeFileName));
    start();
    show({});
    np->setEntries({other}, 0);
    np->EnrJoueGlobList_FichierTmp(false);
    EXPECT_EQ(line(), QStringLiteral("1-1 / Autre - Chanson"));
}

TEST_F(PlayerLineTest, SuivantMovesOneEntryWhenTheDurationArrivesLate)
{
    // "Suivant" every 1.5 s over four entries while the timer ticks each second: each press moves one
    // entry on, and no tick in between moves the list on by itself.
    struct Case {
        const char *name;
        double lateBy;
    } cases[] = {{"duration known at once", 0}, {"duration known after 0.5 s", 0.5}, {"after 1.2 s", 1.2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        late->lateBy = c.lateBy;
        start();
        show(files);
        list.selection()->select(QItemSelection(list.index(0, 0), list.index(3, 0)),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        np->playSelection(); // F7
        ASSERT_EQ(np->current(), 1);
        run(0.5);
        int expected = 1;
        for (int press = 0; press < 8; ++press) {
            run(1.5);
            EXPECT_EQ(np->current(), expected) << "between two presses, after press " << press;
            np->next();
            expected = expected % 4 + 1;
            EXPECT_EQ(np->current(), expected);
            EXPECT_EQ(playing(), files[expected - 1]);
        }
        // Left alone, the file plays to its end and only then the list moves on.
        run(9);
        EXPECT_EQ(np->current(), expected);
        run(2);
        EXPECT_EQ(np->current(), expected % 4 + 1);
        EXPECT_EQ(player->panel().progressMax, 10) << "the duration learnt late reaches the progress bar";
    }
}

TEST_F(PlayerLineTest, ReleaseDuringAQuickPlayLetsGoWithoutStartingTheList)
{
    np->setEntries(files.mid(0, 3), 0);
    np->EnrJoueGlobList_FichierTmp(false);
    np->next();
    ASSERT_EQ(np->current(), 2);
    show({other});
    select(0);
    np->quickPlay(); // F6
    ASSERT_EQ(playing(), other);
    ASSERT_TRUE(line().startsWith(QStringLiteral("...")));

    player->NoFileMPL(); // "Libérer le contrôle multimédia"
    EXPECT_TRUE(playing().isEmpty());
    EXPECT_FALSE(player->panel().timerOn) << "no timer left to start the list";
    EXPECT_EQ(np->current(), 2) << "the list keeps its place";
    EXPECT_TRUE(line().isEmpty());
    run(3);
    EXPECT_TRUE(playing().isEmpty());

    // Stopped before the engine knows its duration, a quick play still lets the list go on.
    late->lateBy = 5;
    show({other});
    select(0);
    np->quickPlay();
    ASSERT_EQ(playing(), other);
    run(1);
    player->StopNorm();
    run(1);
    EXPECT_EQ(playing(), files[2]) << "the entry after the list's current one";
    EXPECT_EQ(np->current(), 3);
    late->lateBy = 0;

    // Without a quick play the release stops the list as "Stop" does.
    ASSERT_EQ(playing(), files[2]);
    player->NoFileMPL();
    EXPECT_TRUE(playing().isEmpty());
    EXPECT_FALSE(player->panel().timerOn);
    EXPECT_EQ(np->current(), 1);
}

TEST_F(PlayerLineTest, AppendingWithThePlayerReleasedPlaysEntryOne)
{
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "released during a quick play" : "released during the list");
        start();
        np->setEntries(files.mid(0, 2), 0);
        np->EnrJoueGlobList_FichierTmp(false);
        np->next();
        if (quick) {
            show({other});
            select(0);
            np->quickPlay();
        }
        player->NoFileMPL();
        ASSERT_TRUE(playing().isEmpty());

        show({files[2]});
        select(0);
        np->appendSelection(); // F8
        EXPECT_EQ(np->count(), 3);
        EXPECT_EQ(np->current(), 1);
        EXPECT_EQ(playing(), files[0]);
        EXPECT_EQ(player->MonPlayer().PlayState(), StatePlaying);
        EXPECT_EQ(line(), QStringLiteral("1-3 / Serge Gainsbourg - Melody"));
    }
}

TEST_F(PlayerLineTest, StopTakesTheMarkOffTheNowPlayingView)
{
    np->setEntries(files.mid(0, 3), 0);
    np->EnrJoueGlobList_FichierTmp(false);
    np->next();
    np->AffichePlayListEnCour();
    QList<int> marks;
    QObject::connect(np.get(), &NowPlaying::markChanged, [&marks](int row) { marks << row; });
    run(1);
    ASSERT_EQ(np->markedRow(), 1);
    player->StopNorm();
    EXPECT_EQ(np->markedRow(), -1);
    EXPECT_EQ(marks, QList<int>({1, -1}));
    player->PlayNorm();
    run(1);
    EXPECT_EQ(np->markedRow(), 0) << "playing again marks the entry that plays";
}

TEST_F(PlayerLineTest, ClosingTheExternalWindowResumesTheMainPlayerItPaused)
{
    config().set(u"FrmMedia_Multiple_Enabled", true);
    config().set(u"FrmMedia_Multiple_Count", 3);
    struct Case {
        const char *name;
        bool secondWindow;
        int activeBeforeClose; // the slot active when slot 1 closes
        bool mainPlays;
    } cases[] = {
        {"the only window, active", false, 1, true},
        {"one of two, active", true, 1, true},
        {"one of two, the other active", true, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        ExternalWindows windows(*late, *player);
        ASSERT_TRUE(player->JouePlayer(files[0], true, false, false, true));
        windows.open({files[1]}, QString(), true);
        if (c.secondWindow)
            windows.open({files[2]}, QString(), true);
        windows.activated(1);
        if (c.activeBeforeClose != 1)
            windows.activated(c.activeBeforeClose);
        ASSERT_EQ(player->MonPlayer().PlayState(), StatePaused);
        windows.close(1); // the close button
        EXPECT_EQ(player->MonPlayer().PlayState(), c.mainPlays ? StatePlaying : StatePaused);
        windows.closeAll();
        EXPECT_EQ(player->MonPlayer().PlayState(), StatePlaying) << "no window left to keep it paused";
        windows.activated(0);
        EXPECT_EQ(player->MonPlayer().PlayState(), StatePlaying);
    }
}

namespace {
// A box that lets the user act while it is open, as a modal box lets the window's events in.
struct ActingPrompter final : FakePrompter {
    std::function<void()> whileOpen;
    Answer message(const QString &text, int style, const QString &title) override
    {
        if (auto act = std::exchange(whileOpen, {}))
            act();
        return FakePrompter::message(text, style, title);
    }
};
} // namespace

TEST_F(PlayerLineTest, WhatTheUserDoesDuringTheTicksBoxWins)
{
    // The first entry's stream breaks; the timer reports it in a box, and meanwhile the user acts. What
    // the tick read before belongs to the broken file: it moves nothing on once the box is closed.
    engines.media[QFileInfo(files[0]).fileName()].breaksAt = 2;
    ActingPrompter prompter;
    Prompter *saved = au::services().prompter;
    au::services().prompter = &prompter;
    struct Case {
        const char *name;
        std::function<void()> act;
        int current;      // the list's current entry afterwards
        QString playing;  // the player's file afterwards
    } cases[] = {
        {"Suivant", [this] { np->next(); }, 2, files[1]},
        {"the release", [this] { player->NoFileMPL(); }, 1, QString()},
        {"a tick of the timer", [this] { player->tick(); }, 2, files[1]}, // the broken file ends once
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CtlPlayer_CLS::errorMemory() = {}; // the same failure of the same file is shown once
        start();
        np->setEntries(files.mid(0, 3), 0);
        np->EnrJoueGlobList_FichierTmp(false);
        prompter.whileOpen = c.act;
        engines.advance(3);
        player->tick(); // the box of the broken stream
        EXPECT_FALSE(prompter.whileOpen) << "the box was shown";
        EXPECT_EQ(np->current(), c.current);
        EXPECT_EQ(playing(), c.playing);
    }
    au::services().prompter = saved;
}
