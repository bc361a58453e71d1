// The two exports of the selected lines, byte for byte: the quoted records and the delimited table with
// its three head lines, the rows in list order whatever order they were selected in, a missing file
// (with its marker in the records, left out of the table), a comma and a double quote in a title, the
// compact layout; titles a spreadsheet would read as formulas or that hold line ends; the command with its
// save dialog, the ".txt" it adds, its platform line from the system's os-release file, and a write
// refused by a read-only file system that leaves the old file; the French order of the list they follow.
#include "base/paths.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "library/exportlines.h"
#include "library/mediadirs.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "fileops/fileopshome.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        setListTagReader({});
        config().set(u"LV_ColTaille_Visible", true);
        dir = QFileInfo(freshDir(QStringLiteral("exp"))).canonicalFilePath() + u'/';
        writeFile(dir + QStringLiteral("Queen - Innuendo - Bijou.mp3"), "AAAA");
        writeFile(dir + QStringLiteral("Titre, avec virgule.mp3"), "BB");
        writeFile(dir + QStringLiteral("Sting - Fields of \"Gold\".mp3"), "CCC");
        writeFile(dir + QStringLiteral("Zed.mp3"), "Z");
    }
    void TearDown() override { config().resetDefaults(); }

    // Five lines in this order; line 3 names a file that is not there.
    void fill()
    {
        list.buildLayout();
        for (const char *name : {"Queen - Innuendo - Bijou.mp3", "Titre, avec virgule.mp3", "Absent.mp3",
                                 "Sting - Fields of \"Gold\".mp3", "Zed.mp3"})
            list.addLine(dir + QString::fromUtf8(name));
    }
    void select(std::initializer_list<int> rows)
    {
        for (int r : rows)
            list.selection()->select(list.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QByteArray d() const { return dir.toUtf8(); }

    FakeServices fakes;
    MediaList list;
    QString dir;
};

const QByteArray U = "<Inconnu>\xC2\xA0"; // the unknown value ends with a no-break space

} // namespace

TEST_F(ExportTest, RecordsAndTableHoldTheSelectedRowsInListOrder)
{
    fill();
    select({3, 0, 2, 1}); // lines 4, 1, 3 and 2, picked in that order
    const QList<int> rows = selectedRowsInOrder(list);
    EXPECT_EQ(rows, (QList<int>{0, 1, 2, 3}));

    EXPECT_EQ(textExportBytes(list, rows),
              "\"Bijou\",\"Queen\",\"Innuendo\",\"4\",\"" + d() + "Queen - Innuendo - Bijou.mp3\"\r\n"
              "\"Titre, avec virgule\",\"" + U + "\",\"" + U + "\",\"2\",\"" + d() + "Titre, avec virgule.mp3\"\r\n"
              "\"Absent\",\"" + U + "\",\"" + U + "\",\"\",\"<Inexistant>" + d() + "Absent.mp3\"\r\n"
              "\"Fields of \"\"Gold\"\"\",\"Sting\",\"" + U + "\",\"3\",\"" + d() + "Sting - Fields of \"\"Gold\"\".mp3\"\r\n");

    const auto exists = [](const QString &p) { return QFileInfo(p).isFile(); };
    EXPECT_EQ(delimitedExportBytes(list, rows, QStringLiteral("Plate-forme d'essai"), exists),
              "'Auralith 2012V2.7.11\r\n"
              "'Plate-forme d'essai\r\n"
              "\"Coch\xC3\xA9\",\"Titre du fichier m\xC3\xA9" "dia\",\"Artiste\xC2\xA0\",\"Album\xC2\xA0\",\"Taille\",\"Nom fichier\"\r\n"
              "\"0\",\"Bijou\",\"Queen\",\"Innuendo\",\"4\",\"" + d() + "Queen - Innuendo - Bijou.mp3\"\r\n"
              "\"0\",\"Titre, avec virgule\",\"" + U + "\",\"" + U + "\",\"2\",\"" + d() + "Titre, avec virgule.mp3\"\r\n"
              "\"0\",\"Fields of \"\"Gold\"\"\",\"Sting\",\"" + U + "\",\"3\",\"" + d() + "Sting - Fields of \"\"Gold\"\".mp3\"\r\n");
}

TEST_F(ExportTest, CompactLayoutGivesTwoFields)
{
    config().set(u"LV_ColsReduit", true);
    fill();
    select({4, 0});
    EXPECT_EQ(textExportBytes(list, selectedRowsInOrder(list)),
              "\"Bijou - Queen - Innuendo\",\"" + d() + "Queen - Innuendo - Bijou.mp3\"\r\n"
              "\"Zed\",\"" + d() + "Zed.mp3\"\r\n");
}

TEST_F(ExportTest, TitlesThatLookLikeFormulasOrBreakRowsStayOneTextCell)
{
    const struct {
        const char *title;
        QByteArray cell;   // in the delimited table
        QByteArray record; // in the text export
    } cases[] = {
        {"=1+1", "\"'=1+1\"", "\"=1+1\""},
        {"+1", "\"'+1\"", "\"+1\""},
        {"-1", "\"'-1\"", "\"-1\""},
        {"@x", "\"'@x\"", "\"@x\""},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
         "\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"\t=1", "\"'\t=1\"", "\"\t=1\""},
        {"\r=1", "\"' =1\"", "\"\r=1\""},
        {"a,b", "\"a,b\"", "\"a,b\""},
        {"a\"b", "\"a\"\"b\"", "\"a\"\"b\""},
        {"a\r\nb", "\"a b\"", "\"a\r\nb\""},
        {"a\nb\rc", "\"a b c\"", "\"a\nb\rc\""},
        {"1-2 = 3", "\"1-2 = 3\"", "\"1-2 = 3\""},
    };
    static QMap<QString, QString> titles;
    titles.clear();
    setListTagReader([](const QString &path, int, TagInfo &t) {
        t.title = titles.value(fileNameOf(path));
        t.artist = QStringLiteral("Art");
        t.album = QStringLiteral("Alb");
        return true;
    });
    config().set(u"Media_View_File", 2);
    list.buildLayout();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString name = QStringLiteral("t%1.mp3").arg(i);
        titles.insert(name, QString::fromUtf8(cases[i].title));
        writeFile(dir + name, "x");
        list.addLine(dir + name);
    }
    QList<int> rows;
    for (int r = 0; r < list.count(); ++r)
        rows << r;
    const QList<QByteArray> table =
        delimitedExportBytes(list, rows, QStringLiteral("P"), [](const QString &) { return true; }).split('\n');
    ASSERT_EQ(table.size(), 3 + qsizetype(std::size(cases)) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QByteArray path = d() + "t" + QByteArray::number(qulonglong(i)) + ".mp3\"\r";
        EXPECT_EQ(table[3 + i], "\"0\"," + cases[i].cell + ",\"Art\",\"Alb\",\"\",\"\",\"1\",\"" + path) << cases[i].title;
    }
    // The text export keeps line ends inside its quotes: its records are read by a quote-aware reader.
    const QByteArray text = textExportBytes(list, rows);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(text.contains(cases[i].record + ",\"Art\",\"Alb\",\"\",\"\",\"1\",\"" + d() + "t"
                                  + QByteArray::number(qulonglong(i)) + ".mp3\"\r\n"))
            << cases[i].title;
}

// The system's product name, read here from the file itself.
static QString prettyNameFromOsRelease()
{
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(path));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("PRETTY_NAME="))
                return QString::fromUtf8(line.mid(12)).remove(u'"').remove(u'\'');
    }
    return QString();
}

TEST_F(ExportTest, CommandWritesTheChosenFileWhole)
{
    fill();
    select({4, 1});
    config().set(u"Playlist_Path", dir);
    const QString out = dir + QStringLiteral("Collection_Delimited"); // no extension typed
    fakes.prompter.files = {out};
    ASSERT_TRUE(exportSelection(list, ExportKind::Delimited));
    EXPECT_EQ(fakes.prompter.dialogTitles, QStringList{QStringLiteral("Exporter la sélection au format 'texte délimité'")});
    const QString pretty = prettyNameFromOsRelease();
    ASSERT_FALSE(pretty.isEmpty());
    EXPECT_EQ(readFile(out + QStringLiteral(".txt")),
              "'Auralith 2012V2.7.11\r\n'" + pretty.toUtf8() + "\r\n"
              "\"Coch\xC3\xA9\",\"Titre du fichier m\xC3\xA9" "dia\",\"Artiste\xC2\xA0\",\"Album\xC2\xA0\",\"Taille\",\"Nom fichier\"\r\n"
              "\"0\",\"Titre, avec virgule\",\"" + U + "\",\"" + U + "\",\"2\",\"" + d() + "Titre, avec virgule.mp3\"\r\n"
              "\"0\",\"Zed\",\"" + U + "\",\"" + U + "\",\"1\",\"" + d() + "Zed.mp3\"\r\n");
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    // A cancelled dialog, and a list without selection, write nothing.
    fakes.prompter.files = {QString()};
    EXPECT_FALSE(exportSelection(list, ExportKind::Text));
    list.selection()->clearSelection();
    fakes.prompter.files = {dir + QStringLiteral("x.txt")};
    EXPECT_FALSE(exportSelection(list, ExportKind::Text));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("x.txt")));
    EXPECT_EQ(fakes.prompter.files.size(), 1u); // the dialog did not even open
}

TEST_F(ExportTest, RefusedWriteKeepsThePreviousFileAndSaysWhy)
{
    TmpfsMount ro;
    if (!ro.ok)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString target = ro.path + QStringLiteral("/liste.txt");
    writeFile(target, "ancien contenu\r\n");
    ro.makeReadOnly();
    ASSERT_TRUE(ro.ok);
    fill();
    select({0});
    struct Case {
        ExportKind kind;
        const char *procedure;
    } const cases[] = {{ExportKind::Text, "Exporter la sélection"},
                       {ExportKind::Delimited, "FichierExportDelimitedSelect"}};
    for (const Case &c : cases) {
        fakes.prompter.boxes.clear();
        fakes.prompter.files = {target};
        EXPECT_FALSE(exportSelection(list, c.kind));
        EXPECT_EQ(readFile(target), "ancien contenu\r\n");
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
        EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
        EXPECT_EQ(fakes.prompter.last().icon(), Box::Information);
        EXPECT_EQ(fakes.prompter.last().text,
                  QStringLiteral("Erreur n°70: Permission refusée\n\nProcédure : ") + QString::fromUtf8(c.procedure)
                      + QStringLiteral("\nFichier : '") + target
                      + QStringLiteral("' :\n\n(70) Soit le fichier en question est en lecture en ce moment.\n"
                                       "(70) Soit il est protégé par votre système ou réseau.\n"
                                       "(75) Soit le chemin d'accès contient une erreur.\n"
                                       "(75) Soit le fichier est en lecture seule."));
    }
}

// The exports follow the list's order, and the list's orders are French ones: a directory as read, then
// a click on the title header ("É" with "E", "Œ" as "OE", case last).
TEST_F(ExportTest, ExportsFollowTheFrenchOrderOfTheList)
{
    const QString french = QFileInfo(freshDir(QStringLiteral("fr"))).canonicalFilePath() + u'/';
    for (const char16_t *name : {u"Zaz - Un - zèbre.mp3", u"Édith Piaf - Deux - Œil.mp3", u"Œdipe - Trois - Été.mp3",
                                 u"Odile - Quatre - Zèbre.mp3", u"Eric - Cinq - Ode.mp3"})
        writeFile(french + QString::fromUtf16(name), "x");
    DirectoryEntries entries;
    ASSERT_TRUE(readDirectory(french, {QStringLiteral("*.mp3")}, entries));
    list.buildLayout();
    for (const QString &f : entries.files)
        list.addLine(f);
    const auto exported = [&] {
        QList<int> rows;
        for (int r = 0; r < list.count(); ++r)
            rows << r;
        QStringList titles;
        for (const QString &record : QString::fromUtf8(textExportBytes(list, rows)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            titles << record.section(u',', 0, 0);
        return titles;
    };
    // In listing order, by file name: Édith, Eric, Odile, Œdipe, Zaz.
    EXPECT_EQ(exported(), (QStringList{QStringLiteral("\"Œil\""), QStringLiteral("\"Ode\""), QStringLiteral("\"Zèbre\""),
                                       QStringLiteral("\"Été\""), QStringLiteral("\"zèbre\"")}));
    list.sortByColumn(list.columnOf(ListColumn::Title));
    EXPECT_EQ(exported(), (QStringList{QStringLiteral("\"Été\""), QStringLiteral("\"Ode\""), QStringLiteral("\"Œil\""),
                                       QStringLiteral("\"zèbre\""), QStringLiteral("\"Zèbre\"")}));
}
