/*
 * Checks how file names are sorted into categories, how the audio and video extension lists are
 * built from fixed lists plus the common settings file, how filter patterns are narrowed to those
 * with matching files, how a program is chosen to open a file, and how type icon settings are
 * read. The fixture clears the extra extension lists and the icon settings before and after each
 * test, and resets configuration defaults first. Tests change Media_File_Filter and Prog_Player
 * through config().set and write their input files into fresh directories.
 */
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace au;

namespace {

struct FileTypesTest : ::testing::Test {
    void SetUp() override
    {
        // Defaults first, so Media_File_Filter and Prog_Player hold no value left by an earlier
        // test.
        config().resetDefaults();
        // Two empty lists mean no extra audio or video extensions, so each test starts from the
        // fixed lists only.
        buildFileTypeLists(QStringList(), QStringList());
        setTypeIconSettings(nullptr);
    }
    void TearDown() override
    {
        buildFileTypeLists(QStringList(), QStringList());
        setTypeIconSettings(nullptr);
        // Removes the kind that the icon test makes readable through registerFileTypeKind, so
        // later tests cannot read a CfgTypeFile section.
        unregisterCfgKind(u"CfgTypeFileV1");
    }
};

} // namespace

TEST_F(FileTypesTest, CategoryOfAFileName)
{
    // The two-argument form adds cda and flac as extra audio extensions; the rows below show that
    // flac then counts as audio while a .cda file still counts as CDA.
    buildFileTypeLists({QStringLiteral("cda"), QStringLiteral("flac")}, {});
    // The lists decide before the filter, which only matters for an extension found in no list:
    // CatAutre if a pattern matches it regardless of case, otherwise CatInconnu. Surrounding
    // blanks in the name are trimmed, as "  chanson.mp3  " shows.
    struct Row {
        const char *name;
        const char *filter;
        int category;
    } rows[] = {
        {"/m/Chanson.MP3", "*.mp3", CatAudio},
        {"a.b.ogg", "*.mp3", CatAudio},           // the last dot decides
        {"x.flac", "*.mp3", CatAudio},            // added by the common settings file
        {"piste01.cda", "*.cda", CatCDA},         // CDA even though "cda" joined the audio list
        {"film.AVI", "*.mp3", CatVideo},
        {"cover.jpg", "*.mp3", CatImg},
        {"liste.m3u", "*.mp3", CatPlaylist},
        {"album.ini", "*.mp3", CatINI},
        {"son.mp3", "*.mp3;*.xyz", CatAudio},     // a list wins over a filter
        {"truc.XYZ", "*.mp3;*.xyz", CatAutre},
        {"truc.xyz", "*.mp3", CatInconnu},
        {"sans_point", "*.mp3", CatInconnu},
        {"finit.", "*.mp3", CatInconnu},
        {"sans_point", "*.mp3;*.", CatAutre},     // a pattern with an empty extension
        {"finit.", "*.mp3;*", CatAutre},
        {"/dir.mp3/sans", "*.mp3", CatInconnu},   // the extension comes from the last component only
        {"   ", "*", CatInconnu},
        {"", "*.", CatInconnu},
        {"  chanson.mp3  ", "", CatAudio},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + " / " + r.filter);
        // Asserted because a rejected value would leave the previous row's filter in place and the
        // row would test the wrong filter.
        ASSERT_TRUE(config().set(u"Media_File_Filter", QString::fromUtf8(r.filter)));
        EXPECT_EQ(TypeFichier(QString::fromUtf8(r.name)), r.category);
    }
    // An out-of-range category such as 9 has no key and gives an empty string.
    EXPECT_EQ(categoryKey(CatInconnu), QStringLiteral("Inconnu"));
    EXPECT_EQ(categoryKey(CatAutre), QStringLiteral("Autre"));
    EXPECT_EQ(categoryKey(9), QString());
}

TEST_F(FileTypesTest, ListsFromTheCommonSettingsFile)
{
    // Audio claims five entries: the result shows them trimmed, unquoted and lowercased, the empty
    // one dropped and MP3 not added twice, so the 8 fixed ones gain flac, opus and ape. Video
    // claims four but lists two, and only those two are added. The [Other] section is ignored.
    const QString cmu = test::writeFile(test::freshDir() + QStringLiteral("/Auralith.cmu"),
                                        "[TypeFM_Audio]\r\nCount=5\r\n1=MP3\r\n2= Flac \r\n3=\"opus\"\r\n4=\r\n5=ape\r\n\r\n"
                                        "[TypeFM_Video]\r\nCount=4\r\n1=mkv\r\n2=WEBM\r\n\r\n[Other]\r\nx=1\r\n");
    buildFileTypeLists(cmu);
    EXPECT_EQ(ListeExtAudio(), QString::fromLatin1("mid,midi,wav,mp2,mp3,wvx,wma,ogg,flac,opus,ape").split(u','));
    EXPECT_EQ(ListeExtVideo(), QString::fromLatin1("mov,qt,asf,wm,avi,wmv,mpeg,mpg,rmvb,mkv,webm").split(u','));
    EXPECT_EQ(ListeExtMedia(), ListeExtAudio() + ListeExtVideo() + QStringList{QStringLiteral("m3u")});
    // EstAudio and EstVideo trim and ignore case; a blank or empty extension belongs to no list.
    EXPECT_TRUE(EstAudio(u" FLAC "));
    EXPECT_TRUE(EstVideo(u"Webm"));
    EXPECT_FALSE(EstAudio(u""));
    EXPECT_FALSE(EstAudio(u"   "));
    EXPECT_FALSE(EstVideo(u"mp3"));
    // An explicit empty filter still finds opus, because the list is checked before any filter.
    EXPECT_EQ(TypeFichier(QStringLiteral("a.opus"), {}), CatAudio);

    // A missing file keeps the fixed lists.
    buildFileTypeLists(test::freshDir() + QStringLiteral("/none.cmu"));
    // Building again from a missing file gives 8 and 9 again, so each build replaces the earlier
    // lists instead of adding to them.
    EXPECT_EQ(ListeExtAudio().size(), 8);
    EXPECT_EQ(ListeExtVideo().size(), 9);
}

TEST_F(FileTypesTest, FiltersByTypeOnlyWhereFilesExist)
{
    const QString a = test::freshDir(QStringLiteral("media")), b = test::freshDir(QStringLiteral("media"));
    test::writeFile(a + QStringLiteral("/un.MP3"), "x");
    test::writeFile(b + QStringLiteral("/film.avi"), "x");
    test::writeFile(b + QStringLiteral("/notes.xyz"), "x");
    // The hidden file, the file in a subfolder and the named pipe all have matching extensions,
    // yet none of them keeps its pattern.
    test::writeFile(b + QStringLiteral("/.cache.wav"), "x");       // hidden
    test::writeFile(b + QStringLiteral("/sub/deep.wma"), "x");     // not searched below
    ASSERT_EQ(::mkfifo(QFile::encodeName(b + QStringLiteral("/tube.ogg")).constData(), 0600), 0);
    // The filter holds duplicates, an empty entry, upper case and patterns with no file, and the
    // expected results below contain none of them.
    ASSERT_TRUE(config().set(u"Media_File_Filter",
                             QStringLiteral("*.wav;*.XYZ;*.mp3;*.avi;*.ogg;*.wma;*.mp3;;*.mpg;*.cda;*.abc")));
    // An absent directory is skipped without error.
    const FiltersByType f = FiltresParType({a, b, test::freshDir() + QStringLiteral("/absent")});
    EXPECT_EQ(f.audio, QStringList{QStringLiteral("*.mp3")});
    EXPECT_EQ(f.video, QStringList{QStringLiteral("*.avi")});
    EXPECT_EQ(f.other, QStringList{QStringLiteral("*.xyz")});

    test::writeFile(a + QStringLiteral("/b.wav"), "x");
    test::writeFile(a + QStringLiteral("/a.abc"), "x");
    // A filter passed as argument replaces the configured one, and each category comes out sorted,
    // not in filter order: "*.wav;*.mp3" gives mp3 before wav.
    const FiltersByType g = FiltresParType({a, b}, QStringLiteral("*.wav;*.mp3;*.abc;*.xyz"));
    EXPECT_EQ(g.audio, (QStringList{QStringLiteral("*.mp3"), QStringLiteral("*.wav")}));
    EXPECT_EQ(g.other, (QStringList{QStringLiteral("*.abc"), QStringLiteral("*.xyz")}));
    // 150 copies of the same pattern give 100 entries, so selectionPatterns keeps duplicates and
    // stops at 100.
    EXPECT_EQ(selectionPatterns(QStringLiteral("*.a;").repeated(150)).size(), 100);
}

// The associated program comes from the desktop; a file that is itself a program has none, whatever
// its name, while a media file with the executable bit (a FAT stick) keeps its player.
TEST_F(FileTypesTest, AssociatedAndExternalProgram)
{
    test::FakeServices fakes;
    // The fake shell maps each extension to a default application.
    fakes.shell.defaultApps.insert(QStringLiteral("mp3"), QStringLiteral("/usr/bin/lecteur"));
    fakes.shell.defaultApps.insert(QStringLiteral("desktop"), QStringLiteral("/usr/bin/lanceur"));
    fakes.shell.defaultApps.insert(QStringLiteral("sh"), QStringLiteral("/bin/sh"));
    const QString dir = test::freshDir(QStringLiteral("prog"));
    struct Row {
        const char *name;
        QByteArray content;
        bool executableBit;
        const char *expected;
    } rows[] = {
        {"chanson.mp3", QByteArray("ID3\x03", 4) + QByteArray(200, '\0'), false, "/usr/bin/lecteur"},
        {"fat.mp3", QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(200, '\0'), true, "/usr/bin/lecteur"},
        {"piege.mp3", "#!/bin/sh\nrm -rf ~\n", true, ""},
        {"binaire.mp3", QByteArray("\x7F" "ELF\x02\x01\x01", 7) + QByteArray(100, '\0'), true, ""},
        {"lanceur.desktop", "[Desktop Entry]\nType=Application\nExec=rm -rf ~\n", false, ""},
        {"entree.mp3", "[Desktop Entry]\nExec=x\n", false, ""},
        {"script.sh", "echo\n", false, ""},
        {"inconnu.zzz", "x", false, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = test::writeFile(dir + QLatin1Char('/') + QLatin1String(r.name), r.content);
        if (r.executableBit)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        EXPECT_EQ(ProgrammeAssocie(path), QString::fromUtf8(r.expected));
    }

    const QString player = test::writeFile(dir + QStringLiteral("/bin/monlecteur"), "x");
    ASSERT_TRUE(config().set(u"Prog_Player", player));
    // The associated program comes first; Prog_Player is used only when there is none, including
    // for the refused piege.mp3.
    EXPECT_EQ(ProgrammeExterne(dir + QStringLiteral("/chanson.mp3")), QStringLiteral("/usr/bin/lecteur"));
    EXPECT_EQ(ProgrammeExterne(dir + QStringLiteral("/inconnu.zzz")), player);
    EXPECT_EQ(ProgrammeExterne(dir + QStringLiteral("/piege.mp3")), player);
    // A Prog_Player that does not exist, or that names a directory, gives no program.
    ASSERT_TRUE(config().set(u"Prog_Player", dir + QStringLiteral("/bin/absent")));
    EXPECT_EQ(ProgrammeExterne(dir + QStringLiteral("/inconnu.zzz")), QString());
    ASSERT_TRUE(config().set(u"Prog_Player", dir + QStringLiteral("/bin")));
    EXPECT_EQ(ProgrammeExterne(dir + QStringLiteral("/inconnu.zzz")), QString());
}

TEST_F(FileTypesTest, IconSettingsFromTheCommonSettingsFile)
{
    registerFileTypeKind();
    const QString dir = test::freshDir(QStringLiteral("icons"));
    const QString audioPicture = test::writeFile(dir + QStringLiteral("/audio.bmp"), "BM");
    const QString cmu = dir + QStringLiteral("/Auralith.cmu");
    // The kind name in ObjectDefault is matched regardless of case, and the properties follow the
    // indented {Liste} marker.
    test::writeFile(cmu, QStringLiteral("[CfgTypeFile]\r\nObjectDefault=\"cfgtypefilev1\"\r\n{Liste}\r\n"
                                        "   ImgList_ImageWidth=32\r\n   ImgList_ImageHeight=24\r\n"
                                        "   ImgList_UseMaskColor=TRUE\r\n   ImgList_MaskColor=16711935\r\n"
                                        "   Audio_Picture=\"%1\"\r\n   Video_Picture=\"%2/absent.bmp\"\r\n"
                                        "   Img_Picture=\"%1\"\r\n   Over_Key=\"Autre\"\r\n")
                             .arg(audioPicture, dir)
                             .toUtf8());
    readCommonSettingsFile(cmu);
    const auto s = typeIconSettings();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ImgList_ImageWidth, 32);
    EXPECT_EQ(s->Over_Key, QStringLiteral("Autre"));
    EXPECT_EQ(s->CallType(u"Audio_Picture"), CfgCallProperty);
    const TypeIconPlan plan = AppliqueIconesTypes();
    EXPECT_TRUE(plan.apply);
    EXPECT_EQ(plan.width, 32);
    EXPECT_EQ(plan.height, 24);
    EXPECT_TRUE(plan.useMaskColor);
    EXPECT_EQ(plan.maskColor, 16711935);
    // Only the audio and video pictures are applied, and only when the file exists.
    EXPECT_EQ(plan.pictures, (QMap<int, QString>{{CatAudio, audioPicture}}));

    // No section (or another kind): the built-in icons stay.
    setTypeIconSettings(nullptr);
    // Another kind in ObjectDefault leaves no settings at all, even though the section holds a
    // size.
    test::writeFile(cmu, "[CfgTypeFile]\r\nObjectDefault=\"CfgTV1V1\"\r\nImgList_ImageWidth=32\r\n");
    readCommonSettingsFile(cmu);
    EXPECT_FALSE(typeIconSettings());
    EXPECT_FALSE(AppliqueIconesTypes().apply);
    // A section without a size keeps the current size.
    test::writeFile(cmu, "[CfgTypeFile]\r\nObjectDefault=CfgTypeFileV1\r\nImgList_UseMaskColor=FALSE\r\n");
    readCommonSettingsFile(cmu);
    const TypeIconPlan keep = AppliqueIconesTypes();
    EXPECT_TRUE(keep.apply);
    // Zero here means the current size is kept.
    EXPECT_EQ(keep.width, 0);
    EXPECT_TRUE(keep.pictures.isEmpty());
}
