// Colours and fonts: the presentation models in the common settings file, the two colour sets, the
// page controllers with their messages and Cancel, the list bars and the fonts.
#include "config/colours.h"
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

using namespace au;
using namespace au::test;

namespace {

// Title of the prompter's message whenever an operation is refused or fails; several tests compare
// `fakes.prompter.last().title` against it.
const QString kCancelled = QStringLiteral("Auralith 2012 : Opération annulée");

// Each test starts from the default configuration, an empty directory holding the colour file, and
// an applier that only counts how often colours are pushed out.
class Colours : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Defaults come first so that a directory left by an earlier test cannot redirect which
        // file the code under test opens.
        config().resetDefaults();
        dir = freshDir(QStringLiteral("cmu"));
        // Points the code under test at the fresh directory, so the `cmu` path the tests write and
        // read is the one it uses.
        config().set(cmu::Rep_FichierCmu, dir);
        cmu = dir + QStringLiteral("/Auralith.cmu");
        // Replacing the applier with a counter lets a test check whether colours were applied at
        // all; a failed model read must leave `applied` at 0.
        colourApplier() = [this] { ++applied; };
    }
    void TearDown() override
    {
        // The lambda captures `this`, which dies with the fixture, so the applier is cleared
        // before the next test could call it.
        colourApplier() = nullptr;
        config().resetDefaults();
    }
    // Read as UTF-8 so that accented model names such as "Soirée" compare as written.
    QString text() const { return QString::fromUtf8(readFile(cmu)); }

    // The prompter records each message with its title and buttons, and hands out queued `answers`
    // to questions.
    FakeServices fakes;
    QString dir, cmu;
    int applied = 0;
};

// Each field gets its own value from 1 to 11, so the file shows which key holds which colour:
// playing=5 comes out as ListFM_For_EnCours=5 and missing=3 as ListFM_For_Inext=3.
ColourRecord sample()
{
    ColourRecord r;
    r.listBack = 1;
    r.listText = 2;
    r.missing = 3;
    r.cdTrack = 4;
    r.playing = 5;
    r.playlistBack = 6;
    r.playlistText = 7;
    r.panelBack = 8;
    r.timeLabels = 9;
    r.infoBack = 10;
    r.infoText = 11;
    r.all3D = false;
    return r;
}

} // namespace

// The panel background and time-label colours are not saved with a model, so loading one keeps
// whatever panel colours are current.
TEST_F(Colours, SavedModelIsWrittenAsTenKeysAndComesBackWithoutThePanel)
{
    writeFile(cmu, "[Memory]\r\nMedia_View_CountMaxi=5000\r\n");
    storeColours(sample());
    ColoursPageModel page;
    page.load();
    // The surrounding spaces are trimmed, so the section is named "Soirée".
    ASSERT_TRUE(page.saveModel(QStringLiteral("  Soirée  ")));
    // Nine colours plus Apparence_3D make the ten keys; panelBack=8 and timeLabels=9 do not
    // appear. The existing section is kept byte for byte, and a blank line comes before the new
    // one.
    EXPECT_EQ(text().toStdString(), QStringLiteral("[Memory]\r\nMedia_View_CountMaxi=5000\r\n\r\n[PRESENTATION\\Soirée]\r\nListFM_Back=1\r\n"
                                     "ListFM_For_Normal=2\r\nListFM_For_EnCours=5\r\nListFM_For_Inext=3\r\nListFM_For_Cda=4\r\n"
                                     "Playlist_Back=6\r\nPlayList_For=7\r\nBInfo_Back=10\r\nBInfo_For=11\r\nApparence_3D=0\r\n")
                                      .toStdString());
    page.modelDialogClosed();
    // The list is three fixed sets, then the saved models in file order, then the two actions. The
    // new model sits at index 3 and is selected once the dialog closes.
    EXPECT_EQ(page.entries(), (QStringList{"Actuel", "Par défaut", "Windows", "Soirée", "Enregistrer sous...", "Supprimer..."}));
    EXPECT_EQ(page.selected(), 3);

    // Other colours, then the model again: its nine colours and 3D flag, but the panel stays.
    ColourRecord other = colourSet(ColourSet::Default);
    other.panelBack = 77;
    other.timeLabels = 78;
    // Panel colours 77 and 78 are set here so the next choice can show that the model leaves them
    // alone.
    applyColours(other);
    page.load();
    EXPECT_EQ(page.choose(3), ColoursPageModel::Choice::Shown);
    ColourRecord expected = sample();
    expected.panelBack = 77;
    expected.timeLabels = 78;
    EXPECT_EQ(currentColours(), expected);
    EXPECT_EQ(page.boxes(), expected);
    // Counts at least two applications, one from `applyColours` and one from choosing the model.
    EXPECT_GE(applied, 2);
}

// Names are trimmed before checking. A whole reserved name is refused in any capitals, even
// without the dots of "Enregistrer sous...", while "Windows du soir" passes. A blank name is
// incorrect, not reserved. A saved name matched in other capitals asks to overwrite and returns
// the trimmed typed spelling.
TEST_F(Colours, NamesBeforeASave)
{
    const QStringList saved{QStringLiteral("Jazz"), QStringLiteral("Nuit")};
    const QString incorrect = QStringLiteral("Procédure : Enregistrement du modèle de présentation\n Nom de modèle incorrect!");
    const QString reserved = QStringLiteral("Procédure : Enregistrement du modèle de présentation\n Nom de modèle réservé!");
    const QString overwrite = QStringLiteral("Procédure : Enregistrement du modèle de présentation\n Ecraser le modèle existant?");
    struct Case {
        const char *typed;
        ModelNameCheck::Outcome outcome;
        QString message;
        const char *name;
    } cases[] = {
        {"windows", ModelNameCheck::Refused, reserved, "windows"},
        {" PAR DÉFAUT ", ModelNameCheck::Refused, reserved, "PAR DÉFAUT"},
        {"enregistrer sous", ModelNameCheck::Refused, reserved, "enregistrer sous"},
        {"Windows du soir", ModelNameCheck::Ok, QString(), "Windows du soir"},
        {"Soir [bleu]", ModelNameCheck::Refused, incorrect, "Soir [bleu]"},
        {"Soir]", ModelNameCheck::Refused, incorrect, "Soir]"},
        {"a/b", ModelNameCheck::Refused, incorrect, "a/b"},
        {"c:\\x.y", ModelNameCheck::Refused, incorrect, "c:\\x.y"},
        {"quoi?", ModelNameCheck::Refused, incorrect, "quoi?"},
        {"   ", ModelNameCheck::Refused, incorrect, ""},
        {" jazz ", ModelNameCheck::Overwrite, overwrite, "jazz"},
        {"Été 2012", ModelNameCheck::Ok, QString(), "Été 2012"},
    };
    for (const Case &c : cases) {
        const ModelNameCheck r = checkModelNameForSave(QString::fromUtf8(c.typed), saved);
        EXPECT_EQ(r.outcome, c.outcome) << c.typed;
        EXPECT_EQ(r.message, c.message) << c.typed;
        EXPECT_EQ(r.name, QString::fromUtf8(c.name)) << c.typed;
    }
}

TEST_F(Colours, RefusedAndOverwrittenSavesThroughThePage)
{
    // The existing section holds an extra key, "Note", which an overwrite must not drop.
    writeFile(cmu, "[PRESENTATION\\Jazz]\r\nListFM_Back=1\r\nNote=gardée\r\n");
    const QByteArray before = readFile(cmu);
    ColoursPageModel page;
    page.load();

    // A bracket would open a section of its own: refused, nothing written, the dialog stays.
    EXPECT_FALSE(page.saveModel(QStringLiteral("a]b")));
    // The refusal is shown with the cancelled title, and the file bytes stay as they were.
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Enregistrement du modèle de présentation\n Nom de modèle incorrect!"));
    EXPECT_EQ(fakes.prompter.last().title, kCancelled);
    EXPECT_EQ(readFile(cmu), before);

    // Same name in other capitals: the question; Cancel keeps the dialog and the file.
    fakes.prompter.answers = {Answer::Cancel};
    EXPECT_FALSE(page.saveModel(QStringLiteral("JAZZ")));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Ecrasement de modèle"));
    EXPECT_EQ(fakes.prompter.last().buttons(), Box::OkCancel);
    EXPECT_EQ(readFile(cmu), before);

    // OK: the section of the existing model takes the ten keys; its other lines stay.
    fakes.prompter.answers = {Answer::Ok};
    ASSERT_TRUE(page.saveModel(QStringLiteral("JAZZ")));
    const QString t = text();
    // 2232576 is the default list background (see `choose(1)` below). The existing key is updated
    // where it stands, "Note" keeps its line, and the section keeps its spelling "Jazz".
    EXPECT_TRUE(t.startsWith(QStringLiteral("[PRESENTATION\\Jazz]\r\nListFM_Back=2232576\r\nNote=gardée\r\n"))) << t.toStdString();
    // Only one section remains: the save in other capitals did not add a second one.
    EXPECT_EQ(t.count(QStringLiteral("[PRESENTATION")), 1);
    page.modelDialogClosed();
    // The selection lands on the spelling stored in the file, not on the typed "JAZZ".
    EXPECT_EQ(page.entries().value(page.selected()), QStringLiteral("Jazz"));
}

// The list of models can be stale, so choosing one reads the file again. Every failure here leaves
// the colours, the applier count and the page untouched.
TEST_F(Colours, ModelsThatCannotBeReadChangeNothing)
{
    ColoursPageModel page;
    const ColourRecord before = currentColours();
    const QString search = QStringLiteral("Procédure : Recherche couleur.\n");
    // The list was built from a file that went away since.
    writeFile(cmu, "[PRESENTATION\\Un]\r\nListFM_Back=1\r\n[PRESENTATION\\Deux]\r\nListFM_Back=2\r\n");
    page.load();
    // Saved models start at index 3, in the order of their sections in the file.
    ASSERT_EQ(page.entries().mid(3, 2), (QStringList{"Un", "Deux"}));
    writeFile(cmu, "[PRESENTATION\\Un]\r\nListFM_Back=1\r\n");
    // "Deux" is no longer in the file, so the search message reports the colour as not found.
    EXPECT_EQ(page.choose(4), ColoursPageModel::Choice::Nothing);
    EXPECT_EQ(fakes.prompter.last().text, search + QStringLiteral("Couleur non trouvée."));
    EXPECT_EQ(fakes.prompter.last().title, kCancelled);
    // An empty file and a missing file give the same message.
    writeFile(cmu, "");
    EXPECT_EQ(page.choose(3), ColoursPageModel::Choice::Nothing);
    EXPECT_EQ(fakes.prompter.last().text, search + QStringLiteral("Le fichier mémorisant les couleurs est vide ou inexistant."));
    QFile::remove(cmu);
    EXPECT_EQ(page.choose(3), ColoursPageModel::Choice::Nothing);
    EXPECT_EQ(fakes.prompter.last().text, search + QStringLiteral("Le fichier mémorisant les couleurs est vide ou inexistant."));
    EXPECT_EQ(currentColours(), before);
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(page.touched());
}

// The section is found in other capitals ("presentation"). ListFM_For_Normal=bleu is not a number,
// so listText keeps 2. "&HFF00&" is read as hex 0xFF00. Keys that are absent keep the sample
// values.
TEST_F(Colours, KeysOfAModelReplaceOnlyWhatTheyHold)
{
    // A key missing or not a number keeps its colour; the CD-track colour follows the missing-file one.
    writeFile(cmu, "[presentation\\Vieux]\r\nListFM_Back=255\r\nListFM_For_Normal=bleu\r\nListFM_For_Inext=16384\r\n"
                   "BInfo_For=&HFF00&\r\nApparence_3D=0\r\n");
    ColourRecord r = sample();
    r.all3D = true;
    QString message;
    // The read still succeeds with no message, although one value was unusable.
    ASSERT_TRUE(readPresentationModel(cmu, QStringLiteral("Vieux"), r, &message));
    ColourRecord expected = sample();
    expected.listBack = 255;
    expected.missing = 16384;
    // With no ListFM_For_Cda key, cdTrack takes the missing-file value 16384 instead of keeping 4.
    expected.cdTrack = 16384;
    expected.infoText = 0xFF00;
    expected.all3D = false;
    EXPECT_EQ(r, expected);
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(Colours, WindowsSetUsesTheDesktopColoursAndPureRedForMissingFiles)
{
    ColoursPageModel page;
    page.load();
    // With no saved model, the list holds only the three sets and the two actions.
    EXPECT_EQ(page.entries().size(), 5);
    EXPECT_EQ(page.choose(2), ColoursPageModel::Choice::Shown);
    const ColourRecord r = currentColours();
    // These values have the top bit set, so they are compared as unsigned; as `qint32` they would
    // be negative.
    EXPECT_EQ(quint32(r.listBack), 0x80000005u);
    EXPECT_EQ(quint32(r.listText), 0x80000008u);
    // 255 is pure red in the r + g*256 + b*65536 packing used for colours here.
    EXPECT_EQ(r.missing, 255);
    EXPECT_EQ(r.cdTrack, 16384);
    EXPECT_EQ(r.playing, 16711680);
    EXPECT_EQ(quint32(r.panelBack), 0x8000000Fu);
    EXPECT_EQ(page.choose(1), ColoursPageModel::Choice::Shown);
    EXPECT_EQ(currentColours().listBack, 2232576);
    EXPECT_EQ(currentColours().playlistText, 16776960);
    // "Actuel" changes nothing.
    const int before = applied;
    // Index 0 returns Nothing and makes no further application.
    EXPECT_EQ(page.choose(0), ColoursPageModel::Choice::Nothing);
    EXPECT_EQ(applied, before);
}

TEST_F(Colours, CancelGivesBackTheColoursOfTheOpening)
{
    storeColours(sample());
    ColoursPageModel page;
    page.load();
    // Box changes are written to the configuration at once, not held until OK.
    page.setBox(ColourBox::ListBack, 0x123456);
    EXPECT_EQ(config().number(u"LV_ColorB"), 0x123456); // applied at once
    // Text that is not a number is refused, and the box keeps 11.
    EXPECT_FALSE(page.typeBox(ColourBox::InfoText, QStringLiteral("blanc")));
    EXPECT_EQ(page.boxes().infoText, 11);
    EXPECT_TRUE(page.typeBox(ColourBox::InfoText, QStringLiteral(" 65280 ")));
    EXPECT_EQ(config().number(u"Info_ColorF"), 65280);
    page.set3D(true);
    EXPECT_TRUE(config().flag(u"All3D"));
    // Even after a whole set has replaced the colours, Cancel restores the ones stored when `load`
    // ran.
    page.choose(2);
    page.cancel();
    EXPECT_EQ(currentColours(), sample());

    // OK keeps what the boxes show.
    page.load();
    page.setBox(ColourBox::PlaylistText, 42);
    page.ok();
    EXPECT_EQ(config().number(u"Playlist_ColorB"), 42);
}

TEST_F(Colours, DeletingModels)
{
    ColoursPageModel page;
    page.load();
    // No saved model: the message instead of the dialog.
    EXPECT_EQ(page.choose(4), ColoursPageModel::Choice::Nothing);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Suppression du modèle de présentation\n Aucun modèle personalisé n'a encore été mémorisé!"));
    EXPECT_EQ(fakes.prompter.last().title, kCancelled);

    writeFile(cmu, "[PRESENTATION\\Un]\r\nListFM_Back=1\r\n[Autre]\r\nA=1\r\n[PRESENTATION\\Deux]\r\nListFM_Back=2\r\n");
    page.load();
    // With two saved models the actions shift: index 6 is "Supprimer...".
    EXPECT_EQ(page.choose(6), ColoursPageModel::Choice::DeleteDialog);
    // An empty name is refused with the incorrect-name message, before any question is asked.
    EXPECT_FALSE(page.deleteModel(QString()));
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Suppression du modèle de présentation\n Nom de modèle incorrect!"));
    // Cancel on the confirmation keeps the section in the file.
    fakes.prompter.answers = {Answer::Cancel};
    EXPECT_FALSE(page.deleteModel(QStringLiteral("Un")));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Suppression de modèle"));
    EXPECT_TRUE(text().contains(QStringLiteral("[PRESENTATION\\Un]")));
    // With no Cancel queued, this deletion goes through.
    EXPECT_TRUE(page.deleteModel(QStringLiteral("Un")));
    // Only the "Un" section goes; "[Autre]" and "Deux" stay in their order with no blank line left
    // behind.
    EXPECT_EQ(text(), QStringLiteral("[Autre]\r\nA=1\r\n[PRESENTATION\\Deux]\r\nListFM_Back=2\r\n"));
    page.modelDialogClosed();
    // After a deletion the selection returns to index 0, "Actuel".
    EXPECT_EQ(page.selected(), 0);
    EXPECT_EQ(page.entries(), (QStringList{"Actuel", "Par défaut", "Windows", "Deux", "Enregistrer sous...", "Supprimer..."}));
}

TEST_F(Colours, BarsWrittenWithTheirLineCountsBounded)
{
    writeFile(cmu, "[LV_MultiColorLine]\r\nFlatHeader=TRUE\r\nEnabled=FALSE\r\n");
    // Loads the plain keys of the file into the configuration, so `Enabled=FALSE` reaches the
    // page.
    readCommonPlainKeys(cmu);
    ColourBarsModel page;
    page.load();
    EXPECT_FALSE(page.controlsEnabled());
    // With no change, `ok` succeeds without writing, and the file stays identical.
    EXPECT_TRUE(page.ok()); // unchanged: nothing written
    EXPECT_EQ(text(), QStringLiteral("[LV_MultiColorLine]\r\nFlatHeader=TRUE\r\nEnabled=FALSE\r\n"));

    page.setEnabled(true);
    EXPECT_TRUE(page.controlsEnabled());
    // Line counts are bounded to 1..10: 0 is written as 1 and 25 as 10.
    page.setLines(1, 0);
    page.setLines(2, 25);
    EXPECT_FALSE(page.typeBar(2, QStringLiteral("x")));
    EXPECT_TRUE(page.typeBar(2, QStringLiteral("255")));
    ASSERT_TRUE(page.ok());
    // The new keys follow the existing ones, bar 1 before bar 2. Bar 1 keeps its default colour,
    // 15920876.
    EXPECT_EQ(text(), QStringLiteral("[LV_MultiColorLine]\r\nFlatHeader=TRUE\r\nEnabled=TRUE\r\nBar1_Color=15920876\r\n"
                                     "Bar1_CountLines=1\r\nBar2_Color=255\r\nBar2_CountLines=10\r\n"));
    readCommonPlainKeys(cmu);
    EXPECT_EQ(config().number(cmu::MultiColor_Bar2_CountLines), 10);

    // "Par défaut" brings back both bars and leaves the enabled flag.
    page.restoreDefaults();
    // The defaults are taken with the enabled flag as it stands (true here).
    EXPECT_EQ(page.bars(), defaultColourBars(true));
    EXPECT_EQ(page.bars().bar2, 213 + 218 * 256 + 227 * 65536);
}

TEST(ColourBars, RowsRepeatBarOneThenBarTwo)
{
    // Rows repeat `lines1` rows of bar 1, then `lines2` rows of bar 2: with 2 and 1 the cycle is
    // 1,1,2, and row 7 cuts it short.
    ColourBars b;
    b.bar1 = 1;
    b.bar2 = 2;
    b.lines1 = 2;
    b.lines2 = 1;
    EXPECT_EQ(barColoursOfRows(b, 7), (std::vector<qint32>{1, 1, 2, 1, 1, 2, 1}));
    b.lines1 = 0;
    b.lines2 = 40;
    // The counts are bounded as on the page, 0 to 1 and 40 to 10: row 0 is bar 1, rows 1 to 10 are
    // bar 2, row 11 is bar 1 again.
    const auto rows = barColoursOfRows(b, 12);
    EXPECT_EQ(rows.front(), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 2), 10);
}

TEST(ColourNumbers, TypedValues)
{
    struct Case {
        const char *typed;
        std::optional<qint32> value;
    } cases[] = {
        {"0", 0}, {" 16777215 ", 16777215}, {"&HFF", 255}, {"&h80000005", qint32(0x80000005u)}, {"&HFF00&", 0xFF00},
        {"-1", -1}, {"4294967295", -1}, {"4294967296", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt},
        {"&H", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseColourNumber(QString::fromUtf8(c.typed)), c.value) << c.typed;
}

TEST_F(Colours, GeneralFontTakenAtOnceAndGivenBackByCancel)
{
    GeneralFontModel page;
    int windows = 0;
    page.applied = [&] { ++windows; };
    page.load();
    EXPECT_EQ(page.name(), QStringLiteral("MS Sans Serif"));
    // A cancelled dialog only beeps; neither the name nor the window count changes.
    page.choose(std::nullopt); // cancelled dialog: a beep, nothing else
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_EQ(windows, 0);
    page.choose(QStringLiteral("DejaVu Sans"));
    // The name is written and the windows are redrawn at once.
    EXPECT_EQ(config().text(u"FontGeneral_Name"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(windows, 1);
    page.cancel();
    // Cancel gives back the name read at `load`, not the built-in default.
    EXPECT_EQ(config().text(u"FontGeneral_Name"), QStringLiteral("MS Sans Serif"));
    page.load();
    page.choose(QStringLiteral("Liberation Serif"));
    page.restoreDefault();
    EXPECT_EQ(generalFontName(), QStringLiteral("MS Sans Serif"));
}

TEST_F(Colours, EditorFontsHandedOverOnOk)
{
    EditorFontsModel page;
    page.load();
    EXPECT_EQ(page.font(EditorFont::OtherFrames).name, QStringLiteral("arial"));
    FontRecord f{QStringLiteral("DejaVu Serif"), 11, true, false, 0};
    // Editor fonts are kept in the page until OK; the configuration still shows arial below.
    page.choose(EditorFont::CommentAndLyrics, f);
    page.choose(EditorFont::OtherFrames, std::nullopt); // cancelled: unchanged
    FontRecord failed{QStringLiteral("X"), 9, false, true, 1};
    // A record whose fifth field is 1 is not taken. After OK, OtherFrames is still arial and not
    // italic, although this record asks for italic.
    page.choose(EditorFont::OtherFrames, failed);
    EXPECT_EQ(config().text(u"USLT_Font_Name"), QStringLiteral("arial")); // only on OK
    page.ok();
    EXPECT_EQ(config().text(u"USLT_Font_Name"), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(config().number(u"USLT_Font_Size"), 11);
    EXPECT_TRUE(config().flag(u"USLT_Font_Bold"));
    EXPECT_EQ(config().text(u"OtherFrames_Font_Name"), QStringLiteral("arial"));
    EXPECT_FALSE(config().flag(u"OtherFrames_Font_Italic"));
}
