// The replacement list shown over lyrics: the one-pass replacement (an entry whose replacement holds its
// own search text ends), the 29 built-in entries on accented text, the list's members as the common
// settings file calls them, and what the ID3v2 page shows.
#include "base/cp1252.h"
#include "config/commonsettings.h"
#include "fileops/lyrics.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

QStringList defaults()
{
    CfgReplaceTxtV1_CLS list;
    list.DefaultItems();
    return list.items();
}

} // namespace

// Each case goes through replaceText with "|" as the separator, in list order, one pass per entry.
// For example, with "a|1" then "ab|2" on "ab", the first entry gives "1b", so the longer search
// never finds "ab".
TEST(LyricsReplace, Table)
{
    struct Case {
        const char *what;
        QStringList entries;
        QString text;
        bool capitalise;
        QString expected;
    };
    // The replacement "ba" holds the search "a". A single pass turns "aXa" into "baXba" instead of
    // replacing again inside its own output.
    const QStringList ab{QStringLiteral("a|ba")};
    const Case cases[] = {
        {"an entry whose result holds its search text ends", ab, QStringLiteral("aXa"), false, QStringLiteral("baXba")},
        {"every a of a run is replaced once", ab, QStringLiteral("aaa"), false, QStringLiteral("bababa")},
        {"empty list: the text as it is", {}, QStringLiteral("Été"), false, QStringLiteral("Été")},
        {"empty text", ab, QString(), false, QString()},
        {"a comma and its space become one space", defaults(), QStringLiteral("Été, à Noël"), false,
         QStringLiteral("Ete a Noel")},
        {"a lone comma becomes a space", defaults(), QStringLiteral("a,b"), false, QStringLiteral("a b")},
        {"the ligature", defaults(), QStringLiteral("Cœur"), false, QStringLiteral("Coeur")},
        {"the spaced dash", defaults(), QStringLiteral("A_-_B"), false, QStringLiteral("A - B")},
        {"double quotes, capitals", defaults(), QStringLiteral("\"ÇA ÔTÉ\" Ù"), false, QStringLiteral("'CA OTE' U")},
        {"case counts", {QStringLiteral("é|e")}, QStringLiteral("É"), false, QStringLiteral("É")},
        {"no separator: the whole entry is removed", {QStringLiteral("xy")}, QStringLiteral("axyb"), false,
         QStringLiteral("ab")},
        {"a removal looks at the next character too", {QStringLiteral("x|")}, QStringLiteral("xxa"), false,
         QStringLiteral("a")},
        {"separator first: the whole entry is the search", {QStringLiteral("|a")}, QStringLiteral("b|ab"), false,
         QStringLiteral("bb")},
        {"a longer search later in the list", {QStringLiteral("a|1"), QStringLiteral("ab|2")}, QStringLiteral("ab"),
         false, QStringLiteral("1b")},
        {"the next entry acts on what the previous one put", {QStringLiteral("a|b"), QStringLiteral("b|c")},
         QStringLiteral("ab"), false, QStringLiteral("cc")},
        {"capitalise", {}, QStringLiteral("HELLO world"), true, QStringLiteral("Hello world")},
        {"capitalise leaves an accented first letter small", {}, QStringLiteral("élan"), true, QStringLiteral("élan")},
        {"capitalise after replacement", defaults(), QStringLiteral("ÉTÉ"), true, QStringLiteral("Ete")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(replaceText(c.text, c.entries, QStringLiteral("|"), c.capitalise), c.expected) << c.what;
}

TEST(LyricsReplace, WindowsByteOfTheLigatureMatchesTheLastDefaultEntry)
{
    // A tag written by an older tagger in the single-byte code page: "C\x9Cur".
    const QString decoded = decodeCp1252(QByteArray("C\x9C" "ur"));
    EXPECT_EQ(replaceText(decoded, defaults(), QStringLiteral("|"), false), QStringLiteral("Coeur"));
    // The built-in list has 29 entries, and the ligature entry is last. A ligature decoded from
    // the single-byte code page must therefore still match at the end of the list.
    EXPECT_EQ(defaults().size(), 29);
    EXPECT_EQ(defaults().constLast(), QStringLiteral("œ|oe"));
}

// AddItem skips an exact duplicate, but "É|e" differs by case and is kept. Item counts from 1, so
// Item(0) and Item(3) are out of range and give an empty string.
TEST(LyricsReplace, ListMembers)
{
    CfgReplaceTxtV1_CLS list;
    list.AddItem(QStringLiteral("é|e"));
    list.AddItem(QStringLiteral("é|e"));
    list.AddItem(QStringLiteral("É|e"));
    EXPECT_EQ(list.items(), (QStringList{QStringLiteral("é|e"), QStringLiteral("É|e")}));
    EXPECT_EQ(list.Item(2), QStringLiteral("É|e"));
    EXPECT_EQ(list.Item(0), QString());
    EXPECT_EQ(list.Item(3), QString());
    list.RemoveItem(QStringLiteral("é|e"));
    EXPECT_EQ(list.Count(), 1);
    // The separator is stored trimmed, so " # " reads back as "#".
    list.setDelimited(QStringLiteral(" # "));
    EXPECT_EQ(list.Delimited(), QStringLiteral("#"));
    // CallType matches member names whatever their case, as "additem" and "CLEARITEMS" show.
    for (const char16_t *m : {u"additem", u"RemoveItem", u"CLEARITEMS", u"DefaultItems"})
        EXPECT_EQ(list.CallType(QStringView(m)), CfgCallMethod) << QString::fromUtf16(m).toStdString();
    EXPECT_EQ(list.CallType(u"Delimited"), CfgCallProperty);
    EXPECT_EQ(list.CallType(u"Count"), CfgCallProperty);
}

TEST(LyricsReplace, CommonSettingsFileFillsTheProgramListAndTheDisplayUsesItsSeparator)
{
    FakeServices fakes;
    // The kind is registered before the file is read, and the shared list is emptied. With no
    // entries, the display is the text followed by "<FIN>".
    registerLyricsReplacementKind();
    lyricsReplacements().ClearItems();
    EXPECT_EQ(lyricsDisplay(QStringLiteral("Été"), QStringLiteral("fre")).text, QStringLiteral("Été<FIN>"));

    const QString cmu = freshDir(QStringLiteral("cmu")) + QStringLiteral("/Auralith.cmu");
    // The file's separator is " # ". The second "a#ba" is dropped as a duplicate, and "x|y" has no
    // "#", so it is an entry that removes "x|y" whole.
    writeFile(cmu, "[Tag_Parole_ReplaceText]\r\nObjectDefault=\"CfgTag_Parole_ReplaceTextV1\"\r\n"
                   "Delimited=\" # \"\r\n{Items}\r\n   AddItem=\"é#e\"\r\n   AddItem=\"a#ba\"\r\n"
                   "   AddItem=\"a#ba\"\r\n   AddItem=\"x|y\"\r\n");
    readCommonSettingsFile(cmu);
    EXPECT_EQ(lyricsReplacements().items(),
              (QStringList{QStringLiteral("é#e"), QStringLiteral("a#ba"), QStringLiteral("x|y")}));
    // Traced: "é#e" changes only the small é, giving "Étea x|y". Then "a#ba" gives "Éteba x|y",
    // and the removal leaves "Éteba ", to which "<FIN>" is added. The language code becomes the
    // tool tip.
    const LyricsDisplay shown = lyricsDisplay(QStringLiteral("Étéa x|y"), QStringLiteral("fre"));
    EXPECT_EQ(shown.text, QStringLiteral("Éteba <FIN>"));
    EXPECT_EQ(shown.toolTip, QStringLiteral("fre"));
    // Blank once replaced: nothing shown, no tool tip.
    EXPECT_EQ(lyricsDisplay(QStringLiteral("x|y"), QStringLiteral("fre")).text, QString());
    EXPECT_EQ(lyricsDisplay(QStringLiteral("x|y"), QStringLiteral("fre")).toolTip, QString());
    // The list is shared with later tests, so it is emptied and its separator set back to "|".
    lyricsReplacements().ClearItems();
    lyricsReplacements().setDelimited(QStringLiteral("|"));
}
