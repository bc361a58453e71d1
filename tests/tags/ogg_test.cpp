/*
 * Tests the Ogg Vorbis comment reader in two ways: on streams built byte by byte here, and, when
 * oggenc, vorbiscomment, sox and mutagen are installed, on real files checked against mutagen. The
 * helpers build a comment packet, lay packets out as lacing segments on Ogg pages, and wrap them
 * with fixed identification and setup packets. readOggCommentsBytes takes bytes and
 * readOggComments takes a path. Both return an OggComments whose diagnostic is expected to be
 * empty on success, with unknown names kept as "NAME|value" extras. The last test maps that record
 * into a TagInfo.
 */
#include "tags/oggcomments.h"
#include "tags/taginfo.h"
#include "support/testenv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include "support/tagfixtures.h"

#include <gtest/gtest.h>

using namespace au;

namespace {

// Little-endian 32-bit encoding, as Ogg page fields and Vorbis lengths use it: le32(0x1234) gives
// the bytes 34 12 00 00.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// A Vorbis comment packet holding `comments` as they are (each "NAME=value").
QByteArray commentPacket(const QList<QByteArray> &comments, const QByteArray &vendor = "test vendor")
{
    // Packet type 3 and "vorbis" (7 bytes), vendor length and vendor, then the comment count and
    // each comment with its length. With the default 11-byte vendor, the count sits at offset
    // 7+4+11 = 22; the ValuesAndNumbers test patches that offset.
    QByteArray p = QByteArray("\x03vorbis", 7) + le32(vendor.size()) + vendor + le32(comments.size());
    for (const QByteArray &c : comments)
        p += le32(c.size()) + c;
    // The trailing framing byte closes the comment header.
    return p + '\x01';
}

// Packet type 1 plus "vorbis", then 23 filler bytes; the packet is 30 bytes, so it fits one lacing
// segment.
const QByteArray kIdent = QByteArray("\x01vorbis", 7) + QByteArray(23, '\x01');
// Packet type 5 plus "vorbis", then filler: the setup packet that follows the comments.
const QByteArray kSetup = QByteArray("\x05vorbis", 7) + QByteArray(40, '\x02');

// Lays packets out on Ogg pages of at most `maxSegments` lacing values each (the CRC is left at 0:
// the reader does not need it).
QByteArray oggStream(const QList<QByteArray> &packets, int maxSegments = 255, quint32 serial = 0x1234)
{
    // continues marks every segment after the first one of a packet; a page starting with such a
    // segment gets the continuation flag.
    struct Seg { QByteArray data; bool continues; };
    QList<Seg> segs;
    for (const QByteArray &p : packets) {
        qsizetype off = 0;
        bool first = true;
        for (;;) {
            const qsizetype n = std::min<qsizetype>(255, p.size() - off);
            segs.append({p.mid(off, n), !first});
            off += n;
            first = false;
            // Only a segment shorter than 255 ends a packet, so a 510-byte packet becomes 255, 255
            // and a 0-byte segment.
            if (n < 255)
                break;
        }
    }
    QByteArray out;
    quint32 seq = 0;
    for (qsizetype i = 0; i < segs.size(); i += maxSegments) {
        const qsizetype count = std::min<qsizetype>(maxSegments, segs.size() - i);
        // Capture pattern "OggS" and stream structure version 0.
        QByteArray head("OggS\0", 5);
        // Flag 1 marks a page that continues a packet from the page before, and flag 2 marks the
        // first page of the stream.
        head += char((segs[i].continues ? 1 : 0) | (i == 0 ? 2 : 0));
        // Zero granule position, then serial, page sequence, a zero CRC and the segment count.
        // This makes a 27-byte page header, followed by one lacing byte per segment.
        head += QByteArray(8, '\0') + le32(serial) + le32(seq++) + le32(0) + char(count);
        QByteArray body;
        for (qsizetype k = 0; k < count; ++k) {
            head += char(segs[i + k].data.size());
            body += segs[i + k].data;
        }
        out += head + body;
    }
    return out;
}

QByteArray vorbisFile(const QList<QByteArray> &comments, int maxSegments = 255)
{
    return oggStream({kIdent, commentPacket(comments), kSetup}, maxSegments);
}

// Also requires that python3 can import mutagen; otherwise the real-file test is skipped.
bool haveTools()
{
    for (const char *t : {"oggenc", "vorbiscomment", "sox"})
        if (QStandardPaths::findExecutable(QLatin1String(t)).isEmpty())
            return false;
    return test::runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen")});
}

// What mutagen reads: every comment as [NAME, value] in file order.
QList<QPair<QString, QString>> mutagenComments(const QString &path)
{
    // If python fails, out stays empty and the JSON array is empty, so the size assertion below
    // fails instead of comparing garbage.
    QByteArray out;
    test::runTool(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, json\nfrom mutagen.oggvorbis import OggVorbis\n"
                        "print(json.dumps([[k.upper(), v] for k, v in OggVorbis(sys.argv[1]).tags]))"),
         path},
        &out);
    QList<QPair<QString, QString>> list;
    for (const QJsonValue &v : QJsonDocument::fromJson(out).array())
        list.append({v[0].toString(), v[1].toString()});
    return list;
}

} // namespace

// Files made by oggenc and vorbiscomment, read by us and by mutagen: long values (the comment after a
// long one, and the whole header when a cover or lyrics push the setup header far away), UTF-8 values,
// numbers, repeated names and extras.
TEST(OggComments, RealFilesAgreeWithMutagen)
{
    if (!haveTools())
        GTEST_SKIP() << "oggenc, vorbiscomment, sox or mutagen missing";
    const QString dir = test::freshDir(QStringLiteral("ogg"));
    const QString wav = dir + QStringLiteral("/s.wav");
    // One second of a 440 Hz sine, 16-bit stereo at 44.1 kHz. The same WAV is encoded once for
    // each case.
    ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                            QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
                                            QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("1"),
                                            QStringLiteral("sine"), QStringLiteral("440")}));
    const QString lyrics = QString(QStringLiteral("La la la, été à Zürich. ")).repeated(400); // ~10 KB
    // 100000 bytes exceed what one page can carry (255 segments of 255 bytes, 65025 bytes), so
    // this comment packet must span several pages.
    const QString cover = QString(QLatin1Char('A')).repeated(100000);

    struct Case {
        const char *name;
        QStringList comments;
        const char *title, *artist, *album;
        // A nullptr artist or album is not checked against the case. track and disc are 0 when the
        // case sets no such number.
        int track, disc;
    } cases[] = {
        {"basic", {"TITLE=Le titre", "ARTIST=L'artiste", "ALBUM=L'album", "DATE=1998", "GENRE=Jazz",
                   "TRACKNUMBER=7", "DISCNUMBER=2", "COMMENT=Un commentaire", "ENCODED_USING=oggenc"},
         "Le titre", "L'artiste", "L'album", 7, 2},
        {"utf8", {QStringLiteral("title=Été — 東京"), QStringLiteral("Artist=Björk"),
                  QStringLiteral("REPLAYGAIN_TRACK_GAIN=-6.5 dB"), QStringLiteral("album=Ça ira")},
         "Été — 東京", "Björk", "Ça ira", 0, 0},
        {"long", {QStringLiteral("ARTIST=") + QString(QLatin1Char('x')).repeated(300), QStringLiteral("TITLE=Après"),
                  QStringLiteral("LYRICS=") + lyrics, QStringLiteral("ALBUM=Fin"), QStringLiteral("TRACKNUMBER=3/12")},
         "Après", nullptr, "Fin", 3, 0},
        {"cover", {QStringLiteral("METADATA_BLOCK_PICTURE=") + cover, QStringLiteral("TITLE=Avec pochette"),
                   QStringLiteral("ARTIST=A"), QStringLiteral("ARTIST=B")},
         "Avec pochette", "B", nullptr, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString ogg = dir + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".ogg");
        ASSERT_TRUE(test::runTool(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-o"), ogg, wav}));
        // vorbiscomment writes exactly the -t comments given. The size assertion below relies on
        // this: mutagen must see as many comments as the case lists.
        QStringList args = {QStringLiteral("-w"), QStringLiteral("-R"), ogg};
        for (const QString &t : c.comments)
            args << QStringLiteral("-t") << t;
        ASSERT_TRUE(test::runTool(QStringLiteral("vorbiscomment"), args));

        const OggComments r = readOggComments(ogg);
        EXPECT_TRUE(r.vorbis);
        EXPECT_EQ(r.diagnostic, QString());
        EXPECT_EQ(r.title, QString::fromUtf8(c.title));
        if (c.artist) {
            EXPECT_EQ(r.artist, QString::fromUtf8(c.artist));
        }
        if (c.album) {
            EXPECT_EQ(r.album, QString::fromUtf8(c.album));
        }
        EXPECT_EQ(r.track, c.track);
        EXPECT_EQ(r.disc, c.disc);

        // Rebuild mutagen's list from our record: known names hold the last value of their name, the
        // rest are extras in file order.
        const auto theirs = mutagenComments(ogg);
        ASSERT_EQ(theirs.size(), c.comments.size());
        QStringList extras;
        QMap<QString, QString> known;
        static const QStringList knownNames = {QStringLiteral("TITLE"), QStringLiteral("ARTIST"), QStringLiteral("ALBUM"),
                                               QStringLiteral("GENRE"), QStringLiteral("DATE"), QStringLiteral("COMMENT"),
                                               QStringLiteral("ENCODED_USING")};
        // The python script uppercases names, so "title" and "Artist" match here. Track and disc
        // numbers become integers rather than extras. Every other name, such as LYRICS or
        // METADATA_BLOCK_PICTURE, is expected as an extra in file order.
        for (const auto &[name, value] : theirs) {
            if (knownNames.contains(name))
                known[name] = value;
            else if (name != u"TRACKNUMBER" && name != u"DISCNUMBER")
                extras << name + QLatin1Char('|') + value;
        }
        EXPECT_EQ(r.extras, extras);
        EXPECT_EQ(r.title, known.value(QStringLiteral("TITLE")));
        EXPECT_EQ(r.artist, known.value(QStringLiteral("ARTIST")));
        EXPECT_EQ(r.album, known.value(QStringLiteral("ALBUM")));
        EXPECT_EQ(r.genre, known.value(QStringLiteral("GENRE")));
        EXPECT_EQ(r.date, known.value(QStringLiteral("DATE")));
        EXPECT_EQ(r.comment, known.value(QStringLiteral("COMMENT")));
        EXPECT_EQ(r.encodedBy, known.value(QStringLiteral("ENCODED_USING")));
    }
}

// Hand-made streams: where the header sits, and what is read when the file is not what it claims.
TEST(OggComments, FindsAndChecksTheHeader)
{
    // Each comment is short, so the comment packet holds 62 bytes and fits one segment.
    const QList<QByteArray> three = {"TITLE=T", "ARTIST=A", "ALBUM=B"};
    struct Row {
        const char *what;
        QByteArray bytes;
        const char *diagnostic;
        const char *title;
    } rows[] = {
        {"empty file", QByteArray(), "ERR:Vorbis header not found?!", ""},
        {"not Ogg", QByteArray(5000, 'z'), "ERR:Vorbis header not found?!", ""},
        {"Ogg without Vorbis", oggStream({QByteArray("OpusHead") + QByteArray(11, '\0'), "OpusTags"}),
         "ERR:Vorbis header not found?!", ""},
        {"header past the first 2048 bytes", QByteArray(5000, '\0') + vorbisFile(three), "", "T"},
        {"small pages", vorbisFile(three, 1), "", "T"},
        {"no comments", vorbisFile({}), "ERR:I found a vorbis header, but no tag information seems to exist..", ""},
        {"cut inside the comments", vorbisFile(three).left(vorbisFile(three).indexOf("ARTIST") + 3),
         "ERR:Vorbis header not closed!", "T"},
        {"cut at the start of the comment header", vorbisFile(three).left(vorbisFile(three).indexOf("\x03vorbis") + 8),
         "ERR:Vorbis header not closed!", ""},
        {"cut after the identification header", vorbisFile(three, 1).left(27 + 1 + kIdent.size()),
         "ERR:Vorbis header not closed!", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const OggComments c = readOggCommentsBytes(r.bytes);
        EXPECT_EQ(c.diagnostic, QString::fromUtf8(r.diagnostic));
        EXPECT_EQ(c.title, QString::fromUtf8(r.title));
    }
    // freshDir gives an empty directory, so the path does not exist.
    const OggComments missing = readOggComments(test::freshDir() + QStringLiteral("/none.ogg"));
    EXPECT_EQ(missing.diagnostic, QStringLiteral("ERR:Error opening file! Not found? Already in use, perhaps?"));

    // Another stream in the same file (a video, say), its pages interleaved with ours: its packets are
    // not taken for ours.
    auto pages = [](const QByteArray &stream) {
        QList<QByteArray> out;
        for (qsizetype at = 0; at < stream.size();) {
            // The search starts at at+1 so the page's own "OggS" is not found again. None of the
            // packets built here contains that pattern.
            const qsizetype next = stream.indexOf("OggS", at + 1);
            out << stream.mid(at, next < 0 ? -1 : next - at);
            at = next < 0 ? stream.size() : next;
        }
        return out;
    };
    // A second stream with serial 7. Its second packet is a comment packet whose 7-byte marker is
    // swapped for "\x81theora", carrying TITLE=X. The expected title T shows that packets are told
    // apart by serial.
    const auto theora = pages(oggStream({QByteArray("\x80theora") + QByteArray(40, '\0'),
                                         commentPacket({"TITLE=X"}).replace(0, 7, "\x81theora")}, 1, 7));
    const auto vorbis = pages(vorbisFile(three, 1));
    // Each packet is under 255 bytes and pages hold one segment, so there is one page per packet:
    // two for this stream and three for the Vorbis one.
    ASSERT_EQ(theora.size(), 2);
    ASSERT_EQ(vorbis.size(), 3);
    const OggComments two = readOggCommentsBytes(theora[0] + vorbis[0] + theora[1] + vorbis[1] + vorbis[2]);
    EXPECT_EQ(two.title, QStringLiteral("T"));
    EXPECT_EQ(two.diagnostic, QString());
}

// Lengths that lie, values in another encoding, and the numbers.
TEST(OggComments, ValuesAndNumbers)
{
    // A comment length beyond the packet: what came before is kept, nothing is read past the end.
    QByteArray lying = commentPacket({"TITLE=T", "ARTIST=A"});
    // Offset 37 is marker 7, vendor length 4, vendor 11, count 4, then the first comment's length
    // 4 and "TITLE=T" 7. This lands on the length field of ARTIST=A.
    lying.replace(7 + 4 + 11 + 4 + 4 + 7, 4, le32(0xFFFFFFF0u));
    OggComments c = readOggCommentsBytes(oggStream({kIdent, lying, kSetup}));
    EXPECT_EQ(c.title, QStringLiteral("T"));
    EXPECT_TRUE(c.artist.isEmpty());
    EXPECT_EQ(c.diagnostic, QStringLiteral("ERR:Vorbis header not closed!"));
    QByteArray hugeCount = commentPacket({"TITLE=T"});
    // Offset 22 is the comment count, set far beyond the single comment present. Only the title
    // read is checked.
    hugeCount.replace(7 + 4 + 11, 4, le32(0xFFFFFFFFu));
    c = readOggCommentsBytes(oggStream({kIdent, hugeCount, kSetup}));
    EXPECT_EQ(c.title, QStringLiteral("T"));

    struct Row {
        QByteArray comment;
        const char *title;
        int track;
        const char *extra;
        const char *diagnostic;
    } rows[] = {
        {"TITLE=\xC3\xa9t\xC3\xa9", "été", 0, nullptr, ""},
        {"TITLE=\xE9t\xE9 \x80", "été €", 0, nullptr, ""},                  // not UTF-8: Windows-1252
        {"title=a=b", "a=b", 0, nullptr, ""},                                  // only the first "=" splits
        {"TRACKNUMBER=7", "", 7, nullptr, ""},
        {"TRACKNUMBER= 12 ", "", 12, nullptr, ""},
        {"TRACKNUMBER=04/10", "", 4, nullptr, ""},
        {"TRACKNUMBER=abc", "", 0, nullptr, "ERR N°13 : Type incompatible"},
        {"TRACKNUMBER=70000", "", 0, nullptr, "ERR N°6 : Dépassement de capacité"},
        {"REPLAYGAIN_TRACK_GAIN=-3.2 dB", "", 0, "REPLAYGAIN_TRACK_GAIN|-3.2 dB", ""},
        {"Musicbrainz_Albumid=x", "", 0, "MUSICBRAINZ_ALBUMID|x", ""},
        {"=novalue", "", 0, nullptr, ""},
        {"NOEQUALS", "", 0, nullptr, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.comment.toStdString());
        // A field after the one under test is always read, even after a bad number.
        c = readOggCommentsBytes(vorbisFile({r.comment, "ALBUM=suite"}));
        EXPECT_EQ(c.title, QString::fromUtf8(r.title));
        EXPECT_EQ(c.track, r.track);
        EXPECT_EQ(c.album, QStringLiteral("suite"));
        // Extras keep the value as written but take the name in uppercase, as the Musicbrainz row
        // shows.
        EXPECT_EQ(c.extras, r.extra ? QStringList{QString::fromUtf8(r.extra)} : QStringList{});
        EXPECT_EQ(c.diagnostic, QString::fromUtf8(r.diagnostic));
    }
}

TEST(OggComments, MapsIntoTheTagRecord)
{
    const OggComments c = readOggCommentsBytes(vorbisFile({"TITLE=T", "ARTIST=A", "ALBUM=B", "DATE=2001", "GENRE=Rock",
                                                           "COMMENT=C", "TRACKNUMBER=7", "ENCODED_USING=E", "MOOD=calme"}));
    // Fields that Vorbis comments do not carry are preset to "old". The check after the mapping
    // proves oggToTagInfo clears them rather than leaving stale values.
    TagInfo info;
    info.composer = QStringLiteral("old");
    info.copyright = QStringLiteral("old");
    info.url = QStringLiteral("old");
    info.originalArtist = QStringLiteral("old");
    oggToTagInfo(c, info);
    EXPECT_EQ(info.title, QStringLiteral("T"));
    EXPECT_EQ(info.artist, QStringLiteral("A"));
    EXPECT_EQ(info.album, QStringLiteral("B"));
    EXPECT_EQ(info.year, QStringLiteral("2001"));
    EXPECT_EQ(info.genre, QStringLiteral("Rock"));
    EXPECT_EQ(info.comment, QStringLiteral("C"));
    EXPECT_EQ(info.encodedBy, QStringLiteral("E"));
    // The integer track and disc are stored as text: 7 gives "7", and a missing disc gives "0"
    // rather than an empty string.
    EXPECT_EQ(info.track, QStringLiteral("7"));
    EXPECT_EQ(info.disc, QStringLiteral("0"));
    EXPECT_TRUE(info.composer.isEmpty() && info.copyright.isEmpty() && info.url.isEmpty() && info.originalArtist.isEmpty());
    EXPECT_EQ(info.extras, QStringList{QStringLiteral("MOOD|calme")});
}
