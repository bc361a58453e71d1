/*
 * Exercises the INI helpers: section headers, reading files into line lists, section extents, key
 * lookup, numbered lists, list values and whole-file rewrites checked byte for byte. Each test
 * writes its input through iniWith into a new directory, then calls the readers on that path or on
 * the lines FichierINI_Tab returns. Write tests build a FakeServices first, so every message box
 * lands in its prompter and can be counted to tell silent refusals from reported ones. A failure
 * hook installed with setAtomicWriteFailureHook must be set back to nullptr, or later writes would
 * keep failing.
 */
#include "config/inifile.h"

#include "base/textfile.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Converts UTF-8 source literals so expectations with accented letters compare as Unicode text and
// not as Latin-1.
QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// Every call makes a new directory, so one case never reads a file left by an earlier case.
QString iniWith(const QByteArray &bytes) { return writeFile(freshDir(QStringLiteral("ini")) + QStringLiteral("/f.ini"), bytes); }

// The count GetSectionFI returns is dropped; tests that need it call GetSectionFI directly.
QStringList sectionOf(const QString &path, const char *section)
{
    QStringList lines;
    GetSectionFI(path, S(section), lines);
    return lines;
}

} // namespace

TEST(IniFile, SectionNamesAndHeaders)
{
    // Brackets are optional and blanks around the name and inside the brackets go, and a missing
    // bracket is added. A spelling with no name left becomes "[NO_DEFINI]". "[[a]]" keeps its
    // inner pair as part of the name.
    struct { const char *caller; const char *header; } cases[] = {
        {"Memory", "[Memory]"}, {"[Memory]", "[Memory]"}, {"  [ Memory ] ", "[Memory]"}, {"[Memory", "[Memory]"},
        {"Memory]", "[Memory]"}, {"Frms\\Font\\General", "[Frms\\Font\\General]"}, {"", "[NO_DEFINI]"},
        {"   ", "[NO_DEFINI]"}, {"[", "[NO_DEFINI]"}, {"]", "[NO_DEFINI]"}, {"][", "[NO_DEFINI]"}, {"[]", "[NO_DEFINI]"},
        {"[[a]]", "[[a]]"},
    };
    for (auto &c : cases)
        EXPECT_EQ(NormaliseEnteteSection(S(c.caller)), S(c.header)) << c.caller;

    // Blanks around the header are allowed, but any text after the closing bracket means the line
    // is not a header.
    EXPECT_TRUE(EstEnteteSection(u"  [a] "));
    EXPECT_FALSE(EstEnteteSection(u"[a] x"));
    // The name ends at the first closing bracket: " [a]b] " gives "a", and a line with no header
    // gives a null string.
    EXPECT_EQ(NomEnteteSection(u" [a]b] "), QStringLiteral("a"));
    EXPECT_EQ(NomEnteteSection(u"no header"), QString());

    // Brackets or not, and any capitals, address the same section; blanks inside the stored brackets match
    // nothing.
    const QString f = iniWith("[Memory]\r\nA=1\r\n[ Spaced ]\r\nB=2\r\n");
    for (const char *name : {"Memory", "[memory]", " [MEMORY] "})
        EXPECT_EQ(GetValeurDansSectionFI(f, S(name), u"A", QStringLiteral("def")), QStringLiteral("1")) << name;
    // The caller's "Spaced" becomes "[Spaced]", which never equals the stored "[ Spaced ]".
    EXPECT_EQ(GetValeurDansSectionFI(f, u"Spaced", u"B", QStringLiteral("def")), QStringLiteral("def"));
    // Even the exact stored spelling fails, because the caller's side is normalised to "[Spaced]"
    // as in the table above.
    EXPECT_EQ(GetValeurDansSectionFI(f, u"[ Spaced ]", u"B", QStringLiteral("def")), QStringLiteral("def"));
    // Section names are listed without brackets but keep the blanks written inside them.
    EXPECT_EQ(ListeSectionsFI(f), (QStringList{QStringLiteral("Memory"), QStringLiteral(" Spaced ")}));
}

TEST(IniFile, ReadingAndSectionExtents)
{
    // Adjacent headers get a blank line between them, so the first section has a one-line blank extent.
    const QString f = iniWith("[a]\r\n[b]\r\nx=1\r\n\r\n[c]\r\n; note\r\n  y = 2  \r\n\r\n[d]");
    // Lines come back without their line ends, and the blank line inserted after "[a]" shows up as
    // an extra empty string.
    const QStringList lines = FichierINI_Tab(f);
    EXPECT_EQ(lines, (QStringList{S("[a]"), S(""), S("[b]"), S("x=1"), S(""), S("[c]"), S("; note"), S("  y = 2  "),
                                  S(""), S("[d]")}));
    struct { const char *section; int first, last, count; } cases[] = {
        {"a", 2, 2, 0},   // blank extent, nothing kept
        {"b", 4, 4, 1},   // the blank line before the next header is not part of the section
        {"c", 7, 8, 1},   // comment left out, leading blanks kept, right-trimmed
        {"d", -2, 10, -1}, // header on the last line
        {"zz", 0, 0, -1},
    };
    for (auto &c : cases) {
        const IniBounds b = GetBornesSection(S(c.section), lines);
        EXPECT_EQ(b.first, c.first) << c.section;
        // When a section is not found, last is not compared.
        if (b.first != 0) {
            EXPECT_EQ(b.last, c.last) << c.section;
        }
        QStringList out;
        EXPECT_EQ(GetSectionTab(lines, S(c.section), out), c.count) << c.section;
    }
    // Read from the file path, the same section gives the same kept line: comment dropped, leading
    // blanks kept, right side trimmed.
    EXPECT_EQ(sectionOf(f, "c"), QStringList{S("  y = 2")});

    // Missing or empty file: no lines, -2 for a section.
    QStringList out;
    EXPECT_EQ(GetSectionFI(freshDir() + QStringLiteral("/missing.ini"), u"a", out), -2);
    EXPECT_EQ(GetSectionFI(iniWith(""), u"a", out), -2);

    // Older files in Windows-1252 and lone CR line ends still read.
    const QString old = iniWith("[Artiste]\rNom=Cr\xE9" "ation \x9C" "uvre\r");
    // The value comes back as one line, though the only line ends in the file are lone CRs.
    EXPECT_EQ(GetValeurDansSectionFI(old, u"Artiste", u"Nom", QString()), S("Création œuvre"));
}

TEST(IniFile, KeyLookupRules)
{
    const QStringList section{S("Key=value"), S("  Indented=1"), S("Blank =2"), S("Expr=a=b"), S("Empty=   "),
                              S("Nbsp=\u00A0x\u00A0"), S("key=second")};
    // The caller's key is trimmed and loses a trailing "=". A stored key matches only if it starts
    // the line and touches "=". Non-breaking spaces around a value are not trimmed, while a value
    // of plain blanks reads as missing but still reports its line.
    struct { const char *key; const char *expected; int line; } cases[] = {
        {"Key", "value", 1}, {"KEY", "value", 1}, {" key ", "value", 1}, {"Key=", "value", 1},
        {"Indented", "def", 0}, // must stand at the very start of the line
        {"Blank", "def", 0},    // and be followed directly by "="
        {"Expr", "a=b", 4},     // only the first "=" separates
        {"Empty", "def", 5},    // an empty value reads as missing
        {"Nbsp", "\u00A0x\u00A0", 6}, {"Missing", "def", 0},
    };
    for (auto &c : cases) {
        // line starts at -1, so each check proves the call writes it, with 0 when no line matches.
        int line = -1;
        EXPECT_EQ(GetValeurDansSectionTab(S(c.key), section, QStringLiteral("def"), &line), S(c.expected)) << c.key;
        EXPECT_EQ(line, c.line) << c.key;
    }

    // Key and value are both trimmed. A line without "=" gives an empty key and value, and "=v"
    // gives an empty key with "v".
    struct { const char *line; const char *key; const char *value; } splits[] = {
        {" a = b = c ", "a", "b = c"}, {"no separator", "", ""}, {"=", "", ""}, {"   ", "", ""}, {"=v", "", "v"},
    };
    for (auto &s : splits) {
        const IniKeyValue kv = SepareCleValeur(S(s.line));
        EXPECT_EQ(kv.key, S(s.key)) << s.line;
        EXPECT_EQ(kv.value, S(s.value)) << s.line;
    }

    // RemplaceValeurTab ignores case, rewrites only the first line and appends nothing.
    QStringList lines{S("  KEY = 1"), S("key=2")};
    EXPECT_TRUE(RemplaceValeurTab(lines, u"Key", QStringLiteral("9")));
    // The rewritten line loses its indent and blanks and takes the caller's spelling "Key"; the
    // second line is left alone.
    EXPECT_EQ(lines, (QStringList{S("Key=9"), S("key=2")}));
    EXPECT_FALSE(RemplaceValeurTab(lines, u"Other", QStringLiteral("9")));
    // A key that is missing adds nothing to the list.
    EXPECT_EQ(lines.size(), 2);
}

TEST(IniFile, NumberedList)
{
    // Count=4 fixes the length and entry 3 is missing, so it reads as empty. "01" does not address
    // entry 1, and the second "1=dup" loses to the first "1=". A lone quote is not a pair and
    // stays.
    const QString f = iniWith("[TypeFM_Audio]\r\nCount=4\r\n1=\"flac\"\r\n2= ape \r\n4=\"\r\n01=no\r\n1=dup\r\n"
                              "[Bogus]\r\nCount=99999999\r\n");
    EXPECT_EQ(GetListeNumeroteeFI(f, u"TypeFM_Audio", true), (QStringList{S("flac"), S("ape"), S(""), S("\"")}));
    // With false, the quotes around an entry are kept.
    EXPECT_EQ(GetListeNumeroteeFI(f, u"TypeFM_Audio", false).first(), S("\"flac\""));
    EXPECT_TRUE(GetListeNumeroteeFI(f, u"Missing", true).isEmpty());
    EXPECT_EQ(GetListeNumeroteeFI(f, u"Bogus", true).size(), 32767); // bounded like every count of the format
}

// Whole-file rewrites, compared byte for byte.
TEST(IniFile, RewritesByteForByte)
{
    // Built before the rewrites so that any box they show would be caught; the check after the
    // loop expects none.
    FakeServices services;
    struct Case {
        const char *name;
        QByteArray before;
        std::function<bool(const QString &)> op;
        QByteArray after;
    };
    // Each call builds an operation with its section, key and value fixed, to be run later on the
    // case's file.
    auto set = [](const char *s, const char *k, const char *v) {
        return [=](const QString &p) { return SetValeurDansSectionFI(p, S(s), S(k), S(v)); };
    };
    // The outputs show the writer's rules: CRLF line ends, no leading blank lines, one blank line
    // before every header but the first, comments dropped only from the edited section, and a line
    // with "=" kept as a key line even after ";". Writing compares keys with case (KEY is appended
    // beside Key), later duplicates of the key go, the edited line keeps its indent, a new key
    // takes the previous line's indent, and output is UTF-8.
    const Case cases[] = {
        {"adjacent headers", "[a]\r\n[b]\r\nx=1\r\n", set("a", "k", "v"), "[a]\r\nk=v\r\n\r\n[b]\r\nx=1\r\n"},
        {"other capitals append", "[s]\r\nKey=1\r\n", set("s", "KEY", "2"), "[s]\r\nKey=1\r\nKEY=2\r\n"},
        {"duplicate key", "[s]\r\nk=1\r\nk=2\r\nz=3\r\n", set("s", "k", "9"), "[s]\r\nk=9\r\nz=3\r\n"},
        {"comments", "[s]\r\n; gone\r\n' gone too\r\n;a = b\r\n  x = 1 \r\n[t]\r\n; stays\r\n", set("s", "x", "2"),
         "[s]\r\n;a=b\r\n  x=2\r\n\r\n[t]\r\n; stays\r\n"},
        {"indent of appended key", "[s]\r\n   a=1\r\n", set("s", "b", "2"), "[s]\r\n   a=1\r\n   b=2\r\n"},
        {"header on the last line", "x=0\r\n[s]", set("s", "k", "v"), "x=0\r\n[s]\r\nk=v\r\n"},
        {"new section", "[s]\r\na=1", set("New", "k", " v "), "[s]\r\na=1\r\n\r\n[New]\r\nk= v \r\n"},
        {"new file", "", set("[s]", "k", "v"), "[s]\r\nk=v\r\n"},
        {"blank lines squeezed", "\r\n  \r\n[a]\r\nx=1\r\n\r\n\r\n\r\n[b]\r\ny=2\r\n\r\n\r\n", set("b", "y", "3"),
         "[a]\r\nx=1\r\n\r\n[b]\r\ny=3\r\n"},
        {"header kept as written", "  [sEcTiOn] \r\nk=1\r\n", set("section", "k", "2"), "  [sEcTiOn] \r\nk=2\r\n"},
        {"windows-1252 becomes utf-8", "[s]\r\nt=\xE9t\xE9\r\n", set("s", "u", "\xC5\x93"),
         "[s]\r\nt=\xC3\xA9t\xC3\xA9\r\nu=\xC5\x93\r\n"},
        // U+FEFF opening a line that becomes the first one must not be taken for a byte-order mark later.
        {"byte-order mark in a line", "\n\n\xEF\xBB\xBF[x]\r\n[s]\r\nk=1\r\n", set("s", "k", "2"),
         "\xEF\xBB\xBF\xEF\xBB\xBF[x]\r\n[s]\r\nk=2\r\n"},
        {"delete section", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n[c]\r\nz=3\r\n",
         [](const QString &p) { return SupprimeSectionFI(p, u"b"); }, "[a]\r\nx=1\r\n\r\n[c]\r\nz=3\r\n"},
        {"merge whole section", "[o]\r\n; c\r\nA=1\r\nB=2\r\n\r\n[p]\r\n",
         [](const QString &p) {
             // Merging into an existing section replaces B, adds C, drops the comment, the blank
             // line and the "{Group}" line, and puts one blank line before [p].
             return AddModifSection_FichierTXT(p, u"o", {S("B=3"), S(""), S("{Group}"), S("C=\"q\"")},
                                               IniWriteMode::Merge);
         },
         "[o]\r\nA=1\r\nB=3\r\nC=\"q\"\r\n\r\n[p]\r\n"},
        {"new section keeps group lines", "[p]\r\n",
         [](const QString &p) {
             // A new section is written with the given lines as they stand, blank, "{Group}" and
             // indent included, after a blank line that separates it from [p].
             return AddModifSection_FichierTXT(p, u"o", {S("A=1"), S(""), S("{Group}"), S("   B=2")},
                                               IniWriteMode::Merge);
         },
         "[p]\r\n\r\n[o]\r\nA=1\r\n\r\n{Group}\r\n   B=2\r\n"},
    };
    // Each case runs on its own file, must report success, and must leave exactly the expected
    // bytes.
    for (const Case &c : cases) {
        const QString f = iniWith(c.before);
        EXPECT_TRUE(c.op(f)) << c.name;
        EXPECT_EQ(readFile(f), c.after) << c.name;
    }
    EXPECT_TRUE(services.prompter.boxes.empty());

    // ...and stays so when written again (the reader skips exactly one byte-order mark).
    const QString bom = iniWith("\n\xEF\xBB\xBF[x]\r\n[s]\r\nk=1\r\n");
    ASSERT_TRUE(SetValeurDansSectionFI(bom, u"s", u"k", S("2")));
    const QByteArray once = readFile(bom);
    // Writing the same value a second time must give the bytes of the first write.
    ASSERT_TRUE(SetValeurDansSectionFI(bom, u"s", u"k", S("2")));
    EXPECT_EQ(readFile(bom), once);
    // The line that starts with U+FEFF before "[x]" is not taken for a header, so only "s" is
    // listed.
    EXPECT_EQ(ListeSectionsFI(bom), QStringList{S("s")});

    // A missing section deleted: the file is not touched at all.
    const QString f = iniWith("\r\n[a]\r\nx=1");
    // A rewrite would also normalise these bytes (leading blank line dropped, final CRLF added),
    // so both the unchanged bytes and the unchanged time show the file was left alone.
    const QDateTime before = QFileInfo(f).lastModified();
    // Deleting a section that is not there still reports success.
    EXPECT_TRUE(SupprimeSectionFI(f, u"none"));
    EXPECT_EQ(readFile(f), QByteArray("\r\n[a]\r\nx=1"));
    EXPECT_EQ(QFileInfo(f).lastModified(), before);

    // After a rewrite the lookup still ignores case and finds the first spelling.
    const QString g = iniWith("[s]\r\nKey=1\r\n");
    // As in the "other capitals append" case, this adds KEY=2 beside Key=1, so the lookup that
    // ignores case finds Key=1 first.
    SetValeurDansSectionFI(g, u"s", u"KEY", QStringLiteral("2"));
    EXPECT_EQ(GetValeurDansSectionFI(g, u"s", u"key", QString()), QStringLiteral("1"));
}

TEST(IniFile, WritesThatWouldBreakTheFileAreRefused)
{
    const QByteArray original = "[s]\r\nk=1\r\n";
    // Each refused write must return false, leave the bytes as they were and show exactly one box
    // whose text starts with "Erreur n°5: ".
    struct { const char *name; std::function<bool(const QString &)> op; } cases[] = {
        {"LF in value", [](const QString &p) { return SetValeurDansSectionFI(p, u"s", u"k", S("a\nb")); }},
        {"CR in value", [](const QString &p) { return SetValeurDansSectionFI(p, u"s", u"k", S("a\rb")); }},
        {"= in key", [](const QString &p) { return SetValeurDansSectionFI(p, u"s", u"a=b", S("v")); }},
        {"[ in key", [](const QString &p) { return SetValeurDansSectionFI(p, u"s", u"[x", S("v")); }},
        {"] in key", [](const QString &p) { return SetValeurDansSectionFI(p, u"s", u"x]", S("v")); }},
        {"] in section", [](const QString &p) { return SetValeurDansSectionFI(p, u"a]b", u"k", S("v")); }},
        {"LF in section", [](const QString &p) { return SetValeurDansSectionFI(p, u"a\nb", u"k", S("v")); }},
        {"header among lines",
         [](const QString &p) { return AddModifSection_FichierTXT(p, u"t", {S("[u]")}, IniWriteMode::Merge); }},
        {"line break among lines",
         [](const QString &p) { return AddModifSection_FichierTXT(p, u"s", {S("k=1\r\n[x]")}, IniWriteMode::Merge); }},
    };
    for (auto &c : cases) {
        // A new FakeServices in each pass, so the count of boxes starts from zero every time.
        FakeServices services;
        const QString f = iniWith(original);
        EXPECT_FALSE(c.op(f)) << c.name;
        EXPECT_EQ(readFile(f), original) << c.name;
        ASSERT_EQ(services.prompter.boxes.size(), 1u) << c.name;
        EXPECT_TRUE(services.prompter.last().text.startsWith(QStringLiteral("Erreur n°5: "))) << c.name;
    }

    // Blank section or key: nothing happens, silently.
    FakeServices services;
    const QString f = iniWith(original);
    // A blank section or key is refused with no box, unlike the refusals in the table above.
    EXPECT_FALSE(SetValeurDansSectionFI(f, u"  ", u"k", S("v")));
    EXPECT_FALSE(SetValeurDansSectionFI(f, u"s", u" ", S("v")));
    EXPECT_EQ(readFile(f), original);
    EXPECT_TRUE(services.prompter.boxes.empty());
}

TEST(IniFile, ReadErrorsShowTheBoxAndBlockWrites)
{
    // More lines than the format counts: the box, the lines read so far, and no write that would cut the file.
    FakeServices services;
    // Two lines plus 32800 key lines, more than the 32767 lines the reader keeps.
    QByteArray big = "[s]\r\nk=1\r\n";
    for (int i = 0; i < 32800; ++i)
        big += "x=" + QByteArray::number(i) + "\r\n";
    const QString f = iniWith(big);
    int error = 0;
    EXPECT_EQ(FichierINI_Tab(f, &error).size(), 32767);
    EXPECT_EQ(error, 6);
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    EXPECT_EQ(services.prompter.last().title, S("Auralith 2012 : ERREUR PROGRAMME"));
    EXPECT_EQ(services.prompter.last().icon(), Box::Critical);
    EXPECT_EQ(services.prompter.last().text, S("Erreur n°6: Dépassement de capacité\n\nProcédure : FichierINI_Tab\nFichier : ") + f);
    // Both writers refuse, since writing back only the 32767 lines read would cut the file; the
    // bytes stay the same.
    EXPECT_FALSE(SetValeurDansSectionFI(f, u"s", u"k", S("2")));
    EXPECT_FALSE(AddModifSection_FichierTXT(f, u"t", {S("a=1")}, IniWriteMode::Merge));
    EXPECT_EQ(readFile(f), big);

    // A path that cannot be read as a file.
    const QString dir = freshDir();
    // A directory cannot be read as a file: no lines and a non-zero error code.
    EXPECT_TRUE(FichierINI_Tab(dir, &error).isEmpty());
    EXPECT_NE(error, 0);
    EXPECT_FALSE(SetValeurDansSectionFI(dir, u"s", u"k", S("2")));
    // The refused write must not have replaced the directory with a file.
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST(IniFile, FailedWriteKeepsTheOldFileAndIsReported)
{
    FakeServices services;
    const QByteArray original = "[s]\r\nk=1\r\n";
    const QString f = iniWith(original);
    // A hook that returns true makes every atomic write fail.
    setAtomicWriteFailureHook([](const QString &) { return true; });
    EXPECT_FALSE(SetValeurDansSectionFI(f, u"s", u"k", S("2")));
    // Reset before the asserts, so a failing assert cannot leave writes broken for the tests that
    // follow.
    setAtomicWriteFailureHook(nullptr);
    EXPECT_EQ(readFile(f), original);
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    // The box names AddModifSection_FichierTXT, the routine through which SetValeurDansSectionFI
    // writes.
    EXPECT_TRUE(services.prompter.last().text.contains(S("Procédure : AddModifSection_FichierTXT")));
    EXPECT_TRUE(services.prompter.last().text.contains(S("Fichier '") + f + S("'")));
}

TEST(IniFile, OptionsReset)
{
    IniOptions_Reset();
    EXPECT_EQ(iniOptions().separator, QStringLiteral("="));
    EXPECT_TRUE(iniOptions().trimKeys);
    EXPECT_TRUE(iniOptions().trimValues);
}

// Lists in one value, as Qt's settings files hold them (the tool-bar layout): Qt's own INI writer and
// reader are the independent side, both ways.
TEST(IniFile, ListValuesReadAndWrittenAsQtSettingsDo)
{
    // The lists cover commas, quotes, backslashes, semicolons, blanks at either end, a leading
    // "@", line breaks, tabs, non-breaking spaces, an empty item, a single item and an empty list.
    const QList<QStringList> lists{
        {"Play", "SEP1", "ProgramExternal|", "SauveEcran.Precedent", "VolNorm"},
        {"a, b", "q\"x", S("é"), "semi;colon", "back\\slash", " lead", "trail ", "@at", "x"},
        {"line\nbreak", "tab\tx", S("\u00A0nbsp"), "", "x"},
        {"Play"},
        {},
    };
    const QString dir = freshDir();
    for (const QStringList &list : lists) {
        // Failures are labelled with the items joined by "|".
        SCOPED_TRACE(list.join(u'|').toStdString());
        const QString byQt = dir + "/qt.ini";
        // Removed so QSettings starts from an empty file and not from the previous list.
        QFile::remove(byQt);
        {
            // Scoped so QSettings is destroyed, and its file written, before readTextLines reads
            // it.
            QSettings s(byQt, QSettings::IniFormat);
            s.setValue("Mnu/Auralith", list);
        }
        QStringList lines, section;
        ASSERT_TRUE(readTextLines(byQt, lines));
        // A positive count means the section was found and kept at least its one key line.
        ASSERT_GT(GetSectionTab(lines, u"Mnu", section), 0);
        EXPECT_EQ(iniListValue(GetValeurDansSectionTab(u"Auralith", section, QString())), list);

        const QString byUs = dir + "/ours.ini";
        // The reverse direction: the file is written by this code and read back by QSettings.
        ASSERT_TRUE(writeTextLinesAtomic(byUs, {"[Mnu]", "Auralith=" + iniListText(list)}));
        QSettings s(byUs, QSettings::IniFormat);
        EXPECT_EQ(s.value("Mnu/Auralith").toStringList(), list);
    }
    // Written by hand: blanks around items, a comment after the value, text after a closing quote.
    EXPECT_EQ(iniListValue(u" Play ,  \"a, b\"junk , SEP1 ; Stop"), (QStringList{"Play", "a, b", "SEP1"}));
    EXPECT_EQ(iniListValue(u""), QStringList());
    // "@@" stands for a leading "@", and quoting "@y" also keeps its "@" as text.
    EXPECT_EQ(iniListValue(u"@@x, \"@y\""), (QStringList{"@x", "@y"}));
}
