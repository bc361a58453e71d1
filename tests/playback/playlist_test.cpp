// Playlist files: both forms read from hand-written bytes, the exact bytes of writes and appends, the
// rights checked before an append, the questions of a new playlist, the shuffle and the replacement of a
// renamed file's references.
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "playback/playlist.h"
#include "playback/playlistchoice.h"
#include "playback/playlistview.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

// Fixture shared by the playlist tests. SetUp resets the configuration first, so the settings made
// after it are not wiped. It then points Playlist_Path at a fresh directory and turns SafePlaylist
// on, which lets every playlist be changed unless it is protected. The user config directory is
// also fresh, so no changeable list is left over from an earlier test.
class PlaylistTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        // The trailing slash lets every test build a path by joining the directory and a file name
        // directly.
        dir = freshDir(QStringLiteral("lists")) + u'/';
        config().set(u"Playlist_Path", dir);
        config().set(u"SafePlaylist", true);
        appDirs().userCfgDir = freshDir(QStringLiteral("cfg")) + u'/';
    }
    // The fake prompter records every box shown, with its text, title and style, and hands out the
    // queued answers and inputs in order.
    FakePrompter &prompter() { return fakes.prompter; }

    // Besides the prompter, fakes.volumes.kind sets which drive kind the code sees. Setting it to
    // Network or Removable makes saves refuse.
    FakeServices fakes;
    QString dir;
};

// "@" in an expected entry stands for the playlist's own directory.
struct ReadCase {
    // Label streamed into each failure message so the failing case can be told apart.
    const char *name;
    // The extension counts: the same lines in a .txt file read as Unknown, while .m3u8 reads like
    // .m3u.
    const char *fileName;
    // Raw bytes written as they stand, so line ends, the mark and the encoding reach the reader
    // unchanged.
    QByteArray bytes;
    // Checked twice: against readPlaylist's out-parameter and against playlistTypeOf, so the two
    // must agree.
    PlaylistType type;
    // Expected decoded entries; a leading '@' is expanded to the case's own directory before
    // comparing.
    QStringList entries;
};

// Each case gets its own fresh directory, so the repeated name a.m3u never meets an earlier file.
// The expected prefix is built from the canonical directory, so relative entries must come back
// joined to that same form of the directory.
TEST_F(PlaylistTest, ReadsBothFormsWithAnyLineEndEncodingAndMark)
{
    // In the sixth case only z.mp3 survives. x.mp3 follows "#EXTINF:" with nothing after the
    // colon, y.mp3 has a directive between it and its #EXTINF, and the #EXTINF before the empty
    // line gets no entry. The header is still found in lower case, with blanks around it, after an
    // empty line.
    const std::vector<ReadCase> cases = {
        {"standard, LF, relative and absolute", "a.m3u", "a.mp3\nsub/b.mp3\n/abs/c.mp3\n", PlaylistType::Standard,
         {"@a.mp3", "@sub/b.mp3", "/abs/c.mp3"}},
        {"CR LF, blanks, empty lines, no last line end", "a.m3u", "a.mp3\r\n  b c.mp3  \r\n\r\nc.mp3", PlaylistType::Standard,
         {"@a.mp3", "@b c.mp3", "@c.mp3"}},
        {"CR alone", "a.m3u", "/x/a.mp3\r/x/b.mp3\r", PlaylistType::Standard, {"/x/a.mp3", "/x/b.mp3"}},
        {"comment lines are never entries", "a.m3u", "# made by hand\n/x/a.mp3\n#EXTINF:3,B\n/x/b.mp3\n  #x\n",
         PlaylistType::Standard, {"/x/a.mp3", "/x/b.mp3"}},
        {"extended with a mark: only lines after #EXTINF", "a.m3u",
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:12,A\r\na.mp3\r\nbare.mp3\r\n#EXTINF:-1,B\r\n/abs/b.mp3\r\n",
         PlaylistType::Extended, {"@a.mp3", "/abs/b.mp3"}},
        {"extended: header without case after an empty line, #EXTINF: alone, directive after #EXTINF", "a.m3u",
         "\r\n  #extm3u \r\n#EXTINF:\r\nx.mp3\r\n#extinf:1,t\r\n#EXTVLCOPT:a\r\ny.mp3\r\n#EXTINF:2,u\r\n\r\n#EXTINF:3,v\r\nz.mp3",
         PlaylistType::Extended, {"@z.mp3"}},
        {"Windows-1252", "a.m3u", "Caf\xE9 \x80.mp3\r\n", PlaylistType::Standard, {"@Café €.mp3"}},
        {"UTF-8, .m3u8 read like .m3u", "a.m3u8", "Caf\xC3\xA9.mp3\n", PlaylistType::Standard, {"@Café.mp3"}},
        {"parent directory, kept as written after the playlist's directory", "a.m3u", "../up.mp3\n", PlaylistType::Standard,
         {"@../up.mp3"}},
        {"a blank before a last slash stays inside the entry", "a.m3u", "a /\n", PlaylistType::Standard, {"@a /"}},
        {"a URL stays as written", "a.m3u", "http://host/x.mp3\n", PlaylistType::Standard, {"http://host/x.mp3"}},
        {"section header", "a.m3u", "[playlist]\nFile1=/x/a.mp3\n", PlaylistType::Unknown, {}},
        {"empty file", "a.m3u", "", PlaylistType::Unknown, {}},
        {"blank lines only", "a.m3u", "\r\n   \r\n", PlaylistType::Unknown, {}},
        {"another extension", "a.txt", "/x/a.mp3\n", PlaylistType::Unknown, {}},
    };
    for (const ReadCase &c : cases) {
        // A new subdirectory per case keeps the files of one case from being read by another.
        const QString sub = freshDir(QStringLiteral("case"));
        const QString here = QFileInfo(sub).canonicalFilePath() + u'/';
        const QString path = writeFile(here + QString::fromUtf8(c.fileName), c.bytes);
        QStringList expected;
        for (const QString &e : c.entries) {
            QString x = e;
            // '@' marks a path expected to be resolved against the playlist's directory; absolute
            // paths and URLs are listed as they are.
            if (x.startsWith(u'@'))
                x = here + x.mid(1);
            expected.append(x);
        }
        QStringList entries;
        // Missing is never an expected type in the table, so a match proves readPlaylist really
        // set the out-parameter.
        PlaylistType type = PlaylistType::Missing;
        int error = -1;
        // readPlaylist succeeds even for Unknown content; success means the file was read, and the
        // form is reported separately through the type.
        EXPECT_TRUE(readPlaylist(path, entries, &type, &error)) << c.name;
        EXPECT_EQ(int(type), int(c.type)) << c.name;
        EXPECT_EQ(int(playlistTypeOf(path)), int(c.type)) << c.name;
        EXPECT_EQ(entries, expected) << c.name;
    }
    // A playlist that does not exist is not a failure: the call still returns true, with type
    // Missing and no entries.
    QStringList entries;
    // Starting from Standard shows that the call overwrites the type with Missing, rather than
    // leaving it as it was.
    PlaylistType type = PlaylistType::Standard;
    EXPECT_TRUE(readPlaylist(dir + QStringLiteral("absente.m3u"), entries, &type));
    EXPECT_EQ(int(type), int(PlaylistType::Missing));
    EXPECT_TRUE(entries.isEmpty());
}

// Writes are checked byte for byte. They use UTF-8, put CR LF after every line including the last,
// add no #EXTM3U header and keep duplicate paths.
TEST_F(PlaylistTest, WritesUtf8CrLfWithoutHeaderAndRefusesOtherTypes)
{
    const QString path = dir + QStringLiteral("neuf/sous/liste.m3u");
    // Neither "neuf" nor "sous" exists yet, so the write has to create the missing directories on
    // its own.
    ASSERT_TRUE(writePlaylist(path, {QStringLiteral("/m/Café.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/b.mp3")}));
    EXPECT_EQ(readFile(path), QByteArray("/m/Caf\xC3\xA9.mp3\r\n/m/b.mp3\r\n/m/b.mp3\r\n"));
    EXPECT_TRUE(prompter().boxes.empty());

    // Each form other than the default is refused with a box naming the form. Unknown and Missing
    // share the same text.
    struct TypeCase { PlaylistType type; const char *text; };
    for (const TypeCase &c : {TypeCase{PlaylistType::Extended, "Procédure : SavePlaylist\nType : Winamp"},
                              TypeCase{PlaylistType::Unknown, "Procédure : SavePlaylist\nType : Inexistant ou Inconnu"},
                              TypeCase{PlaylistType::Missing, "Procédure : SavePlaylist\nType : Inexistant ou Inconnu"}}) {
        // Cleared on each pass so that the size check counts only the box from this call.
        prompter().boxes.clear();
        EXPECT_FALSE(writePlaylist(path, {QStringLiteral("/x.mp3")}, c.type));
        ASSERT_EQ(prompter().boxes.size(), 1u);
        EXPECT_EQ(prompter().last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(prompter().last().title, QStringLiteral("Auralith 2012 : Opération annulée"));
        // A refused write leaves the earlier bytes in place.
        EXPECT_EQ(readFile(path), QByteArray("/m/Caf\xC3\xA9.mp3\r\n/m/b.mp3\r\n/m/b.mp3\r\n"));
    }

    // A directory that cannot be made (a file stands in its way): the refused-write box, nothing written.
    writeFile(dir + QStringLiteral("fichier"), "x");
    // "fichier" is a plain file, so the directory the target needs cannot be created beneath it.
    prompter().boxes.clear();
    const QString blocked = dir + QStringLiteral("fichier/liste.m3u");
    EXPECT_FALSE(writePlaylist(blocked, {QStringLiteral("/x.mp3")}));
    ASSERT_EQ(prompter().boxes.size(), 1u);
    // The refused-write box gives the error number and the target's full path between quotes.
    EXPECT_EQ(prompter().last().text, QStringLiteral("Erreur n°75: Erreur d'accès au chemin ou au fichier\n\n"
                                                     "Procédure : Enregistrer une playlist\nFichier : '")
                                          + blocked + u'\'');
    EXPECT_EQ(prompter().last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
}

// playlistBytesWithAppended works on bytes alone: old content in, new content out. The round trip
// then checks that the reader takes the new lines as entries.
TEST_F(PlaylistTest, AppendedBytesKeepTheOldBytesAndFollowTheForm)
{
    struct AppendCase {
        const char *name;
        QByteArray old;
        QByteArray expected;
    };
    // The second path has two dots; the extended case shows that its title keeps "c.d", the name
    // without its last extension.
    const QStringList added = {QStringLiteral("/m/Bé.mp3"), QStringLiteral("/m/c.d.ogg")};
    // Added lines in UTF-8, each ending in CR LF, whatever line ends the old content used.
    const QByteArray tail = "/m/B\xC3\xA9.mp3\r\n/m/c.d.ogg\r\n";
    // Old line ends are never rewritten. A missing last line end is made up with CR LF, and the
    // mark is kept at the front. A file with only Windows-1252 bytes gets its new lines in
    // Windows-1252, while a file that also has UTF-8 gets them in UTF-8. In the extended form each
    // new path gets its own "#EXTINF:-1,<title>" line.
    const std::vector<AppendCase> cases = {
        {"CR LF", "/m/a.mp3\r\n", "/m/a.mp3\r\n" + tail},
        {"no last line end", "/m/a.mp3", "/m/a.mp3\r\n" + tail},
        {"LF kept", "/m/a.mp3\n", "/m/a.mp3\n" + tail},
        {"CR kept", "/m/a.mp3\r", "/m/a.mp3\r" + tail},
        {"empty file", "", tail},
        {"mark only", "\xEF\xBB\xBF", "\xEF\xBB\xBF" + tail},
        {"mark and lines", "\xEF\xBB\xBF/m/\xC3\xA0.mp3", "\xEF\xBB\xBF/m/\xC3\xA0.mp3\r\n" + tail},
        // The old lines stay as they were; a Windows-1252 file gets its new lines in Windows-1252.
        {"Windows-1252 kept", "/m/Caf\xE9.mp3\r\n/m/\x80", "/m/Caf\xE9.mp3\r\n/m/\x80\r\n/m/B\xE9.mp3\r\n/m/c.d.ogg\r\n"},
        {"mixed UTF-8 and Windows-1252 kept, new lines in UTF-8", "/m/\xC3\x89toile.mp3\r\n/m/Caf\xE9.mp3",
         "/m/\xC3\x89toile.mp3\r\n/m/Caf\xE9.mp3\r\n" + tail},
        {"extended", "#EXTM3U\r\n#EXTINF:5,A\r\n/m/a.mp3",
         "#EXTM3U\r\n#EXTINF:5,A\r\n/m/a.mp3\r\n#EXTINF:-1,B\xC3\xA9\r\n/m/B\xC3\xA9.mp3\r\n#EXTINF:-1,c.d\r\n/m/c.d.ogg\r\n"},
    };
    for (const AppendCase &c : cases) {
        const QByteArray out = playlistBytesWithAppended(c.old, added);
        EXPECT_EQ(out, c.expected) << c.name;
        // What was added is read back, after what was there.
        const QString path = writeFile(dir + QStringLiteral("rt.m3u"), out);
        const QStringList entries = readPlaylist(path);
        ASSERT_GE(entries.size(), 2) << c.name;
        // The added paths come back last and in order, decoded to the same text, including the
        // Windows-1252 case.
        EXPECT_EQ(entries.mid(entries.size() - 2), added) << c.name;
    }
}

TEST_F(PlaylistTest, AppendAsksAboutPathsAlreadyThereAndRewritesAtomically)
{
    // Extended form with LF line ends and no end after the last line, so both the line-end rule
    // and the #EXTINF lines are exercised.
    const QString path = writeFile(dir + QStringLiteral("liste.m3u"), "#EXTM3U\n#EXTINF:1,a\n/m/a.mp3");
    // One "No" answers the only question asked, the one about /m/a.mp3, which is already in the
    // file.
    prompter().answers = {Answer::No};
    bool ok = false;
    // Each path is checked only against the lines already in the file, so the second /m/b.mp3 is
    // not asked about.
    const QStringList added = appendToPlaylist(path, {QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"),
                                                      QStringLiteral("/m/b.mp3")}, &ok);
    // ok reports that the file was written; one path turned down by the user does not make it
    // false.
    EXPECT_TRUE(ok);
    // Paths added in the same run are not compared with each other.
    EXPECT_EQ(added, QStringList({QStringLiteral("/m/b.mp3"), QStringLiteral("/m/b.mp3")}));
    ASSERT_EQ(prompter().boxes.size(), 1u);
    // The playlist is named by its base name without the extension.
    EXPECT_EQ(prompter().last().text, QStringLiteral("Le fichier '/m/a.mp3'\nexiste déjà dans la playlist 'liste'\n\n"
                                                     "Voulez-vous réellement l'additionner ?"));
    EXPECT_EQ(prompter().last().title, QStringLiteral("Auralith 2012 : Additionner un fichier dans une playlist"));
    // The old LF lines stay as they were. CR LF ends the old last line, and each added path gets
    // an "#EXTINF:-1,b" line before it because the file is extended.
    EXPECT_EQ(readFile(path), QByteArray("#EXTM3U\n#EXTINF:1,a\n/m/a.mp3\r\n#EXTINF:-1,b\r\n/m/b.mp3\r\n#EXTINF:-1,b\r\n/m/b.mp3\r\n"));

    // Without the question, the path goes in again.
    config().set(u"ConfigMsgBoxPlaylistAddItemExist", false);
    prompter().boxes.clear();
    EXPECT_EQ(appendToPlaylist(path, {QStringLiteral("/m/a.mp3")}), QStringList{QStringLiteral("/m/a.mp3")});
    EXPECT_TRUE(prompter().boxes.empty());
    // The playlist now holds /m/a.mp3 twice.
    EXPECT_EQ(readPlaylist(path).count(QStringLiteral("/m/a.mp3")), 2);

    // A section-headed file would never read the lines back: refused, untouched.
    const QString pls = writeFile(dir + QStringLiteral("autre.m3u"), "[playlist]\nFile1=/m/a.mp3\n");
    // A section-headed file reads as Unknown, so the append is refused before anything is written,
    // and nothing is reported as added.
    EXPECT_TRUE(appendToPlaylist(pls, {QStringLiteral("/m/b.mp3")}).isEmpty());
    EXPECT_EQ(prompter().last().text, QStringLiteral("Procédure : Enregistrer une playlist existante\nType : Inexistant ou Inconnu"));
    EXPECT_EQ(readFile(pls), QByteArray("[playlist]\nFile1=/m/a.mp3\n"));
}

// A playlist may be changed only if the rights allow it. With SafePlaylist on, any playlist may
// be, unless it is named in the protected list. With it off, only those named in the changeable
// list may be. Names match without regard to case and with blanks trimmed.
TEST_F(PlaylistTest, AppendChecksTheRightsAndTheProtectionOfTheTarget)
{
    const QByteArray before = "/m/a.mp3\r\n";
    // The capital L against "liste.M3U" and "LISTE.m3u" in the lists shows the case-insensitive
    // match.
    const QString path = writeFile(dir + QStringLiteral("Liste.m3u"), before);
    struct RightsCase {
        const char *name;
        bool safePlaylist;
        QByteArray changeable;  // Auralith.plb, null: none
        QByteArray protectedList; // Auralith.pl1, null: none
        // Whether the append is expected to go through, judged by a non-empty result and the new
        // bytes.
        bool allowed;
        // Expected box text; only checked when the append is refused.
        const char *box;
    };
    // The second case shows the protected list winning over SafePlaylist. The third shows that
    // with SafePlaylist off, a playlist missing from the changeable list is refused without the
    // extra "protected" line.
    const std::vector<RightsCase> cases = {
        {"every playlist changeable", true, {}, {}, true, ""},
        {"protected even while every playlist is changeable", true, {}, "autre.m3u\r\n  liste.M3U  \r\n", false,
         "Procédure : Additionner sélection dans PlayList existante.\n\nAutorisation(s) non accordée(s).\nPlaylist protégée"},
        {"not in the changeable list", false, "autre.m3u\r\n", {}, false,
         "Procédure : Additionner sélection dans PlayList existante.\n\nAutorisation(s) non accordée(s)."},
        {"in the changeable list", false, "LISTE.m3u\r\n", {}, true, ""},
    };
    for (const RightsCase &c : cases) {
        // The file is reset on each pass because an allowed case appends to it.
        writeFile(path, before);
        // Both lists are removed first, so one case's lists cannot carry into the next. The
        // changeable list lives in the user config directory, the protected list in the playlist
        // directory.
        QFile::remove(appDirs().userCfgDir + QStringLiteral("Auralith.plb"));
        QFile::remove(dir + QStringLiteral("Auralith.pl1"));
        // A default {} QByteArray is null, while "" is only empty. That lets a case ask for no
        // file at all rather than an empty one.
        if (!c.changeable.isNull())
            writeFile(appDirs().userCfgDir + QStringLiteral("Auralith.plb"), c.changeable);
        if (!c.protectedList.isNull())
            writeFile(dir + QStringLiteral("Auralith.pl1"), c.protectedList);
        config().set(u"SafePlaylist", c.safePlaylist);
        prompter().boxes.clear();
        const QStringList added = appendToPlaylist(path, {QStringLiteral("/m/b.mp3")});
        EXPECT_EQ(!added.isEmpty(), c.allowed) << c.name;
        // The appended line ends in CR LF, and no #EXTINF is added, because the file is in the
        // standard form.
        EXPECT_EQ(readFile(path), c.allowed ? before + "/m/b.mp3\r\n" : before) << c.name;
        if (c.allowed) {
            EXPECT_TRUE(prompter().boxes.empty()) << c.name;
        } else {
            ASSERT_EQ(prompter().boxes.size(), 1u) << c.name;
            EXPECT_EQ(prompter().last().text, QString::fromUtf8(c.box)) << c.name;
            EXPECT_EQ(prompter().last().title, QStringLiteral("Auralith 2012 : Opération annulée")) << c.name;
        }
    }
}

// The selection goes into a playlist chosen through a callback. The callback is offered only
// changeable playlists, by name without extension, sorted without regard to case. An empty answer
// cancels the whole operation.
TEST_F(PlaylistTest, AddingToAnExistingPlaylistOffersTheChangeableOnesByName)
{
    const QStringList selection = {QStringLiteral("/m/a.mp3")};
    // Holds the names the last chooser was given, so the test can see what was offered.
    QStringList offered;
    // The outer lambda builds one chooser per answer. The answer is captured by value because the
    // outer parameter is gone once it returns, and offered is captured by reference so the test
    // can read it.
    const auto choose = [&](const QString &answer) {
        return [&offered, answer](const QStringList &names) {
            offered = names;
            return answer;
        };
    };
    // No playlist at all: nothing is said.
    EXPECT_TRUE(addSelectionToExistingPlaylist(selection, choose(QStringLiteral("x"))).isEmpty());
    // With no playlist at all, there is no box and the chooser is never called.
    EXPECT_TRUE(prompter().boxes.empty());
    EXPECT_TRUE(offered.isEmpty());

    writeFile(dir + QStringLiteral("zèbre.m3u"), "");
    writeFile(dir + QStringLiteral("Apres.M3U"), "/m/z.mp3\r\n");
    writeFile(dir + QStringLiteral("bleu.m3u"), "");
    writeFile(dir + QStringLiteral("autre.m3u8"), "");
    // With SafePlaylist off and no changeable list, none of the four files may be changed, so the
    // call stops with the "none allowed" box.
    config().set(u"SafePlaylist", false);
    EXPECT_TRUE(addSelectionToExistingPlaylist(selection, choose(QStringLiteral("x"))).isEmpty());
    EXPECT_EQ(prompter().last().text, QStringLiteral("Procédure : Additionner sélection dans PlayList existante.\n\n"
                                                     "Aucune PlayList n'est autorisée à être modifiée :\nOpération annulée."));
    EXPECT_EQ(prompter().last().title, QStringLiteral("Auralith 2012 : Opération annulée"));

    // "apres.m3u" matches "Apres.M3U" without regard to case. bleu.m3u and autre.m3u8 are not
    // listed, so they are not offered.
    writeFile(appDirs().userCfgDir + QStringLiteral("Auralith.plb"), "zèbre.m3u\r\napres.m3u\r\n");
    // The chooser returns an empty name, which cancels; the offered names are still recorded.
    EXPECT_TRUE(addSelectionToExistingPlaylist(selection, choose(QString())).isEmpty());
    EXPECT_EQ(offered, QStringList({QStringLiteral("Apres"), QStringLiteral("zèbre")}));
    QStringList added;
    // The result is the full path, with the file's own spelling of the extension.
    EXPECT_EQ(addSelectionToExistingPlaylist(selection, choose(QStringLiteral("Apres")), &added),
              dir + QStringLiteral("Apres.M3U"));
    EXPECT_EQ(added, selection);
    EXPECT_EQ(readFile(dir + QStringLiteral("Apres.M3U")), QByteArray("/m/z.mp3\r\n/m/a.mp3\r\n"));
    // Already there and not wanted again: the playlist is named, nothing is added.
    prompter().answers = {Answer::No};
    // The chosen path is still returned, so the caller knows which playlist was picked. The
    // out-list comes back empty, so it is reset on each call.
    EXPECT_EQ(addSelectionToExistingPlaylist(selection, choose(QStringLiteral("Apres")), &added),
              dir + QStringLiteral("Apres.M3U"));
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(prompter().last().text, QStringLiteral("Le fichier '/m/a.mp3'\nexiste déjà dans la playlist 'Apres'\n\n"
                                                     "Voulez-vous réellement l'additionner ?"));
    EXPECT_EQ(readFile(dir + QStringLiteral("Apres.M3U")), QByteArray("/m/z.mp3\r\n/m/a.mp3\r\n"));

    prompter().boxes.clear();
    // An empty selection stops at the "no song selected" box, even though a playlist was chosen.
    EXPECT_TRUE(addSelectionToExistingPlaylist({}, choose(QStringLiteral("Apres"))).isEmpty());
    EXPECT_EQ(prompter().last().text, QStringLiteral("Aucune chanson n'a été sélectionnée."));
    EXPECT_EQ(prompter().last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    // With a network drive the call is refused with a box asking for another playlist path, and
    // the file stays as it was.
    fakes.volumes.kind = DriveKind::Network;
    EXPECT_TRUE(addSelectionToExistingPlaylist(selection, choose(QStringLiteral("Apres"))).isEmpty());
    EXPECT_EQ(prompter().last().text, QStringLiteral("Impossible d'enregistrer sur un autre support qu'un disque dur.\n"
                                                     "Veuillez configurer un autre chemin d'accès des PlayLists dans la configuration."));
    EXPECT_EQ(readFile(dir + QStringLiteral("Apres.M3U")), QByteArray("/m/z.mp3\r\n/m/a.mp3\r\n"));
}

// The atomic-write hook makes a chosen path fail to write. A failed append leaves that file alone
// and shows a box naming it. A failed rename leaves the failing file alone, still rewrites the
// other files, and shows one box.
TEST_F(PlaylistTest, AFailedRewriteLeavesEveryPlaylistAsItWasAndSaysWhich)
{
    // The canonical directory is used so that the paths the code builds from Playlist_Path compare
    // equal to the ones held here, both in the hook and in box texts.
    const QString here = QFileInfo(dir).canonicalFilePath() + u'/';
    config().set(u"Playlist_Path", here);
    const QByteArray old = "/m/a.mp3\r\n/m/b.mp3";
    const QString un = writeFile(here + QStringLiteral("un.m3u"), old);
    const QString deux = writeFile(here + QStringLiteral("deux.m3u"), old);
    // The session file lives outside the playlist directory and reaches the code only as an
    // explicit argument.
    const QString juke = writeFile(freshDir(QStringLiteral("session")) + QStringLiteral("/juke.m3u"), old);
    QString failing;
    // failing is captured by reference, so changing it later moves the failure to another file
    // without installing a new hook.
    setAtomicWriteFailureHook([&](const QString &path) { return path == failing; });

    failing = un;
    bool ok = true;
    // A failed write gives an empty result and ok false, and the file's bytes stay as they were.
    EXPECT_TRUE(appendToPlaylist(un, {QStringLiteral("/m/c.mp3")}, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(un), old);
    EXPECT_EQ(prompter().last().text, QStringLiteral("Erreur n°75: Erreur d'accès au chemin ou au fichier\n\n"
                                                     "Procédure : Enregistrer une playlist existante\nFichier : '")
                                          + un + u'\'');

    // This explanation is appended only to the box from the rename across playlists.
    const QString explanation = QStringLiteral(" :\n\n(70) Soit le fichier en question est en lecture en ce moment.\n"
                                               "(70) Soit il est protégé par votre système ou réseau.\n"
                                               "(75) Soit le chemin d'accès contient une erreur.\n"
                                               "(75) Soit le fichier est en lecture seule.");
    // The count of files rewritten, and the lines dropped from the session file, are compared with
    // the function's result and out-parameter.
    struct FailCase {
        QString failing;
        // How the box names the failing file; the session file is shown by a fixed label instead
        // of its path.
        QString named;
        int rewritten;
        int dropped;
    };
    // When un fails, deux and juke are still rewritten, which gives 2, and juke loses its one
    // /m/a.mp3 line, which gives dropped 1. When juke fails, un and deux are rewritten, which also
    // gives 2, and dropped stays 0 because nothing is taken out of juke.
    for (const FailCase &c : {FailCase{un, un, 2, 1}, FailCase{juke, QStringLiteral("<Fichier interne>"), 2, 0}}) {
        // All three files get the same two lines again, so each pass starts from the same bytes.
        for (const QString &f : {un, deux, juke})
            writeFile(f, old);
        failing = c.failing;
        prompter().boxes.clear();
        int dropped = -1;
        EXPECT_EQ(replacePlaylistReferences(here, QStringLiteral("m3u"), QStringLiteral("/m/a.mp3"), QString(), juke, &dropped),
                  c.rewritten);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(readFile(c.failing), old);
        for (const QString &f : {un, deux, juke}) {
            if (f != c.failing) { // the line left keeps its bytes: it had no line end
                EXPECT_EQ(readFile(f), QByteArray("/m/b.mp3")) << f.toStdString();
            }
        }
        // One box is shown, however many files were rewritten around the failure.
        ASSERT_EQ(prompter().boxes.size(), 1u);
        EXPECT_EQ(prompter().last().text, QStringLiteral("Erreur n°75: Erreur d'accès au chemin ou au fichier\n\n"
                                                         "Procédure : Renommer fichier média dans les PlayLists\nFichier : '")
                                              + c.named + u'\'' + explanation);
        EXPECT_EQ(prompter().last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    }
    // The hook is uninstalled so that later tests write normally.
    setAtomicWriteFailureHook({});
}

// The proposal is "PlayList" followed by the lowest number with no matching .m3u file.
TEST_F(PlaylistTest, ProposedNameIsTheFirstFreeNumber)
{
    EXPECT_EQ(proposedPlaylistName(dir), QStringLiteral("PlayList1"));
    // With PlayList1 to PlayList11 present, the next number is 12, so the numbers are compared as
    // numbers, not as text.
    for (int n = 1; n <= 11; ++n)
        writeFile(dir + QStringLiteral("PlayList%1.m3u").arg(n), "");
    EXPECT_EQ(proposedPlaylistName(dir), QStringLiteral("PlayList12"));
    // Removing PlayList3 opens a gap, and the gap is proposed before the number after the last
    // file.
    QFile::remove(dir + QStringLiteral("PlayList3.m3u"));
    EXPECT_EQ(proposedPlaylistName(dir), QStringLiteral("PlayList3"));
}

TEST_F(PlaylistTest, NewPlaylistAsksANameAndSavesTheSelection)
{
    const QString music = freshDir(QStringLiteral("music")) + u'/';
    const QString a = writeFile(music + QStringLiteral("a.mp3"), "x");
    const QString b = writeFile(music + QStringLiteral("b.mp3"), "x");
    writeFile(dir + QStringLiteral("PlayList1.m3u"), "old\r\n");

    // The existing name is refused by "No"; a name with a forbidden character, and one that reduces to
    // nothing, are asked again; the proposal stays the same (the last, unanswered input takes it).
    prompter().answers = {Answer::No};
    prompter().inputs = {QStringLiteral("PlayList1"), QStringLiteral("a*b"), QStringLiteral("sous/.m3u")};
    // With SafePlaylist off, PlayList1 may be replaced only because the changeable list names it,
    // and that is what lets the replace question be asked.
    config().set(u"SafePlaylist", false);
    const QString plb = appDirs().userCfgDir + QStringLiteral("Auralith.plb");
    writeFile(plb, "PlayList1.m3u\r\n");
    const QString saved = saveAsNewPlaylist({a, b}, true);
    // After the three inputs are refused, the fourth prompt gets no answer and takes the proposal.
    // PlayList2 is proposed because PlayList1 exists.
    EXPECT_EQ(saved, dir + QStringLiteral("PlayList2.m3u"));
    EXPECT_EQ(readFile(saved), (a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(readFile(dir + QStringLiteral("PlayList1.m3u")), QByteArray("old\r\n"));
    // The new playlist's file name is appended to the changeable list, so it can be changed later.
    EXPECT_EQ(readFile(plb), QByteArray("PlayList1.m3u\r\nPlayList2.m3u\r\n"));
    // Exactly one beep is heard over the whole run of refused inputs.
    EXPECT_EQ(prompter().beeps, 1);
    QStringList texts;
    for (const BoxRecord &r : prompter().boxes)
        texts << r.text;
    const QString ask = QStringLiteral("Inscrire le nom du fichier à enregistrer (sans l'extension). Ce fichier sera "
                                       "enregistré dans le réperoire par défaut avec l'extension m3u :");
    // One prompt comes before each input and one after the last. The replace question follows the
    // existing name, and the forbidden-character box follows "a*b". "sous/.m3u" is asked again
    // with no box of its own.
    EXPECT_EQ(texts, QStringList({ask, QStringLiteral("Remplacer la Playlist PlayList1 existante?"), ask,
                                  QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n\\/:*?\"<>|"), ask, ask}));

    // An existing playlist that may not be changed is refused before the question.
    prompter().boxes.clear();
    // Autre.m3u exists but is not in the changeable list. The nullopt cancels the prompt that
    // follows.
    prompter().inputs = {QStringLiteral("Autre"), std::nullopt};
    writeFile(dir + QStringLiteral("Autre.m3u"), "");
    EXPECT_TRUE(saveAsNewPlaylist({a}, true).isEmpty());
    ASSERT_GE(prompter().boxes.size(), 2u);
    // The second box, right after the first prompt, is the refusal; no replace question is asked
    // for this name.
    EXPECT_EQ(prompter().boxes[1].text, QStringLiteral("PlayList Autre déja existante!\nEcrasement fichier non autorisé."));
}

// When the selection holds files that are missing, the user is asked before saving. A save to a
// drive that is not a fixed disk is refused.
TEST_F(PlaylistTest, SavingASelectionWithMissingFilesOrOffAFixedDisk)
{
    const QString music = freshDir(QStringLiteral("music")) + u'/';
    const QString a = writeFile(music + QStringLiteral("a.mp3"), "x");
    const QString gone = music + QStringLiteral("parti.mp3");
    const QString path = dir + QStringLiteral("sel.m3u");

    prompter().answers = {Answer::No};
    // The question comes first, and after the "No" a box names the missing file.
    EXPECT_FALSE(savePlaylist(path, {a, gone}, true, true));
    ASSERT_EQ(prompter().boxes.size(), 2u);
    EXPECT_EQ(prompter().boxes[0].text, QStringLiteral("Parmi la sélection, des fichiers sont inexistants.\n"
                                                       "Désirez-vous tout de même enregistrer cette sélection?"));
    // The second button is the default, so confirming the question without a choice keeps the
    // selection from being saved.
    EXPECT_EQ(prompter().boxes[0].style, Box::YesNo | Box::Question | Box::DefaultButton2);
    EXPECT_EQ(prompter().boxes[1].text, QStringLiteral("Fichier '") + gone + QStringLiteral("' inexistant !"));
    EXPECT_FALSE(QFileInfo::exists(path));

    prompter().answers = {Answer::Yes};
    // Answering "Yes" saves the missing paths as well, in the order given.
    EXPECT_TRUE(savePlaylist(path, {a, gone}, true, true));
    EXPECT_EQ(readFile(path), (a + QStringLiteral("\r\n") + gone + QStringLiteral("\r\n")).toUtf8());

    prompter().boxes.clear();
    // The volume kind is checked before anything is written, so no file appears.
    fakes.volumes.kind = DriveKind::Removable;
    EXPECT_FALSE(savePlaylist(dir + QStringLiteral("usb.m3u"), {a}, true, true));
    EXPECT_EQ(prompter().last().text, QStringLiteral("Impossible d'enregistrer sur un autre support qu'un disque dur"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("usb.m3u")));
}

// Fisher–Yates, with 1-based positions i from 1 to n-1. For each i, j = int((n-i+1)*draw)+i, and
// positions i and j are swapped. That uses n-1 draws, and j stays at most n for any draw below 1.
TEST(PlaylistShuffle, SwapsEachPositionWithADrawnLaterOne)
{
    struct ShuffleCase {
        QStringList items;
        std::vector<double> draws;
        QStringList expected;
    };
    const std::vector<ShuffleCase> cases = {
        // i=1: j=int(4*0.5)+1=3; i=2: j=2; i=3: j=int(2*0.99)+3=4.
        {{"a", "b", "c", "d"}, {0.5, 0.0, 0.99}, {"c", "b", "d", "a"}},
        // The largest draw never leaves the list: j=int(3*0.9999999)+1=3, then int(2*0.9999999)+2=3.
        {{"a", "b", "c"}, {0.9999999, 0.9999999}, {"c", "a", "b"}},
        {{"seul"}, {}, {"seul"}},
    };
    for (const ShuffleCase &c : cases) {
        QStringList items = c.items;
        size_t next = 0;
        // draws.at throws if the shuffle asks for more draws than the case supplies.
        shufflePlaylistOrder(items, std::function<double()>([&] { return c.draws.at(next++); }));
        EXPECT_EQ(items, c.expected);
        // Together with the throw above, this shows the shuffle uses exactly n-1 draws, none for a
        // single item.
        EXPECT_EQ(next, c.draws.size());
    }
}

// Every .m3u playlist in the directory, plus the session file, has its lines for the old path
// replaced, or removed when the new path is empty. Comment lines, lines that differ only in case,
// and .m3u8 files are left alone. Relative lines that resolve to the old path count as matches.
TEST_F(PlaylistTest, ReplacesARenamedFilesReferencesInEveryPlaylist)
{
    const QString here = QFileInfo(dir).canonicalFilePath() + u'/';
    config().set(u"Playlist_Path", here);
    const QString oldPath = here + QStringLiteral("sous/a.mp3");
    // un has the old path once with LF and once at the end with no line end. It also has a
    // comment, a line differing only in case ("SOUS"), and the relative "sous/a.mp3" that resolves
    // to the old path.
    const QByteArray one = "/x/b.mp3\r\n" + oldPath.toUtf8() + "\n# " + oldPath.toUtf8() + "\r\n"
                           + here.toUtf8() + "SOUS/a.mp3\r\nsous/a.mp3\r\n#EXTINF:1,a\r\n" + oldPath.toUtf8();
    const QByteArray two = "/x/b.mp3\n/x/c.mp3\n";
    // trois.m3u8 does hold the old path, so its untouched bytes show that only the "m3u" extension
    // is searched.
    const QByteArray other = oldPath.toUtf8() + "\r\n";
    writeFile(here + QStringLiteral("un.m3u"), one);
    writeFile(here + QStringLiteral("deux.M3U"), two);
    writeFile(here + QStringLiteral("trois.m3u8"), other);
    const QString juke = writeFile(freshDir(QStringLiteral("session")) + QStringLiteral("/juke.m3u"),
                                   oldPath.toUtf8() + "\r\n/x/b.mp3\r\n" + oldPath.toUtf8() + "\r\n");

    struct ReplaceCase {
        QString newPath;
        QByteArray one;
        QByteArray juke;
        int dropped;
    };
    // These two lines stay byte for byte in both cases: the comment and the line that differs only
    // in case.
    const QByteArray keptCase = "# " + oldPath.toUtf8() + "\r\n" + here.toUtf8() + "SOUS/a.mp3\r\n";
    // In the first case each match, the relative line too, becomes the absolute new path in UTF-8
    // with CR LF. In the second the matches are removed, leaving the #EXTINF line without its
    // entry; dropped is 2 because juke held the old path twice.
    const std::vector<ReplaceCase> cases = {
        {QStringLiteral("/n/é.mp3"),
         "/x/b.mp3\r\n/n/\xC3\xA9.mp3\r\n" + keptCase + "/n/\xC3\xA9.mp3\r\n#EXTINF:1,a\r\n/n/\xC3\xA9.mp3\r\n",
         "/n/\xC3\xA9.mp3\r\n/x/b.mp3\r\n/n/\xC3\xA9.mp3\r\n", 0},
        {QString(), "/x/b.mp3\r\n" + keptCase + "#EXTINF:1,a\r\n", "/x/b.mp3\r\n", 2},
    };
    for (const ReplaceCase &c : cases) {
        writeFile(here + QStringLiteral("un.m3u"), one);
        writeFile(juke, oldPath.toUtf8() + "\r\n/x/b.mp3\r\n" + oldPath.toUtf8() + "\r\n");
        int dropped = -1;
        // Two files are counted: un and the session file. deux has no match, and trois is not
        // searched.
        EXPECT_EQ(replacePlaylistReferences(here, QStringLiteral("m3u"), oldPath, c.newPath, juke, &dropped), 2);
        EXPECT_EQ(readFile(here + QStringLiteral("un.m3u")), c.one);
        EXPECT_EQ(readFile(juke), c.juke);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(readFile(here + QStringLiteral("deux.M3U")), two);
        EXPECT_EQ(readFile(here + QStringLiteral("trois.m3u8")), other);
    }
    // A run where every write succeeds shows no box.
    EXPECT_TRUE(prompter().boxes.empty());
}

// Shows a playlist in the media list. The mode callback gets the file name, status panel 1 shows
// progress and then the count, and panel 4 is cleared. Missing files are still listed, with a
// marker.
TEST_F(PlaylistTest, ShownInTheListWithMissingFilesMarkedAndProgress)
{
    const QString music = freshDir(QStringLiteral("music")) + u'/';
    const QString a = writeFile(music + QStringLiteral("Artiste - Titre.mp3"), "x");
    const QString path = writeFile(dir + QStringLiteral("courte.m3u"),
                                   "#EXTM3U\r\n#EXTINF:1,x\r\n" + a.toUtf8() + "\r\n#EXTINF:1,y\r\n" + music.toUtf8()
                                       + "parti.mp3\r\n#EXTINF:1,z\r\n" + a.toUtf8() + "\r\n");
    // The list already holds a line and panel 4 has text, so the test can show that both are
    // replaced.
    MediaList list;
    list.addLine(a);
    list.setPanel(4, QStringLiteral("ancienne"));
    QStringList counts;
    // Only panel 1 is recorded; it carries the progress texts and the final count.
    QObject::connect(&list, &MediaList::statusPanelChanged, [&](int panel, const QString &text) {
        if (panel == 1)
            counts << text;
    });
    QString mode;
    // Three entries: the #EXTINF titles do not change the paths, and the duplicate is kept.
    EXPECT_EQ(showPlaylist(list, path, 1000, [&](const QString &m) { mode = m; }), 3);
    EXPECT_EQ(mode, QStringLiteral("courte.m3u"));
    EXPECT_EQ(list.paths(), QStringList({a, music + QStringLiteral("parti.mp3"), a}));
    // The missing file's last column gets a marker prefix before its path.
    EXPECT_EQ(list.line(1).texts.last(), QStringLiteral("<Inexistant>") + music + QStringLiteral("parti.mp3"));
    // "..." is shown at the start; three entries are below the first progress step, so only the
    // count follows.
    EXPECT_EQ(counts, QStringList({QStringLiteral("..."), QStringLiteral("3 objet(s)")}));
    EXPECT_EQ(list.panel(4), QString());

    // A missing playlist empties the view.
    counts.clear();
    mode.clear();
    // A missing playlist clears the list, shows "0" as the count, and never calls the mode
    // callback.
    EXPECT_EQ(showPlaylist(list, dir + QStringLiteral("absente.m3u"), 1000, [&](const QString &m) { mode = m; }), 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(counts, QStringList{QStringLiteral("0")});
    EXPECT_TRUE(mode.isEmpty());

    // 1,250 entries shown up to a capacity of 1,000: progress every 100 entries, then the warning.
    QByteArray many;
    for (int i = 0; i < 1250; ++i)
        many += music.toUtf8() + "f" + QByteArray::number(i) + ".mp3\n";
    const QString big = writeFile(dir + QStringLiteral("longue.m3u"), many);
    counts.clear();
    // Loading stops at the capacity of 1000, so the count returned is 1000, not 1250.
    EXPECT_EQ(showPlaylist(list, big, 1000, {}), 1000);
    QStringList expected{QStringLiteral("...")};
    // playlistProgressStep(1250) is 100, so progress is shown at 100, 200 and so on up to 1000,
    // always out of the file's full 1250.
    for (int n = 100; n <= 1000; n += 100)
        expected << QStringLiteral("...%1/1250").arg(n);
    expected << QStringLiteral("1000 objet(s)");
    EXPECT_EQ(counts, expected);
    // The warning about the maximum number of files follows the load.
    EXPECT_TRUE(prompter().last().text.startsWith(
        QStringLiteral("Dépassement du nombre maximum de fichiers.\n Nombre maximum autorisé : 1000\n\nPour l'augmenter")))
        << prompter().last().text.toStdString();
    // The first 1000 entries are kept in file order; f999 is the last one.
    EXPECT_EQ(list.pathAt(999), music + QStringLiteral("f999.mp3"));
}

// Step = total/60 with integer division, then kept between 100 and 500. For example 10000/60 =
// 166, 29999/60 = 499, and 6059/60 = 100, which is already at the lower bound.
TEST(PlaylistProgress, StepIsASixtiethOfTheTotalKeptBetween100And500)
{
    const std::vector<std::pair<int, int>> cases = {{0, 100}, {6059, 100}, {10000, 166}, {29999, 499}, {30000, 500}, {100000, 500}};
    for (const auto &[total, step] : cases)
        EXPECT_EQ(playlistProgressStep(total), step) << total;
}

// Shuffles the view's lines with the same draw rule as shufflePlaylistOrder, and shows the count
// in panel 1. A single line gives false.
TEST(PlaylistShuffle, ShownInRandomOrderWithoutTouchingTheFile)
{
    MediaList list;
    list.addLine(QStringLiteral("/m/a.mp3"));
    std::vector<double> draws = {0.0};
    size_t next = 0;
    const auto random = [&] { return draws.at(next++); };
    EXPECT_FALSE(showShuffled(list, random));
    list.addLine(QStringLiteral("/m/b.mp3"));
    list.addLine(QStringLiteral("/m/c.mp3"));
    // Three lines take two draws: i=1 gives j=int(3*0.9)+1=3, and i=2 gives j=int(2*0.0)+2=2.
    draws = {0.9, 0.0};
    // i=1: j=int(3*0.9)+1=3; i=2: j=2.
    EXPECT_TRUE(showShuffled(list, random));
    EXPECT_EQ(list.paths(), QStringList({QStringLiteral("/m/c.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/a.mp3")}));
    EXPECT_EQ(list.panel(1), QStringLiteral("3 objet(s)"));
}

} // namespace

// PlaylistChoice keeps the names sorted without regard to case. A click on a row index names that
// playlist and enables saving, but a click past the last row does nothing. Only save(), or a
// double click, sets chosen().
TEST(PlaylistChoice, AClickNamesThePlaylistAndEnablesTheSaveADoubleClickSaves)
{
    EXPECT_EQ(PlaylistChoice::title(), QStringLiteral("Additionner la sélection dans une playlist existante"));
    EXPECT_EQ(PlaylistChoice::hint(),
              QStringLiteral("Cliquer sur la playlist voulue dans la liste de gauche, puis cliquer sur \"Enregistrer\"."));
    EXPECT_EQ(PlaylistChoice::nameLabel(), QStringLiteral("Nom de la playlist:"));
    EXPECT_EQ(PlaylistChoice::saveCaption(), QStringLiteral("&Enregistrer"));
    EXPECT_EQ(PlaylistChoice::cancelCaption(), QStringLiteral("Annu&ler"));

    // The names are sorted without regard to case: "Apres", "bleu", "zèbre"; row 1 is therefore
    // "bleu".
    PlaylistChoice c({QStringLiteral("zèbre"), QStringLiteral("Apres"), QStringLiteral("bleu")});
    EXPECT_EQ(c.names(), QStringList({QStringLiteral("Apres"), QStringLiteral("bleu"), QStringLiteral("zèbre")}));
    EXPECT_TRUE(c.name().isEmpty());
    EXPECT_FALSE(c.saveEnabled());
    // With nothing clicked, save() does nothing and returns false.
    EXPECT_FALSE(c.save());
    c.click(3); // below the last line
    EXPECT_FALSE(c.saveEnabled());
    c.click(1);
    EXPECT_EQ(c.name(), QStringLiteral("bleu"));
    EXPECT_TRUE(c.saveEnabled());
    EXPECT_TRUE(c.chosen().isEmpty()); // a click alone saves nothing
    EXPECT_TRUE(c.save());
    EXPECT_EQ(c.chosen(), QStringLiteral("bleu"));

    // Sorted, this becomes "deux", "un", so a double click on row 1 chooses "un" without a
    // separate save.
    PlaylistChoice d({QStringLiteral("un"), QStringLiteral("deux")});
    EXPECT_TRUE(d.doubleClick(1));
    EXPECT_EQ(d.chosen(), QStringLiteral("un"));
    PlaylistChoice e({QStringLiteral("un")});
    // A double click on index -1 chooses nothing.
    EXPECT_FALSE(e.doubleClick(-1));
    EXPECT_TRUE(e.chosen().isEmpty());
}

// askPlaylistChoice runs the installed asker on a PlaylistChoice and returns its chosen() name.
// With no asker installed, it returns an empty name.
TEST(PlaylistChoice, AskedThroughTheInstalledDialog)
{
    EXPECT_TRUE(askPlaylistChoice({QStringLiteral("un")}).isEmpty()); // no dialog: nothing chosen
    QStringList shown;
    // The asker sees the names already sorted, so row 0 is "A".
    setPlaylistChoiceAsker([&](PlaylistChoice &c) {
        shown = c.names();
        c.click(0);
        c.save();
    });
    EXPECT_EQ(askPlaylistChoice({QStringLiteral("b"), QStringLiteral("A")}), QStringLiteral("A"));
    EXPECT_EQ(shown, QStringList({QStringLiteral("A"), QStringLiteral("b")}));
    // An asker that clicks but never saves leaves chosen() empty.
    setPlaylistChoiceAsker([](PlaylistChoice &c) { c.click(0); }); // closed without saving
    EXPECT_TRUE(askPlaylistChoice({QStringLiteral("A")}).isEmpty());
    // The asker is uninstalled so that later tests see no dialog.
    setPlaylistChoiceAsker({});
}

// The fifth argument marks a save of every line in the view. That skips the missing-file question
// and its boxes, and the missing path is still written.
TEST_F(PlaylistTest, EveryLineOfTheViewIsSavedWithItsMissingFilesWithoutAQuestion)
{
    const QString there = writeFile(dir + QStringLiteral("la.mp3"), "x");
    const QString gone = dir + QStringLiteral("parti.mp3");
    const QString target = dir + QStringLiteral("tout.m3u");
    // A selection with a missing file is asked about; every line of the view is not.
    prompter().answers = {Answer::No};
    EXPECT_FALSE(savePlaylist(target, {there, gone}, true, true));
    EXPECT_FALSE(QFileInfo::exists(target));
    prompter().boxes.clear();
    EXPECT_TRUE(savePlaylist(target, {there, gone}, true, true, true));
    EXPECT_TRUE(prompter().boxes.empty());
    EXPECT_EQ(readFile(target), (there + QStringLiteral("\r\n") + gone + QStringLiteral("\r\n")).toUtf8());
}

// Reading decodes each line in its own encoding. Every rewrite keeps the other lines byte for
// byte, line ends included, and gives a changed line CR LF.
TEST_F(PlaylistTest, RewritesOfAMixedEncodingPlaylistKeepEveryOtherLineByteForByte)
{
    // Lines that other programs wrote: UTF-8, Windows-1252 with LF, and a last one without its end.
    const QByteArray etoile = "/m/\xC3\x89toile.mp3\r\n";
    const QByteArray cafe = "/m/Caf\xE9.mp3\n";
    const QByteArray a = "/m/a.mp3\r\n";
    const QByteArray last = "/m/b.mp3";
    const QByteArray old = etoile + cafe + a + last;
    const QString path = dir + QStringLiteral("mixte.m3u");
    writeFile(path, old);
    EXPECT_EQ(readPlaylist(path), QStringList({QStringLiteral("/m/Étoile.mp3"), QStringLiteral("/m/Café.mp3"),
                                               QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")}));

    struct RewriteCase {
        const char *name;
        std::function<bool()> change;
        QByteArray expected;
    };
    // Returns true only if exactly one playlist in the directory was rewritten.
    const auto rename = [this](const char16_t *from, const char16_t *to) {
        return replacePlaylistReferences(dir, QStringLiteral("m3u"), QString::fromUtf16(from), QString::fromUtf16(to)) == 1;
    };
    // A renamed line gets CR LF even where it had LF, or no end at all. An addition ends the old
    // last line with CR LF, then adds its path in UTF-8 because the file has UTF-8 lines. A
    // removal drops the line together with its end.
    const std::vector<RewriteCase> cases = {
        {"rename follow-up", [&] { return rename(u"/m/a.mp3", u"/m/Ä.mp3"); }, etoile + cafe + "/m/\xC3\x84.mp3\r\n" + last},
        {"rename of the Windows-1252 line", [&] { return rename(u"/m/Café.mp3", u"/m/c.mp3"); }, etoile + "/m/c.mp3\r\n" + a + last},
        {"rename of the last line", [&] { return rename(u"/m/b.mp3", u"/m/d.mp3"); }, etoile + cafe + a + "/m/d.mp3\r\n"},
        {"addition",
         [&] {
             bool ok = false;
             return appendToPlaylist(path, {QStringLiteral("/m/Noël.mp3")}, &ok).size() == 1 && ok;
         },
         old + "\r\n/m/No\xC3\xABl.mp3\r\n"},
        {"removal", [&] { return removeFromPlaylist(path, {QStringLiteral("/m/a.mp3")}, QStringLiteral("t")) == 1; },
         etoile + cafe + last},
        {"removal of the Windows-1252 line",
         [&] { return removeFromPlaylist(path, {QStringLiteral("/m/Café.mp3")}, QStringLiteral("t")) == 1; }, etoile + a + last},
    };
    for (const RewriteCase &c : cases) {
        // Each case starts again from the same mixed bytes.
        writeFile(path, old);
        EXPECT_TRUE(c.change()) << c.name;
        EXPECT_EQ(readFile(path), c.expected) << c.name;
    }
    EXPECT_TRUE(prompter().boxes.empty());
}

// In a file that holds only Windows-1252, a changed line is written in Windows-1252 when all its
// characters fit. A line with characters outside it is written in UTF-8, and reading back still
// gives the right text.
TEST_F(PlaylistTest, AWindows1252PlaylistGetsItsChangedLinesInWindows1252WhereTheyFit)
{
    const QString path = writeFile(dir + QStringLiteral("ancienne.m3u"), "/m/Caf\xE9.mp3\r\n/m/a.mp3\r\n/m/b.mp3\r\n");
    EXPECT_EQ(replacePlaylistReferences(dir, QStringLiteral("m3u"), QStringLiteral("/m/a.mp3"), QStringLiteral("/m/Noël.mp3")), 1);
    EXPECT_EQ(replacePlaylistReferences(dir, QStringLiteral("m3u"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/日本.mp3")), 1);
    EXPECT_EQ(readFile(path), QByteArray("/m/Caf\xE9.mp3\r\n/m/No\xEBl.mp3\r\n/m/\xE6\x97\xA5\xE6\x9C\xAC.mp3\r\n"));
    EXPECT_EQ(readPlaylist(path), QStringList({QStringLiteral("/m/Café.mp3"), QStringLiteral("/m/Noël.mp3"),
                                               QStringLiteral("/m/日本.mp3")}));
}

TEST_F(PlaylistTest, TwoProgramsAddingToOnePlaylistAtOnceBothKeepTheirLines)
{
    const QString path = writeFile(dir + QStringLiteral("commune.m3u"), "/m/depart.mp3\r\n");
    // Each writer adds this many paths, one call per path.
    constexpr int perWriter = 25;
    // Both writers wait for the parent to close the pipe, then add their lines one at a time.
    int gate[2];
    // Both children block on reading the pipe. The parent's closing of the write end gives them
    // end of file, so they start adding at about the same time.
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < 2; ++w) {
        // Each child adds only its own paths, then returns its result as its exit status.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child closes its copy of the write end; otherwise the read would never see end of
        // file.
        if (pid == 0) {
            ::close(gate[1]);
            char byte;
            (void)!::read(gate[0], &byte, 1);
            // all becomes false if any single append fails or adds anything other than its one
            // path.
            bool all = true;
            for (int i = 0; i < perWriter; ++i) {
                bool ok = false;
                const QStringList added = appendToPlaylist(path, {QStringLiteral("/m/w%1-%2.mp3").arg(w).arg(i)}, &ok);
                all = all && ok && added.size() == 1;
            }
            ::_exit(all ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t pid : children) {
        int status = -1;
        // Each child must exit with status 0, which means that all its appends succeeded.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const QStringList entries = readPlaylist(path);
    // No line is lost: the starting line, plus 25 from each of the two writers.
    EXPECT_EQ(entries.size(), 1 + 2 * perWriter);
    EXPECT_EQ(entries.value(0), QStringLiteral("/m/depart.mp3"));
    // The two writers' lines may interleave, but each writer's lines must keep their own order.
    for (int w = 0; w < 2; ++w) {
        QStringList mine;
        for (const QString &e : entries)
            if (e.startsWith(QStringLiteral("/m/w%1-").arg(w)))
                mine << e;
        QStringList expected;
        for (int i = 0; i < perWriter; ++i)
            expected << QStringLiteral("/m/w%1-%2.mp3").arg(w).arg(i);
        EXPECT_EQ(mine, expected) << "writer " << w;
    }
}
