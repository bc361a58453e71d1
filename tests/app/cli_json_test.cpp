// auralith-cli --json and --null, run as a program over names that break line-based output (tab, quote,
// backslash, leading '-', a byte that is not UTF-8, a line end) and a tag value holding a control
// character. Each JSON document is read by Python's own parser, strictly as UTF-8; the values expected
// are written here by hand.
#include "support/clirun.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace au;

namespace {

// The names of the fixture directory, as bytes on disk.
const QByteArray kDash = "-d\xC3\xA9" "but - Album - Titre.mp3";
const QByteArray kTab = "Tab\tArtiste - Album - Titre \"cit\xC3\xA9\" \\ fin.mp3";
const QByteArray kLatin1 = "Zo\xE9 - Album - Titre.mp3";
const QByteArray kQueen = "Queen - Jazz - Bicycle Race.mp3";
const QByteArray kQueenLive = "queen - Live - bicycle race.mp3";
const QByteArray kZazRecto = "Zaz - Recto - Un.mp3";
const QByteArray kZazVerso = "Zaz - Verso - Un.mp3";
const QByteArray kTagged = "Tagu\xC3\xA9.mp3";
const QByteArray kNewline = "Ligne\nDeux.mp3";

void writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

// The fixture directory, its path ending with '/'.
QString musicDir()
{
    static QString dir;
    if (dir.isEmpty()) {
        dir = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
        const QByteArray d = QFile::encodeName(dir);
        for (const QByteArray &name : {kDash, kTab, kLatin1, kQueen, kQueenLive, kZazRecto, kZazVerso, kNewline})
            writeRaw(d + name, "x");
        // Artist with a control character, title with a tab (ISO-8859-1 text frames).
        writeRaw(d + kTagged, test::id3Tag(3, test::id3Frame("TPE1", QByteArray("\0Ar\x01tiste", 10))
                                                  + test::id3Frame("TIT2", QByteArray("\0Ti\ttre", 7))
                                                  + test::id3Frame("TALB", QByteArray("\0Disque", 7)),
                                              64));
        test::writeFile(dir + QStringLiteral("liste.m3u"), QFile::encodeName(dir) + kTab + "\n" + d + "absent.mp3\n");
    }
    return dir;
}

test::CliRun run(const QStringList &args)
{
    static const QString home = test::freshDir(QStringLiteral("home"));
    return test::runCliAs(args, home);
}

// Python reads the document from its standard input, strictly as UTF-8 and as exactly one JSON value,
// then compares `got` (an expression over the document `d`, the directory `D` and `b64`, base64 decoding)
// with `expected`. The output is what Python got, for the failure message.
bool pythonAgrees(const QByteArray &document, const char *got, const char *expected, QByteArray *out)
{
    static const QString script = QStringLiteral(
        "import base64, json, sys\n"
        "d = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
        "D = sys.argv[1]\n"
        "b64 = base64.b64decode\n"
        "got = eval(sys.argv[2])\n"
        "print(repr(got))\n"
        "sys.exit(0 if got == eval(sys.argv[3]) else 1)\n");
    return test::runTool(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"), script, musicDir(), QString::fromUtf8(got), QString::fromUtf8(expected)},
                         out, document);
}

} // namespace

TEST(CliJson, EachSubcommandWritesOneValidDocumentWithValuesExactly)
{
    const QString m = musicDir();
    const struct {
        QStringList args;
        int status;
        const char *got, *expected;
    } cases[] = {
        // The file-name display mode: artist - album - title. A name with a line end is not listed; the one
        // that is not UTF-8 is listed with U+FFFD for its byte and its true bytes in base64.
        {{"list", "--json", "--mode", "0", m}, 0,
         "(d['directory'], d['truncated'], [(l['path'], l['artist'], l['album'], l['title']) for l in d['lines']"
         " if 'Album' in l['album']], [b64(l['pathBase64']) for l in d['lines'] if 'pathBase64' in l])",
         "(D[:-1], False, [(D + '-début - Album - Titre.mp3', '-début', 'Album', 'Titre'),"
         " (D + 'Tab\\tArtiste - Album - Titre \"cité\" \\\\ fin.mp3', 'Tab\\tArtiste', 'Album', 'Titre \"cité\" \\\\ fin'),"
         " (D + 'Zo\\ufffd - Album - Titre.mp3', 'Zo\\ufffd', 'Album', 'Titre')],"
         " [D.encode() + b'Zo\\xe9 - Album - Titre.mp3'])"},
        // Tag values exactly, controls included.
        {{"list", "--json", "--mode", "2", m}, 0,
         "[(l['artist'], l['title'], l['album']) for l in d['lines'] if l['path'] == D + 'Tagué.mp3']",
         "[('Ar\\x01tiste', 'Ti\\ttre', 'Disque')]"},
        {{"browse", "--json", "--mode", "0", "--by", "artiste", m}, 0,
         "(d['by'], [(v['name'], v['count']) for v in d['values'] if v['name'].lower() in ('queen', 'zaz', 'tab\\tartiste')])",
         "('artiste', [('Queen', 2), ('Tab\\tArtiste', 1), ('Zaz', 2)])"},
        {{"find", "--json", "--titre", "Titre", m}, 0, "sorted(f['path'] for f in d['files'])",
         "sorted([D + '-début - Album - Titre.mp3', D + 'Tab\\tArtiste - Album - Titre \"cité\" \\\\ fin.mp3',"
         " D + 'Zo\\ufffd - Album - Titre.mp3'])"},
        // Finding nothing still gives the document, empty, with the status of the text form.
        {{"find", "--json", "--titre", "absent", m}, 1, "d", "{'files': []}"},
        {{"similar", "--json", "--", m}, 0, "[(g['title'], g['artist'], [f['path'] for f in g['files']]) for g in d['groups']]",
         "[('Bicycle Race', 'Queen', [D + 'Queen - Jazz - Bicycle Race.mp3', D + 'queen - Live - bicycle race.mp3']),"
         " ('Un', 'Zaz', [D + 'Zaz - Recto - Un.mp3', D + 'Zaz - Verso - Un.mp3'])]"},
        {{"playlist", "--json", m + "liste.m3u"}, 0,
         "[(p['path'], [(e['path'], e['exists']) for e in p['entries']]) for p in d['playlists']]",
         "[(D + 'liste.m3u', [(D + 'Tab\\tArtiste - Album - Titre \"cité\" \\\\ fin.mp3', True), (D + 'absent.mp3', False)])]"},
        {{"tags", "--json", m + "Ligne\nDeux.mp3", m + "Tagué.mp3"}, 0,
         "[(t['path'], t['id3v2'] and t['id3v2']['artist']) for t in d]",
         "[(D + 'Ligne\\nDeux.mp3', None), (D + 'Tagué.mp3', 'Ar\\x01tiste')]"},
    };
    for (const auto &c : cases) {
        const test::CliRun r = run(c.args);
        const std::string name = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.status, c.status) << name << "\n" << r.err.constData();
        QByteArray got;
        EXPECT_TRUE(pythonAgrees(r.out, c.got, c.expected, &got)) << name << "\ngot: " << got.constData();
    }
}

TEST(CliJson, NullListsGiveTheTrueNamesAndNothingElse)
{
    const QString m = musicDir();
    const QByteArray d = QFile::encodeName(m);
    const struct {
        QStringList args;
        QList<QByteArray> names; // in order
    } cases[] = {
        {{"find", "--titre", "Titre", "--null", m}, {kDash, kTab, kLatin1}},
        {{"similar", "--null", m}, {kQueen, kQueenLive, kZazRecto, kZazVerso}},
        {{"playlist", "--null", "--", m + "liste.m3u"}, {kTab, "absent.mp3"}},
    };
    for (const auto &c : cases) {
        const test::CliRun r = run(c.args);
        const std::string name = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.status, 0) << name << "\n" << r.err.constData();
        QList<QByteArray> expected;
        for (const QByteArray &n : c.names)
            expected << d + n;
        QList<QByteArray> got = r.out.split('\0');
        EXPECT_EQ(got.takeLast(), QByteArray()) << name; // each name ends with a NUL
        EXPECT_EQ(got, expected) << name;
    }

    // list --null: the path of every line, the one that is not UTF-8 included.
    const test::CliRun r = run({QStringLiteral("list"), QStringLiteral("--null"), m});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.out.split('\0').contains(d + kLatin1));
    EXPECT_TRUE(r.out.endsWith('\0'));

    // Both forms at once, or --null where no files are printed, is a usage error with nothing on stdout.
    for (const QStringList &args : {QStringList{"find", "--json", "--null", "--titre", "x", m}, QStringList{"browse", "--null", m},
                                    QStringList{"tags", "--null", m + "Tagué.mp3"}}) {
        const test::CliRun u = run(args);
        EXPECT_EQ(u.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(u.out.isEmpty()) << args.join(u' ').toStdString();
    }
}

TEST(CliJson, AListCutAtTheMaximumIsAWholeDocumentWithStatusOne)
{
    const QString dir = test::freshDir(QStringLiteral("many"));
    for (int i = 0; i < 1001; ++i)
        test::writeFile(dir + QStringLiteral("/A - B - %1.mp3").arg(i, 4, 10, QLatin1Char('0')), {});
    const test::CliRun r = run({QStringLiteral("list"), QStringLiteral("--json"), QStringLiteral("--max"), QStringLiteral("1000"), dir});
    EXPECT_EQ(r.status, 1);
    QByteArray got;
    EXPECT_TRUE(pythonAgrees(r.out, "(d['truncated'], len(d['lines']), d['lines'][-1]['title'])", "(True, 1000, '0999')", &got))
        << got.constData();
}

TEST(CliJson, AStandardOutputThatTakesNothingIsAFailure)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "/dev/full is needed";
    const QString m = musicDir();
    for (const QStringList &args : {QStringList{"list", "--json", m}, QStringList{"find", "--null", "--titre", "Titre", m}}) {
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith-cli"), args);
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 1) << args.join(u' ').toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("écriture impossible sur la sortie standard : "))) << err.toStdString();
    }
}
