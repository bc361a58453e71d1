// Names and tags that hold terminal controls, run through every subcommand that prints them: the text
// outputs hold no control byte but the tabs and line ends of their own layout, one line still per file,
// the controls shown as escapes; the JSON output keeps the values exactly.
#include "support/clirun.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace au;

namespace {

const struct Hostile {
    const char *name;
    const char *value;   // UTF-8, put in the file name and in the tag
    const char *visible; // how a text output shows it, written by hand
} kValues[] = {
    {"ESC OSC BEL", "\x1b]0;titre\x07", "\\x1b]0;titre\\x07"},
    {"CSI", "\x1b[2J\x1b[31mrouge", "\\x1b[2J\\x1b[31mrouge"},
    {"BEL", "\x07sonne", "\\x07sonne"},
    {"CR", "a\rb", "a\\x0db"},
    {"LF", "a\nFaux : b", "a\\x0aFaux : b"},
    {"CR LF", "a\r\nb", "a\\x0d\\x0ab"},
    {"tab", "a\tb", "a\\x09b"},
    {"C1 CSI", "\xC2\x9B" "2J", "\\x9b2J"},
    {"RLO", "\xE2\x80\xAE" "3pm.exe", "\\u202e3pm.exe"},
    {"DEL", "x\x7fy", "x\\x7fy"},
};
// Used to walk kValues and paths side by side: SetUpTestSuite appends one path per entry, in
// kValues order.
constexpr int kCount = int(std::size(kValues));

// Any control byte (C0 but tab and LF, DEL) or C1 / bidi control character in a text output.
QString firstControl(const QByteArray &out)
{
    // The output is decoded as UTF-8 and checked one UTF-16 unit at a time, so an escaped sequence
    // such as "\x1b", printed as plain ASCII, passes.
    for (const QChar c : QString::fromUtf8(out)) {
        const char16_t u = c.unicode();
        // C0 below 0x20 except tab and LF (CR counts as a control), DEL with the C1 range
        // 0x7F–0x9F, bidi embeddings and overrides, bidi isolates, LRM, RLM and the Arabic letter
        // mark.
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C)
            return QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    // An empty result means no control was found; the tests compare with QString() so that the
    // failure message shows the offending code point.
    return QString();
}

// Builds an ID3v2 text-frame body: encoding byte 0x01 (UTF-16 with a byte-order mark), the mark FF
// FE, then the string's UTF-16 units. size() counts units, so the byte length is twice that, with
// no terminator.
QByteArray utf16Text(const QString &s)
{
    QByteArray b("\x01\xFF\xFE", 3);
    b.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    return b;
}

class CliEscapes : public ::testing::Test {
protected:
    // Runs once for the whole suite. When plainMp3Bytes is empty the fixtures are not built, paths
    // stays null and SetUp skips every test.
    static void SetUpTestSuite()
    {
        if (test::plainMp3Bytes().isEmpty())
            return;
        dir = new QString(test::freshDir(QStringLiteral("hostile")) + u'/');
        home = new QString(test::freshDir(QStringLiteral("home")));
        paths = new QStringList;
        for (const Hostile &h : kValues) {
            const QString v = QString::fromUtf8(h.value);
            // The same hostile value goes into title, artist and album behind distinct prefixes,
            // so a check can tell which field a printed line comes from.
            const QByteArray frames = test::id3Frame("TIT2", utf16Text(QStringLiteral("Tit") + v))
                                      + test::id3Frame("TPE1", utf16Text(QStringLiteral("Art") + v))
                                      + test::id3Frame("TALB", utf16Text(QStringLiteral("Alb") + v));
            // The value also fills all three parts of an "artist - album - title" name, so the
            // file name carries the same controls as the tags.
            const QString path = *dir + QStringLiteral("Art%1 - Alb%1 - Tit%1.mp3").arg(v);
            // A version 3 tag placed before the audio bytes.
            test::writeFile(path, test::id3Tag(3, frames) + test::plainMp3Bytes());
            *paths << path;
        }
    }
    void SetUp() override
    {
        if (!paths)
            GTEST_SKIP() << "lame and sox are needed";
    }
    // Each run uses the suite's own home directory.
    static test::CliRun run(const QStringList &args) { return test::runCliAs(args, *home); }

    static inline QString *dir = nullptr, *home = nullptr;
    static inline QStringList *paths = nullptr;
};

} // namespace

// For each value: the text form must hold no raw control and must show the escapes, and the JSON
// form must hold the raw value.
TEST_F(CliEscapes, TagsShowsEachControlVisiblyAndJsonKeepsIt)
{
    for (int i = 0; i < kCount; ++i) {
        const Hostile &h = kValues[i];
        const test::CliRun text = run({QStringLiteral("tags"), (*paths)[i]});
        ASSERT_EQ(text.status, 0) << h.name << text.errText().toStdString();
        EXPECT_EQ(firstControl(text.out), QString()) << h.name;
        const QString visible = QString::fromUtf8(h.visible);
        // An embedded LF is printed as \x0a, so the title is still found as one whole line after
        // splitting on line ends.
        const QStringList lines = text.outText().split(u'\n');
        EXPECT_TRUE(lines.contains(QStringLiteral("  Titre : Tit") + visible)) << h.name << "\n" << text.outText().toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("  Artiste : Art") + visible)) << h.name;
        // The directory part is printed unchanged; only the file name carries escapes, in all
        // three places.
        EXPECT_TRUE(lines.contains(QStringLiteral("Fichier : ") + *dir
                                   + QStringLiteral("Art%1 - Alb%1 - Tit%1.mp3").arg(visible)))
            << h.name;

        const test::CliRun json = run({QStringLiteral("tags"), QStringLiteral("--json"), (*paths)[i]});
        ASSERT_EQ(json.status, 0) << h.name;
        const QJsonObject o = QJsonDocument::fromJson(json.out).object();
        // JSON keeps the path and title byte for byte, controls included.
        EXPECT_EQ(o[u"path"].toString(), (*paths)[i]) << h.name;
        EXPECT_EQ(o[u"id3v2"][u"title"].toString(), QStringLiteral("Tit") + QString::fromUtf8(h.value)) << h.name;
    }
}

TEST_F(CliEscapes, ListingsKeepOneLinePerFile)
{
    // The listings leave out names that hold a line end (a playlist, made of lines, could not hold them).
    QStringList listed;
    // Three of the ten names (CR, LF, CR LF) hold a line end, which leaves seven names to expect.
    for (const QString &p : std::as_const(*paths))
        if (!p.contains(u'\r') && !p.contains(u'\n'))
            listed << p;
    // The playlist uses CRLF line ends, with one at the very end, so each of the seven names is
    // one entry.
    const QString playlist = test::writeFile(*dir + QStringLiteral("liste.m3u"), listed.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    const struct {
        const char *name;
        QStringList args;
        int lines;
        const char *prefix; // of the line that shows the first value (ESC OSC BEL)
    } cases[] = {
        {"list", {"list", "--mode", "2", *dir}, int(listed.size()), "Tit\\x1b]0;titre\\x07\tArt\\x1b]0;titre\\x07\t"},
        {"find", {"find", "--titre", "Tit", *dir}, int(listed.size()), ""},
        {"browse", {"browse", "--by", "artiste", "--mode", "2", *dir}, int(listed.size()), "Art\\x1b]0;titre\\x07"},
        {"playlist", {"playlist", playlist}, int(listed.size()), ""},
    };
    // Every subcommand must print exactly seven lines with no raw control on either stream.
    for (const auto &c : cases) {
        const test::CliRun r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.name << r.errText().toStdString();
        EXPECT_EQ(firstControl(r.out), QString()) << c.name;
        EXPECT_EQ(firstControl(r.err), QString()) << c.name;
        // SkipEmptyParts keeps the final line end from counting as an extra line.
        const QStringList lines = r.outText().split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), c.lines) << c.name << "\n" << r.outText().toStdString();
        // An empty prefix skips the check. The list prefix shows real tabs between columns, while
        // tabs inside a value appear escaped.
        if (*c.prefix) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const QString &l) { return l.startsWith(QString::fromUtf8(c.prefix)); }))
                << c.name << "\n" << r.outText().toStdString();
        }
    }
    // A path of the find and playlist outputs shows its controls as the tags output does.
    const QString shown = *dir + QStringLiteral("Art%1 - Alb%1 - Tit%1.mp3").arg(QString::fromUtf8(kValues[8].visible));
    EXPECT_TRUE(run({QStringLiteral("find"), QStringLiteral("--titre"), QStringLiteral("Tit"), *dir})
                    .outText().split(u'\n').contains(shown));
    EXPECT_TRUE(run({QStringLiteral("playlist"), playlist}).outText().split(u'\n').contains(shown));
}

TEST_F(CliEscapes, ErrorLinesShowTheControlsOfWhatTheyName)
{
    // The name embeds an OSC sequence, then CRLF, then a line made to look like a program message.
    // If printed raw, it would appear on stderr as a separate line starting with "auralith-cli :
    // ".
    const QString missing = *dir + QStringLiteral("absent\x1b]0;titre\x07\r\nauralith-cli : faux.mp3");
    for (const QStringList &args : {QStringList{QStringLiteral("tags"), missing}, QStringList{QStringLiteral("playlist"), missing},
                                    QStringList{QStringLiteral("list"), missing},
                                    QStringList{QStringLiteral("find"), QStringLiteral("--titre"), QStringLiteral("x"), missing},
                                    QStringList{QStringLiteral("tags"), QStringLiteral("--\x1b[2J")}}) {
        const test::CliRun r = run(args);
        EXPECT_NE(r.status, 0) << args.join(u' ').toStdString();
        EXPECT_EQ(firstControl(r.err), QString()) << args.first().toStdString();
        EXPECT_FALSE(r.errText().contains(QStringLiteral("\nauralith-cli : faux"))) << r.errText().toStdString();
    }
    const test::CliRun r = run({QStringLiteral("tags"), missing});
    // The whole name is shown on one error line, with CR and LF as \x0d\x0a.
    EXPECT_TRUE(r.errText().contains(QStringLiteral("absent\\x1b]0;titre\\x07\\x0d\\x0aauralith-cli : faux.mp3")))
        << r.errText().toStdString();
}
