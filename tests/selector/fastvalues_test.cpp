// The selector's own reader of artist, album, genre and year (Id3v2ValueReader) against the media list's
// ID3v2 reader: the same characters for tags written by mutagen and for hand-made layouts that writers get
// wrong or that only some writers use, each with its values written by hand; a scan of a directory that
// counts the same values through either reader; a read that fails half-way, reported as a list reports it.
#include "base/cp1252.h"
#include "library/medialine.h"
#include "selector/collectionscan.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"
#include "tags/fastscan.h"
#include "tags/id3v2.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Builds a QString from a UTF-8 literal, so accented and CJK test values in this file keep their
// characters.
QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// Text frame data in each encoding.
QByteArray latin(const QString &s) { return QByteArray(1, '\0') + encodeCp1252(s); }
// Frame data with encoding byte 3 followed by the UTF-8 bytes of the text, with no terminator.
QByteArray utf8(const QString &s) { return QByteArray(1, '\3') + s.toUtf8(); }
// Builds UTF-16 frame data by hand: the encoding byte (1 unless another is passed), an optional
// byte-order mark that matches the chosen order, then two bytes per code unit. For "A" (U+0041),
// little-endian gives 41 00 and big-endian gives 00 41.
QByteArray utf16(const QString &s, bool bom, bool bigEndian, char enc = '\1')
{
    QByteArray b(1, enc);
    if (bom)
        b += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : s) {
        // QString iterates UTF-16 code units, so each unit is split into its high and low byte,
        // and the order flag decides which byte goes first.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        b += bigEndian ? hi : lo;
        b += bigEndian ? lo : hi;
    }
    return b;
}

// Frame helpers with the version fixed to 3 or 4, so each case names its tag version only once.
QByteArray f3(const char *id, const QByteArray &data) { return id3Frame(id, data, 3); }
QByteArray f4(const char *id, const QByteArray &data) { return id3Frame(id, data, 4); }

// The four usual 2.3 frames.
QByteArray tag23(const QString &artist, const QString &album, const QString &year, const QString &genre)
{
    // All four values go through latin, so every value given to tag23 is written as Windows-1252
    // text.
    return id3Tag(3, f3("TPE1", latin(artist)) + f3("TALB", latin(album)) + f3("TYER", latin(year))
                         + f3("TCON", latin(genre)), 64);
}

// Bytes placed after the tag: a fixed four-byte start followed by zeros. Cases that leave it out
// end the file at the tag itself.
QByteArray audio() { return QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\0'); }

// A 128-byte ID3v1 block: 3 + 30 title + 30 artist + 30 album + 4 year + 30 comment + 1 genre.
// Both ID3v2 readers must pass over it, so the "ID3v1 only" case expects all four values empty.
QByteArray id3v1Block()
{
    QByteArray b("TAG");
    b += QByteArray("Titre v1").leftJustified(30, '\0');
    b += QByteArray("Artiste v1").leftJustified(30, '\0');
    b += QByteArray("Album v1").leftJustified(30, '\0');
    b += "1987";
    b += QByteArray(30, '\0');
    b += char(17);
    return b;
}

// A 2.4 frame whose data carries the frame's own unsynchronisation and data length indicator.
QByteArray f4unsync(const char *id, const QByteArray &data)
{
    // The data is prefixed with its own length before unsynchronisation, as a syncsafe number. A
    // reader must undo the unsynchronisation to get back exactly that many bytes.
    return id3Frame(id, syncsafe4(quint32(data.size())) + unsynchronise(data), 4, false, QByteArray("\0\3", 2));
}

// The four values compared in every case. An absent frame leaves its value as an empty QString,
// and {} in a case builds all four empty.
struct Values {
    QString artist, album, genre, year;
};

// Lets gtest print a failing Values as [artist | album | genre | year].
void PrintTo(const Values &v, std::ostream *os)
{
    *os << '[' << v.artist.toStdString() << " | " << v.album.toStdString() << " | " << v.genre.toStdString() << " | "
        << v.year.toStdString() << ']';
}
// Compares the four fields with QString equality, under which a null and an empty string are
// equal. QString() and "" expectations therefore match either result.
bool operator==(const Values &a, const Values &b)
{
    return a.artist == b.artist && a.album == b.album && a.genre == b.genre && a.year == b.year;
}

// Runs the selector's reader with default settings on a file. If the source does not open, read is
// skipped and all four values come back empty. The result of read is not checked here, only the
// values.
Values fastRead(const QString &path)
{
    Id3v2ValueReader reader{Id3v2Settings{}};
    FileTagSource source(path);
    ScanValues v;
    if (source.isOpen())
        reader.read(source, path, v);
    return {v.artist, v.album, v.genre, v.year};
}

// The media list's reader in its ID3v2 mode.
Values listRead(const QString &path)
{
    TagInfo t;
    // The reader's return value is dropped; only the four fields it fills in t are compared.
    defaultListTagReader(path, ModeTagV2, t);
    return {t.artist, t.album, t.genre, t.year};
}

// One hostile layout: name goes to SCOPED_TRACE, bytes is written out as the whole file, and
// expected is what every reader must give.
struct Case {
    const char *name;
    QByteArray bytes; // the whole file
    Values expected;
};

// Byte i is i*7+1 kept to its low 8 bits (1, 8, 15, …), so the picture data changes from byte to
// byte rather than repeating one value.
QByteArray picture(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 1);
    return b;
}

std::vector<Case> hostileCases()
{
    // "Album long " is 11 characters; 18 copies make 198, so left(200) keeps all of them.
    const QString longAlbum = QStringLiteral("Album long ").repeated(18).left(200);
    // A 20-character phrase times 13 is 260, cut to 255. With the UTF-8 encoding byte the frame
    // data is 256 bytes, written plainly as 00 00 01 00. Read as syncsafe, those bytes give 128,
    // so a reader that takes the size as syncsafe would cut the album short.
    const QString plainAlbum = QStringLiteral("Taille non syncsafe ").repeated(13).left(255);
    // Five frames that count toward the six after which reading stops. One case adds a second TIT2
    // as the sixth, so the TPE1 behind it is never read and the artist stays empty.
    const QByteArray six = f3("TIT2", latin(S("Titre"))) + f3("TRCK", latin(S("3"))) + f3("TALB", latin(S("Album")))
        + f3("TYER", latin(S("1999"))) + f3("TCON", latin(S("Rock")));
    // A 2.3 extended header: size 6 as a plain big-endian number that does not count its own four
    // bytes, then the two flag bytes and four padding-size bytes as zeros.
    const QByteArray ext23 = be4(6) + QByteArray(6, '\0');
    // A 2.4 extended header: syncsafe size 6 that counts its own four bytes, then a flag-byte
    // count of 1 and one flag byte of zero.
    const QByteArray ext24 = syncsafe4(6) + QByteArray("\x01\x00", 2);
    // Each frame is unsynchronised on its own, as the 2.4 tag flag asks. "ÿ" is 0xFF in
    // Windows-1252, so these values hold bytes that unsynchronisation must change.
    const QByteArray frames24u = f4("TPE1", unsynchronise(latin(S("Aÿà")))) + f4("TALB", unsynchronise(latin(S("ÿÿ"))));
    // Each case pairs whole-file bytes with what all readers must give. In the cut-short case,
    // left(10 + 16 + 4) keeps the 10-byte tag header, the whole TPE1 frame (10-byte header,
    // encoding byte, five bytes of "Coupé") and four bytes of the TALB header, so only the artist
    // survives.
    return {
        {"2.3, Windows-1252 text, genre in brackets", tag23(S("Les Frères"), S("Été"), S("1999"), S("(13)")) + audio(),
         {S("Les Frères"), S("Été"), S("Pop"), S("1999")}},
        {"2.3 unsynchronised as a whole",
         id3Tag(3, unsynchronise(f3("TPE1", latin(S("Aÿà"))) + f3("TALB", latin(S("ÿ"))) + f3("TYER", latin(S("2001")))),
                0, 0x80)
             + audio(),
         {S("Aÿà"), S("ÿ"), QString(), S("2001")}},
        {"2.4 syncsafe size of 201 bytes",
         id3Tag(4, f4("TPE1", utf8(S("Œuvre"))) + f4("TALB", utf8(longAlbum)) + f4("TCON", utf8(S("17"))), 16) + audio(),
         {S("Œuvre"), longAlbum, S("Rock"), QString()}},
        {"2.4 plain size that reads as another syncsafe one",
         id3Tag(4, id3Frame("TALB", utf8(plainAlbum), 4, true) + f4("TPE1", utf8(S("Après"))), 8) + audio(),
         {S("Après"), plainAlbum, QString(), QString()}},
        {"2.4 frame unsynchronisation and data length indicator",
         id3Tag(4, f4unsync("TPE1", latin(S("Aÿà"))) + f4unsync("TCON", latin(S("(0)")))) + audio(),
         {S("Aÿà"), QString(), S("Blues"), QString()}},
        {"2.4 tag unsynchronisation flag, frame by frame", id3Tag(4, frames24u, 0, 0x80) + audio(),
         {S("Aÿà"), S("ÿÿ"), QString(), QString()}},
        {"2.3 extended header", id3Tag(3, ext23 + f3("TPE1", latin(S("Étendu"))), 4, 0x40) + audio(),
         {S("Étendu"), QString(), QString(), QString()}},
        {"2.4 extended header", id3Tag(4, ext24 + f4("TPE1", utf8(S("Étendu 4"))), 4, 0x40) + audio(),
         {S("Étendu 4"), QString(), QString(), QString()}},
        {"UTF-16 with a byte-order mark, both orders, and without one",
         id3Tag(3, f3("TPE1", utf16(S("Élodie 日本"), true, false)) + f3("TALB", utf16(S("Ordre inverse"), true, true))
                       + f3("TCON", utf16(S("Sans marque"), false, false)) + f3("TYER", utf16(S("2020"), false, true, '\2')))
             + audio(),
         {S("Élodie 日本"), S("Ordre inverse"), S("Sans marque"), S("2020")}},
        {"genre number alone",
         tag23(S("a"), S("b"), S("2000"), S("17")) + audio(), {S("a"), S("b"), S("Rock"), S("2000")}},
        {"genre with a leading zero", tag23(S("a"), S("b"), S("2000"), S("013")), {S("a"), S("b"), S("013"), S("2000")}},
        {"genre past the table", tag23(S("a"), S("b"), S("2000"), S("(148)")), {S("a"), S("b"), S("(148)"), S("2000")}},
        {"negative genre", tag23(S("a"), S("b"), S("2000"), S("-1")), {S("a"), S("b"), S("-1"), S("2000")}},
        {"genre in brackets among blanks", tag23(S("a"), S("b"), S("2000"), S(" (17) ")), {S("a"), S("b"), S("Rock"), S("2000")}},
        {"genre as words", tag23(S("a"), S("b"), S("2000"), S("(17)Rock")), {S("a"), S("b"), S("(17)Rock"), S("2000")}},
        {"2.4 recording time without TYER",
         id3Tag(4, f4("TPE1", utf8(S("X"))) + f4("TDRC", utf8(S("2011-05-03T10:00")))) + audio(),
         {S("X"), QString(), QString(), S("2011")}},
        {"recording time that is no date", id3Tag(4, f4("TDRC", utf8(S("vers 1970")))), {{}, {}, {}, S("vers 1970")}},
        {"empty TYER frame beside a recording time",
         id3Tag(3, f3("TYER", QByteArray()) + f3("TDRC", latin(S("2005")))), {{}, {}, {}, S("2005")}},
        {"TYER and a recording time", id3Tag(3, f3("TDRC", latin(S("2005"))) + f3("TYER", latin(S("1995")))),
         {{}, {}, {}, S("1995")}},
        {"ID3v1 only", audio() + id3v1Block(), {}},
        {"no tag", audio(), {}},
        {"version 2.2", QByteArray("ID3\x02\0\0\0\0\0\x10", 10) + QByteArray("TT2\0\0\x05\0Titr", 11) + audio(), {}},
        {"a second artist frame wins", id3Tag(3, f3("TPE1", latin(S("Un"))) + f3("TPE1", latin(S("Deux")))),
         {S("Deux"), {}, {}, {}}},
        {"nothing read past six principal frames", id3Tag(3, six + f3("TIT2", latin(S("T"))) + f3("TPE1", latin(S("Tard")))),
         {{}, S("Album"), S("Rock"), S("1999")}},
        {"the recording time is not counted among the six",
         id3Tag(3, f3("TIT2", latin(S("T"))) + f3("TRCK", latin(S("1"))) + f3("TALB", latin(S("A")))
                       + f3("TDRC", latin(S("2004"))) + f3("TCON", latin(S("Jazz"))) + f3("TPE1", latin(S("P")))
                       + f3("TYER", latin(S(""))) + f3("TPE1", latin(S("Trop tard")))),
         {S("P"), S("A"), S("Jazz"), S("2004")}},
        {"100 KiB picture in front of the text",
         id3Tag(3, f3("APIC", QByteArray("\0image/png\0\x03\0", 13) + picture(100 * 1024)) + f3("TPE1", latin(S("Loin")))
                       + f3("TALB", latin(S("Plus loin"))),
                2048)
             + audio(),
         {S("Loin"), S("Plus loin"), {}, {}}},
        {"album of 300 KiB", id3Tag(3, f3("TALB", latin(QString(300 * 1024, u'a'))) + f3("TPE1", latin(S("Après")))),
         {S("Après"), QString(300 * 1024, u'a'), {}, {}}},
        {"tag cut short by the end of the file",
         id3Tag(3, f3("TPE1", latin(S("Coupé"))) + f3("TALB", latin(S("Perdu"))), 4000).left(10 + 16 + 4),
         {S("Coupé"), {}, {}, {}}},
        {"bytes between frames",
         id3Tag(3, f3("TPE1", latin(S("Avant"))) + QByteArray("\x01\x02\x03", 3) + f3("TALB", latin(S("Après")))),
         {S("Avant"), S("Après"), {}, {}}},
        {"compressed 2.4 frame taken as stored",
         id3Tag(4, id3Frame("TPE1", latin(S("Brut")), 4, false, QByteArray("\0\x08", 2))), {S("Brut"), {}, {}, {}}},
        {"frame running past the tag",
         id3Tag(3, f3("TPE1", latin(S("Bon"))) + QByteArray("TALB", 4) + be4(5000) + QByteArray(2, '\0') + latin(S("X"))),
         {S("Bon"), {}, {}, {}}},
        {"encoding byte alone, then padding and a frame behind it",
         id3Tag(3, f3("TPE1", QByteArray(1, '\0')) + QByteArray(8, '\0') + f3("TALB", latin(S("Caché")))), {}},
        {"garbage header", QByteArray("ID3\x03\0\0\x80\0\0\0", 10) + audio(), {}},
        {"empty file", QByteArray(), {}},
    };
}

} // namespace

TEST(FastValues, HostileTagsGiveTheListsValues)
{
    // The fakes collect any message box a reader shows; none may appear by the end.
    FakeServices fakes;
    const QString dir = freshDir(QStringLiteral("hostile"));
    int n = 0;
    for (const Case &c : hostileCases()) {
        SCOPED_TRACE(c.name);
        // Files are numbered in case order (f0.mp3, f1.mp3, …), so a failing trace leads straight
        // to its file.
        const QString path = writeFile(dir + QStringLiteral("/f%1.mp3").arg(n++), c.bytes);
        EXPECT_EQ(fastRead(path), c.expected);
        EXPECT_EQ(listRead(path), c.expected);
        // The same bytes in memory, where the reader is handed no file.
        Id3v2ValueReader reader{Id3v2Settings{}};
        MemoryTagSource memory(c.bytes);
        ScanValues v;
        // read's result is left unchecked; cases with no tag are judged only by their empty
        // values.
        reader.read(memory, QString(), v);
        EXPECT_EQ((Values{v.artist, v.album, v.genre, v.year}), c.expected);
    }
    // No case, in any of the three reads, may raise a message box.
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

// Genre numbers are shown as numbers when the settings say so.
TEST(FastValues, GenreNumbersKeptWhenNotToBeRead)
{
    Id3v2Settings s;
    // With numeric reading off, the genre is kept exactly as stored, leading blank and brackets
    // included. With default settings, " (17) " becomes "Rock" in the hostile cases.
    s.tconValueNumericRead = false;
    Id3v2ValueReader reader(s);
    MemoryTagSource source(tag23(S("a"), S("b"), S("1"), S(" (17)")));
    ScanValues v;
    // read still reports success even though the genre number is not turned into a name.
    EXPECT_TRUE(reader.read(source, QString(), v));
    EXPECT_EQ(v.genre, S(" (17)"));
}

namespace {

// Tags as mutagen writes them: version, text encoding, the year as TYER or TDRC, a picture, comments
// and lyrics around the four values.
const char *kMutagenWrite = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER, TDRC, TCON, COMM, USLT, APIC
path, version, enc, genre = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
latin = enc == 0
t = ID3()
t.add(APIC(encoding=enc, mime='image/png', type=3, desc='Couverture', data=bytes(range(256)) * 40))
t.add(COMM(encoding=enc, lang='fre', desc='note', text='Commentaire'))
t.add(TIT2(encoding=enc, text='Titre'))
t.add(TPE1(encoding=enc, text='Les Fr\u00e8res' if latin else 'Les Fr\u00e8res \u0152uvre \u65e5\u672c'))
t.add(TALB(encoding=enc, text='Album n\u00b01'))
t.add(TRCK(encoding=enc, text='3/12'))
t.add((TYER if version == 3 else TDRC)(encoding=enc, text='2011'))
t.add(TCON(encoding=enc, text=genre))
t.add(USLT(encoding=enc, lang='fre', desc='', text='Paroles ' * 50))
t.save(path, v2_version=version)
)PY";

} // namespace

TEST(FastValues, MutagenTagsGiveTheListsValues)
{
    // Both mutagen and an MP3 maker are needed; an empty plainMp3Bytes means no MP3 can be made.
    if (!haveMutagen() || plainMp3Bytes().isEmpty())
        GTEST_SKIP() << "mutagen or lame missing";
    FakeServices fakes;
    const QString dir = freshDir(QStringLiteral("mutagen"));
    struct Genre {
        const char *stored;
        const char *shown;
    };
    // One genre stored as a bracketed number that both readers must show by name, and one plain
    // text genre with a non-ASCII letter that must come back unchanged.
    const Genre genres[] = {{"(17)", "Rock"}, {"Chanson fran\u00e7aise", "Chanson fran\u00e7aise"}};
    for (int version : {3, 4}) {
        for (int enc = 0; enc <= 3; ++enc) {
            if (version == 3 && enc >= 2)
                continue; // 2.3 has no UTF-16BE nor UTF-8 text; mutagen writes them as UTF-16
            for (const Genre &g : genres) {
                SCOPED_TRACE(QStringLiteral("v2.%1 encoding %2 genre %3").arg(version).arg(enc).arg(S(g.stored)).toStdString());
                // The file name ends with the first letter of the shown genre ('R' or 'C'), so the
                // two genres of one version and encoding get separate files, e.g. v4e3R.mp3.
                const QString path = makeMp3(dir + QStringLiteral("/v%1e%2%3.mp3").arg(version).arg(enc).arg(g.shown[0]));
                ASSERT_FALSE(path.isEmpty());
                ASSERT_TRUE(runPython(QString::fromUtf8(kMutagenWrite),
                                      {path, QString::number(version), QString::number(enc), S(g.stored)}));
                // The script writes the longer artist, with characters outside Latin-1, whenever
                // enc is not 0. The expected artist therefore follows enc. The year is TYER in 2.3
                // and TDRC in 2.4, and both give 2011.
                const Values expected{enc == 0 ? S("Les Frères") : S("Les Frères Œuvre 日本"), S("Album n°1"),
                                      S(g.shown), S("2011")};
                EXPECT_EQ(fastRead(path), expected);
                EXPECT_EQ(listRead(path), expected);
            }
        }
    }
}

namespace {

// The bytes of a memory buffer, with every read from `failFrom` on failing as a bad disk does.
class FailingSource : public TagSource {
public:
    // Keeps its own copy of the bytes and the offset from which reads fail.
    FailingSource(QByteArray bytes, qint64 failFrom) : m_bytes(std::move(bytes)), m_failFrom(failFrom) {}
    qint64 size() const override { return m_bytes.size(); }
    qint64 readAt(qint64 offset, char *dst, qint64 n) override
    {
        // A read fails once its end passes m_failFrom. With 8000, ten bytes at offset 7990 still
        // succeed (7990 + 10 = 8000), while ten bytes at 7991 fail.
        if (offset + n > m_failFrom) {
            // Error number 57, which the box is expected to show as "Erreur n°57".
            err_ = 57;
            return -1;
        }
        // Reads that end in time go through a temporary MemoryTagSource over the same bytes.
        return MemoryTagSource(m_bytes).readAt(offset, dst, n);
    }

private:
    QByteArray m_bytes;
    qint64 m_failFrom;
};

} // namespace

// A read that fails is not taken for the end of the tag: the list's reader reads the same source again,
// and the failure is said in the same box, with the values read before it.
TEST(FastValues, FailedReadReportedAsTheListReportsIt)
{
    // The TPE1 frame fills bytes 10 to 26. The APIC frame is 10 + 13 + 9000 = 9023 bytes and ends
    // at 9049. TALB therefore lies wholly past the failing offset 8000, while the artist lies well
    // before it.
    const QByteArray bytes = id3Tag(3, f3("TPE1", latin(S("Avant"))) + f3("APIC", QByteArray("\0image/png\0\x03\0", 13) + picture(9000))
                                           + f3("TALB", latin(S("Illisible"))))
        + audio();
    struct Run {
        Values values;
        std::vector<BoxRecord> boxes;
    };
    // Each run gets fresh fakes, so each collects only its own boxes over the same bytes and
    // failing offset.
    auto run = [&](bool fast) {
        FakeServices fakes;
        FailingSource source(bytes, 8000);
        Run r;
        if (fast) {
            Id3v2ValueReader reader{Id3v2Settings{}};
            ScanValues v;
            // read still returns true after the failed read; the values read before it are kept.
            EXPECT_TRUE(reader.read(source, QStringLiteral("/musique/f.mp3"), v));
            r.values = {v.artist, v.album, v.genre, v.year};
        } else {
            // The list's full reader with default settings and speed reading on, loaded from the
            // same failing source and path.
            ID3v2_CLS t;
            t.setSettings({});
            t.setSpeedRead(true);
            t.load(source, QStringLiteral("/musique/f.mp3"));
            // Artiste, Album, Genre and Annee fill the four values in the same order as Values.
            r.values = {t.Artiste(), t.Album(), t.Genre(), t.Annee()};
        }
        r.boxes = fakes.prompter.boxes;
        return r;
    };
    const Run fast = run(true), full = run(false);
    EXPECT_EQ(fast.values, (Values{S("Avant"), {}, {}, {}}));
    EXPECT_EQ(full.values, fast.values);
    // Exactly one box per reader, and the two texts must match word for word.
    ASSERT_EQ(fast.boxes.size(), 1u);
    ASSERT_EQ(full.boxes.size(), 1u);
    EXPECT_EQ(fast.boxes[0].text, full.boxes[0].text);
    // The box names the file path passed to the reader and the error number set by the source.
    EXPECT_TRUE(fast.boxes[0].text.contains(QStringLiteral("Fichier : /musique/f.mp3\nErreur n°57")));
}

// A scan in the ID3v2 mode counts the same values whether the list's reader or the scan's own reads the
// files; Ogg files and a reader set in place of the list's still go through the list's path.
TEST(FastValues, ScanCountsTheSameValuesThroughEitherReader)
{
    FakeServices fakes;
    const QString dir = freshDir(QStringLiteral("scan")) + u'/';
    int n = 0;
    for (const Case &c : hostileCases())
        writeFile(dir + QStringLiteral("f%1.mp3").arg(n++, 2, 10, QLatin1Char('0')), c.bytes);
    ListSettings ls;
    // The ID3v2 display mode, so the list's reader reads version 2 tags.
    ls.displayMode = ModeTagV2;
    const int all = CollectionScan::Artist | CollectionScan::Album | CollectionScan::Genre | CollectionScan::Year;
    auto scanned = [&](bool listReader) {
        // Setting a list reader sends every file through it. Resetting to {} afterwards leaves the
        // scan's own reader for the other run and for later tests.
        if (listReader)
            setListTagReader(defaultListTagReader);
        CollectionScan scan({QStringLiteral("*.mp3")}, ls);
        scan.listDirectories({dir});
        EXPECT_TRUE(scan.readValues(all));
        setListTagReader({});
        QStringList out;
        // Each set is written as sorted "value xcount" lines followed by "--", so two runs compare
        // as one list.
        for (const ValueSet *set : {&scan.artists, &scan.albums, &scan.genres, &scan.years}) {
            for (const QString &v : set->sorted())
                out << v + QStringLiteral(" x") + QString::number(set->countOf(v));
            out << QStringLiteral("--");
        }
        return out;
    };
    const QStringList fast = scanned(false);
    EXPECT_EQ(fast, scanned(true));
    // Four cases give Rock: the 2.4 case with TCON "17", "genre number alone", " (17) " among
    // blanks, and the six-frames case's "Rock". "(13)" gives Pop, and "(17)Rock" stays as written.
    EXPECT_TRUE(fast.contains(S("Rock x4"))) << fast.join(u'\n').toStdString();
    // Six cases are built with tag23 and year 2000: number alone, leading zero, past the table,
    // negative, among blanks and as words.
    EXPECT_TRUE(fast.contains(S("2000 x6"))) << fast.join(u'\n').toStdString();
}
