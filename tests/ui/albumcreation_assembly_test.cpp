// An album directory created in the running program inside its media directory is recognised at once,
// with or without a directory extension and whether or not the album information dialog saved its file:
// the album keeps its node and its songs, and listing every directory finds as many files as before.
#include "app/mainsession.h"
#include "app/princip.h"
#include "app/selectorcommands.h"
#include "config/albumname.h"
#include "fileops/albuminfo.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "selector/selectormodel.h"
#include "runningprogram.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;

namespace {

// Seven files in one media directory; the three named "Zaz - Ça va - ..." make up the album under
// test, and the other four are there to be counted.
class AlbumCreationAssemblyTest : public test::RunningProgram {
protected:
    void prepare() override
    {
        music = canonicalDir(QStringLiteral("music"));
        // The names contain non-ASCII letters, so they are read as UTF-8. Each file gets 512
        // bytes.
        for (const char *name : {"Zaz - Ça va - Un.mp3", "Zaz - Ça va - Deux.mp3", "Zaz - Ça va - Trois.mp3",
                                 "Autre - Disque - A.mp3", "Autre - Disque - B.mp3", "Autre - Live - C.mp3",
                                 "Tiers - Seul - D.mp3"})
            test::writeFile(music + QString::fromUtf8(name), QByteArray(512, 'x'));
        config().set(u"Media_Path", QStringList{music});
        config().set(u"Media_View_File", 0);
        config().set(u"Media_View_Path", 1);
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
        config().set(u"SafeFileFM", true);
        config().set(u"GlobSecuRepAlbum_Cree", true);
        // RepAlbum_Ext and the album information asker are left to each test, since they are what
        // the tests vary.
        config().set(u"RepAlbum_ImgFolder_CopyInPath", false);
    }
    void TearDown() override
    {
        // The asker lambdas are cleared before the base teardown, so none outlives the test.
        setAlbumInfoAsker({});
        test::RunningProgram::TearDown();
    }
    int countAll()
    {
        // Listing every directory replaces the media list's contents, so its count is the number
        // of songs found across all directories. Any click after this must fill the list again.
        MediaLister(session->mediaList()).listAllDirectories(false, false);
        return session->mediaList().count();
    }
    // The node is looked up anew on every call, because each rebuild of the selector makes new
    // indexes.
    QModelIndex albumNode() { return session->selector().findKey(QStringLiteral("AlbumTVNom|Ça va")); }
    void click(const QModelIndex &n)
    {
        session->selectorCommands().select(n);
        session->selectorClicked(n);
    }

    QString music;
};

} // namespace

TEST_F(AlbumCreationAssemblyTest, TheNewAlbumDirectoryIsRecognisedAndNoSongIsLost)
{
    // One case: the album directory extension, whether the dialog saves the album file, and the
    // directory name that must result.
    struct Case {
        QString extension;
        bool dialogSaves;
        QString dirName;
    };
    // The four cases cover each extension paired with each dialog answer. The name only gains
    // ".MAlb" when the extension is set.
    const Case cases[] = {
        {QString(), true, QStringLiteral("Zaz - Ça va/")},
        {QString(), false, QStringLiteral("Zaz - Ça va/")},
        {QStringLiteral("MAlb"), true, QStringLiteral("Zaz - Ça va.MAlb/")},
        {QStringLiteral("MAlb"), false, QStringLiteral("Zaz - Ça va.MAlb/")},
    };
    for (const Case &c : cases) {
        // Failures are labelled with the case, for example "MAlb saved", or " cancelled" when the
        // extension is empty.
        SCOPED_TRACE((c.extension + (c.dialogSaves ? " saved" : " cancelled")).toStdString());
        // Each case from the same seven loose files.
        QDir(music).removeRecursively();
        // The music directory is deleted and prepare() runs again, so every case starts from the
        // seven loose files and the base configuration.
        prepare();
        config().set(u"RepAlbum_Ext", c.extension);
        // The save flag is captured by value, so the lambda stays valid after this loop iteration
        // ends.
        setAlbumInfoAsker([save = c.dialogSaves](AlbumInfo &info) {
            if (save)
                info.save();
        });
        session->buildSelector(true);
        ASSERT_EQ(countAll(), 7);
        ASSERT_TRUE(albumNode().isValid());
        click(albumNode());
        ASSERT_EQ(session->mediaList().count(), 3);

        fakes.prompter.boxes.clear();
        // The folder chooser answers with the media directory itself, so the album directory is
        // created inside a directory that is already listed.
        fakes.prompter.files.push_back(music);
        ASSERT_TRUE(session->princip().run(u"MNFichierCreerRepAlbum"));
        const QString dir = music + c.dirName;
        ASSERT_TRUE(QFileInfo::exists(dir + QStringLiteral("Un.mp3")));
        ASSERT_FALSE(fakes.prompter.boxes.empty());
        EXPECT_TRUE(fakes.prompter.last().text.startsWith(
            QStringLiteral("La création du Répertoire-Album s'est terminée avec succés.")))
            << fakes.prompter.last().text.toStdString();
        // The directory counts as an album directory even with no extension and with no album file
        // saved by the dialog.
        EXPECT_TRUE(isAlbumDirectory(dir));

        // The final question was answered yes: the tree was built again.
        ASSERT_TRUE(albumNode().isValid()) << "the album left the tree";
        click(albumNode());
        EXPECT_EQ(session->mediaList().count(), 3);
        // The same seven files are found: the three that moved are listed from their new directory
        // and counted once.
        EXPECT_EQ(countAll(), 7);
    }
}

TEST_F(AlbumCreationAssemblyTest, WithoutExtensionTheFilesWrittenInPlaceOfTheDialogsListTheSongs)
{
    config().set(u"RepAlbum_Ext", QString());
    // The dialog does nothing here, yet the album file and playlist below are still written.
    setAlbumInfoAsker([](AlbumInfo &) {});
    session->buildSelector(true);
    click(albumNode());
    fakes.prompter.files.push_back(music);
    ASSERT_TRUE(session->princip().run(u"MNFichierCreerRepAlbum"));
    // Three tracks named Deux, Trois and Un, with no numbers, sort by name. The album file and the
    // playlist both use that order, 0=Deux through 2=Un.
    const QString dir = music + QStringLiteral("Zaz - Ça va/");
    // No track numbers: the directory's order, by name.
    EXPECT_EQ(test::readFile(dir + QStringLiteral("Zaz - Ça va.ini")),
              QByteArray("artist=Zaz\r\ntitle=Ça va\r\nnumtracks=3\r\n0=Deux\r\n1=Trois\r\n2=Un\r\n"));
    EXPECT_EQ(test::readFile(dir + QStringLiteral("Zaz - Ça va.m3u")),
              (dir + QStringLiteral("Deux.mp3\r\n") + dir + QStringLiteral("Trois.mp3\r\n") + dir
               + QStringLiteral("Un.mp3\r\n"))
                  .toUtf8());
}

TEST_F(AlbumCreationAssemblyTest, AnAlbumPlaylistThatCannotBeWrittenIsNotCalledASuccess)
{
    config().set(u"RepAlbum_Ext", QString());
    setAlbumInfoAsker([](AlbumInfo &info) { info.save(); });
    // The directory is there already, and a folder stands where the album playlist goes.
    const QString dir = music + QStringLiteral("Zaz - Ça va/");
    // A folder is created at the playlist's path, so writing the album playlist there must fail
    // while the tracks still move in.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("Zaz - Ça va.m3u")));
    session->buildSelector(true);
    click(albumNode());
    fakes.prompter.files.push_back(music);
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(session->princip().run(u"MNFichierCreerRepAlbum"));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("Un.mp3")));
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    // The message names the file that could not be written, by its full path, instead of reporting
    // success.
    EXPECT_TRUE(fakes.prompter.last().text.startsWith(
        QStringLiteral("La création du Répertoire-Album ne s'est pas terminée correctement : le fichier '") + dir
        + QStringLiteral("Zaz - Ça va.m3u' n'a pas pu être écrit")))
        << fakes.prompter.last().text.toStdString();
}
