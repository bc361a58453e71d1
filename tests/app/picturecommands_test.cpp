// The picture commands in the real assembly of a run, with scripted boxes and dialogs: importing a
// picture (refusals, the name from the file name or from hostile tags), copying the selection's
// pictures, the three searches over the list, and the album picture of a clicked line.
#include "app/picturecommands.h"

#include "app/mainsession.h"
#include "app/princip.h"
#include "base/paths.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

QByteArray textFrame(const char *id, const QString &text)
{
    return id3Frame(id, QByteArray(1, '\x03') + text.toUtf8());
}

// A run's directories, the picture directory "Mes Images" and a media directory.
struct PictureRun {
    FakeServices fakes;
    QString root, pictures, music;
    FakeEngineFactory factory;
    std::unique_ptr<MainSession> session;

    PictureRun()
    {
        config().resetDefaults();
        root = QFileInfo(freshDir(QStringLiteral("picrun"))).canonicalFilePath() + u'/';
        pictures = root + QStringLiteral("Mes Images/");
        music = root + QStringLiteral("Musique/");
        QDir().mkpath(pictures);
        QDir().mkpath(music);
        appDirs().logDir = root;
        appDirs().userCfgDir = root + QStringLiteral("cfg/");
        appDirs().sessionDir = root + QStringLiteral("session/");
        QDir().mkpath(appDirs().sessionDir);
        config().set(u"Img_Path", pictures);
        config().set(u"Img_Filter", QStringLiteral("*.bmp"));
        config().set(u"SafeFileFM", true);
        config().set(u"ImgAssociated", true);
        session = std::make_unique<MainSession>(&factory);
    }
    ~PictureRun() { session.reset(); }

    MediaList &list() { return session->mediaList(); }
    PictureCommands &commands() { return session->pictureCommands(); }
    FakePrompter &prompter() { return fakes.prompter; }

    void show(const QStringList &paths, bool selectAll = true)
    {
        list().clear();
        for (const QString &p : paths)
            list().addLine(p);
        if (selectAll && !paths.isEmpty())
            list().selection()->select(QItemSelection(list().index(0, 0), list().index(list().count() - 1, 0)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString lastText() const { return fakes.prompter.boxes.empty() ? QString() : fakes.prompter.last().text; }
    bool saidSomething(const QString &part) const
    {
        for (const BoxRecord &b : fakes.prompter.boxes)
            if (b.text.contains(part))
                return true;
        return false;
    }
};

QString bmp(const QString &path) { return writeFile(path, QByteArray("BM") + QByteArray(60, 'p')); }

} // namespace

// Each refusal of the import, with its message; nothing reaches the picture directory.
TEST(PictureCommands, ImportRefusals)
{
    const struct {
        const char *name;
        std::function<void(PictureRun &)> prepare;
        const char *media;   // file name in the media directory ("" for a blank path)
        const char *chosen;  // the picture the open dialog answers, relative to the run's root
        const char *message; // part of the last box, "" for a silent end
    } cases[] = {
        {"without the file right", [](PictureRun &) { config().set(u"SafeFileFM", false); }, "A - B.mp3", "",
         "ImporteImage_DD"},
        {"picture directory missing", [](PictureRun &r) { config().set(u"Img_Path", r.root + QStringLiteral("nulle part/")); },
         "A - B.mp3", "", "Le chemin d'accès aux fichiers images n'existe pas ou n'est pas configuré."},
        {"not a media file", {}, "A - B.txt", "", "' n'est pas un fichier audio/vidéo."},
        {"missing media file", {}, "", "", ""},
        {"dialog cancelled", {}, "A - B.mp3", "", ""},
        {"picture already in the picture directory", {}, "A - B.mp3", "Mes Images/deja.bmp",
         "L'image sélectionnée fait déjà parti du chemin d'accès configuré."},
        {"extension other than the filter's", {}, "A - B.mp3", "ailleurs/cover.jpg",
         "L'extention de l'image sélectionnée ne correspond pas au filtre de sélection."},
    };
    for (const auto &c : cases) {
        PictureRun r;
        if (c.prepare)
            c.prepare(r);
        QDir().mkpath(r.root + QStringLiteral("ailleurs"));
        bmp(r.pictures + QStringLiteral("deja.bmp"));
        writeFile(r.root + QStringLiteral("ailleurs/cover.jpg"), QByteArray("\xFF\xD8\xFF", 3));
        const QString media = *c.media ? writeFile(r.music + QString::fromUtf8(c.media), QByteArray(100, '\0')) : QString();
        r.prompter().files.push_back(*c.chosen ? r.root + QString::fromUtf8(c.chosen) : QString());
        EXPECT_FALSE(r.commands().importPicture(media, 0)) << c.name;
        if (*c.message)
            EXPECT_TRUE(r.lastText().contains(QString::fromUtf8(c.message))) << c.name << ": " << qPrintable(r.lastText());
        else
            EXPECT_TRUE(r.prompter().boxes.empty()) << c.name << ": " << qPrintable(r.lastText());
        EXPECT_EQ(QDir(r.pictures).entryList(QDir::Files), QStringList{QStringLiteral("deja.bmp")}) << c.name;
    }
}

// The name from the file name: artist and title, or the compilation's album.
TEST(PictureCommands, ImportNamesFromTheFileName)
{
    const struct {
        const char *media;
        Answer compilation; // the answer to the compilation question, when it is asked
        const char *expected;
    } cases[] = {
        {"Queen - Bohemian.mp3", Answer::No, "Queen - Bohemian.bmp"},
        {"Queen - Opera - Bohemian.mp3", Answer::No, "Queen - Opera.bmp"},
        {"Divers - Tubes - Un.mp3", Answer::Yes, "Compil - Tubes.bmp"},
        {"Solitaire.mp3", Answer::No, "Solitaire.bmp"},
    };
    for (const auto &c : cases) {
        PictureRun r;
        const QString media = writeFile(r.music + QString::fromUtf8(c.media), QByteArray(100, '\0'));
        const QString picture = bmp(r.root + QStringLiteral("cover.BMP"));
        r.prompter().files.push_back(picture);
        const bool asksCompilation = QString::fromUtf8(c.media).count(QStringLiteral(" - ")) >= 2;
        if (asksCompilation)
            r.prompter().answers.push_back(c.compilation);
        EXPECT_TRUE(r.commands().importPicture(media)) << c.media << ": " << qPrintable(r.lastText());
        const QString target = r.pictures + QString::fromUtf8(c.expected);
        EXPECT_EQ(readFile(target), readFile(picture)) << c.media;
        EXPECT_EQ(r.lastText(), QStringLiteral("Procédure : ImporteImage_DD\nOpération achevée avec succés:\nImage importée sous ")
                                    + target);
        // The window shows the new picture.
        EXPECT_EQ(r.commands().shown().path, target) << c.media;
    }
}

// Tag text that names another directory: the picture still lands right inside the picture directory.
TEST(PictureCommands, ImportNameFromHostileTags)
{
    const struct {
        QString artist, title;
        const char *expected;
    } cases[] = {
        {QStringLiteral("../../evil"), QStringLiteral("x/y"), "_.._evil - x_y.bmp"},
        {QStringLiteral("/etc"), QStringLiteral("passwd"), "_etc - passwd.bmp"},
        {QString(), QStringLiteral("..\tz"), "_z.bmp"},
    };
    for (const auto &c : cases) {
        PictureRun r;
        QByteArray frames = textFrame("TIT2", c.title);
        if (!c.artist.isEmpty())
            frames += textFrame("TPE1", c.artist);
        const QString media = writeFile(r.music + QStringLiteral("chanson.mp3"), id3Tag(4, frames) + QByteArray(200, '\0'));
        const QString picture = bmp(r.root + QStringLiteral("cover.bmp"));
        r.prompter().files.push_back(picture);
        r.prompter().answers.push_back(Answer::Yes); // "Vous êtes en mode Tag ID3 v2..."
        ASSERT_TRUE(r.commands().importPicture(media, 2)) << qPrintable(r.lastText());
        EXPECT_TRUE(r.saidSomething(QStringLiteral("Vous êtes en mode Tag ID3 v2.\n")));
        EXPECT_EQ(QDir(r.pictures).entryList(QDir::Files), QStringList{QString::fromUtf8(c.expected)})
            << qPrintable(QDir(r.pictures).entryList(QDir::Files).join(u'|'));
        // Nothing beside the run's own directories and the picture chosen.
        QStringList rootEntries = QDir(r.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        rootEntries.sort();
        EXPECT_EQ(rootEntries, (QStringList{QStringLiteral("Mes Images"), QStringLiteral("Musique"), QStringLiteral("cover.bmp"),
                                            QStringLiteral("session")}));
    }
}

// The pictures of the selected lines go to a chosen directory under their own names.
TEST(PictureCommands, CopySelectedPictures)
{
    PictureRun r;
    const QString withPicture = writeFile(r.music + QStringLiteral("Queen - Opera - Un.mp3"), QByteArray(10, '\0'));
    const QString without = writeFile(r.music + QStringLiteral("Inconnu - Rien.mp3"), QByteArray(10, '\0'));
    const QString picture = bmp(r.pictures + QStringLiteral("Queen - Opera.BMP"));
    const QString target = r.root + QStringLiteral("copies/");
    QDir().mkpath(target);
    r.show({withPicture, without});
    r.list().setPanel(4, QStringLiteral("avant"));
    r.prompter().files.push_back(target);
    r.commands().copySelectedPictures();
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("Queen - Opera.BMP")});
    EXPECT_EQ(readFile(target + QStringLiteral("Queen - Opera.BMP")), readFile(picture));
    EXPECT_EQ(r.list().panel(4), QStringLiteral("avant"));
    EXPECT_TRUE(r.prompter().boxes.empty()) << qPrintable(r.lastText());

    // Without the right nothing is asked.
    config().set(u"SafeFileFM", false);
    r.commands().copySelectedPictures();
    EXPECT_TRUE(r.lastText().contains(QStringLiteral("Copier image(s) associée(s)")));
    EXPECT_TRUE(r.prompter().files.empty());
}

TEST(PictureCommands, Searches)
{
    PictureRun r;
    const QByteArray apic = QByteArray(1, '\0') + "image/jpeg" + QByteArray("\0\x03", 2) + QByteArray(1, '\0')
                            + QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(40, 'j');
    const QString tagged = writeFile(r.music + QStringLiteral("Alpha - Un.mp3"),
                                     id3Tag(3, id3Frame("APIC", apic) + textFrame("TIT2", QStringLiteral("Un"))) + QByteArray(200, '\0'));
    const QString twoComments = writeFile(
        r.music + QStringLiteral("Beta - Deux.MP3"),
        id3Tag(3, textFrame("TIT2", QStringLiteral("Deux")) + id3Frame("TXXX", QByteArray("\0a\0b", 4)) + id3Frame("TXXX", QByteArray("\0c\0d", 4)))
            + QByteArray(200, '\0'));
    const QString named = writeFile(r.music + QStringLiteral("Gamma - Trois.mp3"), QByteArray(300, '\0'));
    bmp(r.pictures + QStringLiteral("gamma - trois.bmp"));
    const QStringList all{tagged, twoComments, named};

    // Without picture: the tag's picture and the picture directory's both count.
    r.show(all);
    r.commands().searchWithoutPicture();
    EXPECT_EQ(r.list().paths(), QStringList{twoComments});
    EXPECT_EQ(r.list().listMode(), QStringLiteral("/1"));
    r.show({tagged, named});
    r.commands().searchWithoutPicture();
    EXPECT_EQ(r.lastText(), QStringLiteral("Procédure : Recherche de fichier média sans image\nFélicitation : Aucun fichier n'est sans image !"));
    EXPECT_EQ(r.list().paths(), (QStringList{tagged, named}));

    // A picture in the tag (mp3 files of any case only).
    r.show(all);
    r.commands().searchTagPictures();
    EXPECT_EQ(r.list().paths(), QStringList{tagged});
    EXPECT_FALSE(r.session->princip().state().busy);

    // A frame by name: typed in lower case, found once per frame.
    r.show(all);
    r.prompter().inputs.push_back(QStringLiteral("txxx"));
    r.commands().searchFrame();
    EXPECT_EQ(r.list().paths(), (QStringList{twoComments, twoComments}));
    EXPECT_EQ(r.commands().lastFrameName(), QStringLiteral("txxx"));
    r.show(all);
    r.prompter().inputs.push_back(QStringLiteral("tit2"));
    r.commands().searchFrame();
    EXPECT_EQ(r.list().paths(), (QStringList{tagged, twoComments}));
    // Another length ends the command; a name no file holds says so.
    r.prompter().inputs.push_back(QStringLiteral("TIT"));
    r.commands().searchFrame();
    EXPECT_EQ(r.list().paths(), (QStringList{tagged, twoComments}));
    r.prompter().inputs.push_back(QStringLiteral("WXYZ"));
    r.commands().searchFrame();
    EXPECT_TRUE(r.lastText().endsWith(QStringLiteral("\nAucun fichier n'a été trouvé."))) << qPrintable(r.lastText());
}

// A click on a line shows its picture; "&Afficher image associée" hides and shows the area.
TEST(PictureCommands, ClickedLineAndToggle)
{
    PictureRun r;
    const QString song = writeFile(r.music + QStringLiteral("Queen - Opera - Un.mp3"), QByteArray(10, '\0'));
    const QString other = writeFile(r.music + QStringLiteral("Inconnu - Rien.mp3"), QByteArray(10, '\0'));
    const QString picture = bmp(r.pictures + QStringLiteral("Queen - Opera.bmp"));
    r.show({song, other}, false);
    Q_EMIT r.list().lineClicked(song);
    EXPECT_TRUE(r.commands().shown().areaVisible);
    EXPECT_EQ(r.commands().shown().path, picture);
    EXPECT_FALSE(r.commands().shown().panelVisible);
    Q_EMIT r.list().lineClicked(other);
    EXPECT_TRUE(r.commands().shown().path.isEmpty());
    EXPECT_TRUE(r.commands().shown().panelVisible);
    EXPECT_EQ(r.commands().shown().tried.value(0), QStringLiteral("inconnu - rien.bmp"));

    ASSERT_TRUE(r.session->princip().run(u"MNAffichageImageAssociee"));
    EXPECT_FALSE(config().flag(u"ImgAssociated"));
    EXPECT_FALSE(r.commands().shown().areaVisible);
    Q_EMIT r.list().lineClicked(song);
    EXPECT_TRUE(r.commands().shown().path.isEmpty());
    ASSERT_TRUE(r.session->princip().run(u"MNAffichageImageAssociee"));
    EXPECT_TRUE(r.commands().shown().areaVisible);
}

// The played file's picture; while a file plays a click on a line leaves the picture alone; "Afficher
// image en c&ours" brings back the played file's picture.
TEST(PictureCommands, PlayedFileAndCurrentEntry)
{
    PictureRun r;
    // Large enough for the 180 seconds the fake engine announces.
    const QString song = writeFile(r.music + QStringLiteral("Queen - Opera - Un.mp3"), QByteArray(10000, '\0'));
    const QString other = writeFile(r.music + QStringLiteral("Abba - Gold - Deux.mp3"), QByteArray(10000, '\0'));
    const QString picture = bmp(r.pictures + QStringLiteral("Queen - Opera.bmp"));
    const QString otherPicture = bmp(r.pictures + QStringLiteral("Abba - Gold.bmp"));
    r.show({song, other}, false);
    ASSERT_TRUE(r.session->playFile(song)) << qPrintable(r.lastText());
    EXPECT_EQ(r.commands().shown().path, picture);
    Q_EMIT r.list().lineClicked(other);
    EXPECT_EQ(r.commands().shown().path, picture);
    r.commands().showFor(other);
    EXPECT_EQ(r.commands().shown().path, otherPicture);
    ASSERT_TRUE(r.session->princip().run(u"MNAffichageImageEnCours"));
    EXPECT_EQ(r.commands().shown().path, picture);
}

// A double click on the picture opens the information dialog on it, never on the default picture; the
// tag's picture that went away is said.
TEST(PictureCommands, DoubleClickOnThePicture)
{
    PictureRun r;
    QStringList opened;
    r.commands().setInfoOpener([&opened](const QString &path) { opened << path; });
    const QByteArray apic = QByteArray(1, '\0') + "image/jpeg" + QByteArray("\0\x03", 2) + QByteArray(1, '\0')
                            + QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(40, 'j');
    const QString tagged = writeFile(r.music + QStringLiteral("Alpha - Un.mp3"), id3Tag(3, id3Frame("APIC", apic)) + QByteArray(200, '\0'));
    const QString named = writeFile(r.music + QStringLiteral("Gamma - Trois.mp3"), QByteArray(30, '\0'));
    const QString picture = bmp(r.pictures + QStringLiteral("Gamma - Trois.bmp"));

    r.commands().showFor(named);
    r.commands().pictureDoubleClicked();
    EXPECT_EQ(opened, QStringList{picture});

    r.commands().showFor(tagged);
    const QString temporary = r.commands().shown().path;
    EXPECT_EQ(fileNameOf(temporary), QStringLiteral("~$$q1q7q.jpg"));
    ASSERT_TRUE(QFile::remove(temporary));
    r.commands().pictureDoubleClicked();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(r.lastText(), QStringLiteral("Image temporaire non accessible."));
    EXPECT_TRUE(r.prompter().last().title.endsWith(QStringLiteral(" : Opération impossible")));

    // Nothing found: the default picture of the program's directory, which opens nothing.
    appDirs().appDir = r.root;
    const QString byDefault = writeFile(r.root + QStringLiteral("imgmddef.jpg"), QByteArray("\xFF\xD8\xFF", 3));
    r.commands().showFor(writeFile(r.music + QStringLiteral("Nul - Part.wav"), QByteArray(30, '\0')));
    EXPECT_EQ(r.commands().shown().path, byDefault);
    EXPECT_TRUE(r.commands().shown().isDefault);
    r.commands().pictureDoubleClicked();
    EXPECT_EQ(opened.size(), 1);
}
