/*
 * Tests the ID3v2 reader and the frame and header builders. Tags are built byte by byte with the
 * fixture helpers or written by mutagen through an embedded Python script. They are loaded into
 * ID3v2_CLS from bytes, from a file path or from a counting source, and the values read are
 * compared with fixed expectations or with the JSON mutagen prints for the same file. Settings and
 * the speed-read mode are always set before the load they apply to. The tests create a
 * FakeServices, and several check its prompter's beeps and message boxes to show that reading
 * makes no noise unless something is asked for out of range.
 */
#include "base/cp1252.h"
#include "base/errors.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"
#include "tags/id3v2.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Converts a UTF-8 source literal such as "Été" to QString, so accented expectations compare as
// Unicode text and not as Latin-1 bytes.
QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// Writes a tag with mutagen: version, text encoding, picture bytes from a file.
const char *kMutagenWrite = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER, TDRC, TCON, COMM, USLT, APIC, WXXX, TCOM, TENC
path, version, enc, pic = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
latin = enc == 0
title = 'Ete sans accents' if False else ('\u00c9t\u00e9 \u00e0 Paris' if latin else '\u00c9t\u00e9 \u0153uvre \u65e5\u672c')
t = ID3()
t.add(TIT2(encoding=enc, text=title))
t.add(TPE1(encoding=enc, text='Les Fr\u00e8res'))
t.add(TALB(encoding=enc, text='Album n\u00b01'))
t.add(TRCK(encoding=enc, text='3/12'))
t.add((TYER if version == 3 else TDRC)(encoding=enc, text='2011'))
t.add(TCON(encoding=enc, text='(17)'))
t.add(TCOM(encoding=enc, text='Compositeur'))
t.add(TENC(encoding=enc, text='lame'))
t.add(COMM(encoding=enc, lang='eng', desc='', text='English comment'))
t.add(COMM(encoding=enc, lang='fre', desc='note', text='Commentaire fran\u00e7ais'))
t.add(COMM(encoding=enc, lang='ita', desc='nota', text='Commento'))
t.add(USLT(encoding=enc, lang='fre', desc='', text='Paroles \u00e0 chanter ' * 20))
t.add(APIC(encoding=enc, mime='image/png', type=3, desc='Couverture', data=open(pic, 'rb').read()))
t.add(WXXX(encoding=enc, desc='site', url='http://example.org/a?b=c'))
t.save(path, v2_version=version)
)PY";

// What mutagen reads, frame by frame in file order.
const char *kMutagenRead = R"PY(
import sys, json, base64
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
out = {'version': t.version[1], 'frames': [], 'text': {}, 'comm': {}, 'uslt': {}}
for f in t.values():
    out['frames'].append(f.FrameID)
    if f.FrameID.startswith('T') and f.FrameID != 'TXXX':
        out['text'][f.FrameID] = str(f.text[0])
    elif f.FrameID == 'COMM':
        out['comm'][f.lang] = [f.desc, str(f.text[0])]
    elif f.FrameID == 'USLT':
        out['uslt'][f.lang] = [f.desc, f.text]
    elif f.FrameID == 'APIC':
        out['apic'] = [f.mime, int(f.type), f.desc, base64.b64encode(f.data).decode()]
    elif f.FrameID == 'WXXX':
        out['wxxx'] = [f.desc, f.url]
print(json.dumps(out))
)PY";

// Runs kMutagenRead on the file and parses its printed JSON. When the script fails it returns an
// empty object, which the caller rejects with ASSERT_FALSE(isEmpty()).
QJsonObject mutagenRead(const QString &path)
{
    QByteArray out;
    return runPython(QString::fromUtf8(kMutagenRead), {path}, &out) ? QJsonDocument::fromJson(out).object()
                                                                     : QJsonObject();
}

// The bytes are deterministic for seed 12345, so a later call with the same n, such as
// pictureBytes(200), equals the picture stored in a tag and can be compared with what is read
// back.
QByteArray pictureBytes(int n)
{
    QByteArray b = pseudoRandomBytes(n, 12345);
    // 0xFF 0xE0 at the start looks like an MPEG sync. Unsynchronisation must escape it, and a
    // reader that scans for audio could stop on it.
    b[0] = char(0xFF); // sync-like bytes inside the data
    b[1] = char(0xE0);
    return b;
}

// setSettings and setSpeedRead are applied before loadBytes, so the load runs with them. The
// defaults give a full read with default settings.
ID3v2_CLS loaded(const QByteArray &bytes, bool speed = false, Id3v2Settings s = {})
{
    ID3v2_CLS t;
    t.setSettings(s);
    t.setSpeedRead(speed);
    t.loadBytes(bytes);
    return t;
}

// The bytes of a literal, NULs included.
template <size_t N>
QByteArray B(const char (&s)[N])
{
    // N - 1 drops the literal's terminating NUL but keeps embedded ones, which QByteArray(const
    // char *) would stop at. For example, B("\0fre") is 4 bytes.
    return QByteArray(s, N - 1);
}

// Prepends the ID3 text-encoding byte, 0 unless given. QByteArray(s) stops at the first NUL, so
// the text carries no terminator: text("Titre") is "\0Titre", 6 bytes.
QByteArray text(const char *s, char enc = 0) { return QByteArray(1, enc) + QByteArray(s); }

// Writes each UTF-16 code unit low byte first, behind the FF FE mark when bom is true. For
// example, "A" gives FF FE 41 00.
QByteArray utf16le(const QString &s, bool bom = true)
{
    QByteArray b = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : s) {
        b += char(c.unicode() & 0xFF);
        b += char(c.unicode() >> 8);
    }
    return b;
}

// Writes high byte first, behind FE FF when bom is true. Unlike utf16le, the caller must always
// say whether a mark is wanted.
QByteArray utf16be(const QString &s, bool bom)
{
    QByteArray b = bom ? QByteArray("\xFE\xFF", 2) : QByteArray();
    for (QChar c : s) {
        b += char(c.unicode() >> 8);
        b += char(c.unicode() & 0xFF);
    }
    return b;
}

// Counts what a load reads, to show that a fast read leaves pictures and padding on the disk.
class CountingSource : public TagSource {
public:
    explicit CountingSource(QByteArray b) : inner_(std::move(b)) {}
    qint64 size() const override { return inner_.size(); }
    // Counts every call and the bytes requested (n, not the bytes returned), then forwards to the
    // in-memory source. The fast-read test bounds the total.
    qint64 readAt(qint64 offset, char *dst, qint64 n) override
    {
        ++reads;
        bytes += n;
        return inner_.readAt(offset, dst, n);
    }
    // Number of readAt calls made by the load.
    int reads = 0;
    // Sum of the requested lengths, which the fast-read test keeps at or below three 4096-byte
    // blocks.
    qint64 bytes = 0;

private:
    MemoryTagSource inner_;
};

} // namespace

// Tags written by mutagen in both versions and every encoding it writes, read by us and by mutagen.
// Where the program deliberately differs from mutagen the expectation says why.
TEST(Id3v2, AgreesWithMutagen)
{
    // Both mutagen and an untagged MP3 made by lame are needed to write real files, so the test is
    // skipped rather than failed without them.
    if (!haveMutagen() || plainMp3Bytes().isEmpty())
        GTEST_SKIP() << "mutagen or lame missing";
    FakeServices fakes;
    const QString d = freshDir();
    const QByteArray pic = pictureBytes(5000);
    const QString picPath = writeFile(d + QStringLiteral("/cover.png"), pic);
    // Version 2.3 is written with encodings 0 and 1 only, and 2.4 with all four: Latin-1, UTF-16
    // with a mark, UTF-16BE and UTF-8, as the ID3 standard numbers them.
    const struct { int version, encoding; } rows[] = {{3, 0}, {3, 1}, {4, 0}, {4, 1}, {4, 2}, {4, 3}};
    for (auto r : rows) {
        const QString what = QStringLiteral("v2.%1 enc %2").arg(r.version).arg(r.encoding);
        SCOPED_TRACE(what.toStdString());
        // Each row gets its own file, named by version and encoding, so a failing row can be
        // inspected afterwards.
        const QString path = makeMp3(d + QStringLiteral("/%1%2.mp3").arg(r.version).arg(r.encoding));
        ASSERT_TRUE(runPython(QString::fromUtf8(kMutagenWrite),
                              {path, QString::number(r.version), QString::number(r.encoding), picPath}));
        const QJsonObject m = mutagenRead(path);
        ASSERT_FALSE(m.isEmpty());

        ID3v2_CLS t;
        t.setSettings({});
        t.setFullFileName(path);
        // setFullFileName reads the tag from disk, so the header is already known here.
        ASSERT_TRUE(t.Header_Valide());
        EXPECT_EQ(t.Header_VersionMaj(), QString::number(r.version));
        EXPECT_TRUE(t.Errors_Str().isEmpty());
        QStringList names;
        // Frames are numbered from 1 to Frames_Count inclusive.
        for (int k = 1; k <= t.Frames_Count(); ++k)
            names << t.FrameX_Name(k);
        QStringList theirs;
        for (const QJsonValue &v : m.value(QStringLiteral("frames")).toArray())
            theirs << v.toString();
        // The lists must match in file order, duplicates included: the tag holds three COMM
        // frames.
        EXPECT_EQ(names, theirs);
        for (int k = 1; k <= t.Frames_Count(); ++k)
            EXPECT_TRUE(t.FrameX_Valide(k)) << t.FrameX_Name(k).toStdString();

        const QJsonObject tx = m.value(QStringLiteral("text")).toObject();
        EXPECT_EQ(t.Titre(), tx.value(QStringLiteral("TIT2")).toString());
        EXPECT_EQ(t.Artiste(), tx.value(QStringLiteral("TPE1")).toString());
        EXPECT_EQ(t.Album(), tx.value(QStringLiteral("TALB")).toString());
        EXPECT_EQ(t.Piste(), QStringLiteral("3/12"));
        EXPECT_EQ(t.Compositeur(), tx.value(QStringLiteral("TCOM")).toString());
        EXPECT_EQ(t.Encode(), QStringLiteral("lame"));
        // The year: "TYER" in 2.3, the recording time "TDRC" in 2.4.
        EXPECT_EQ(t.Annee(), tx.value(r.version == 3 ? QStringLiteral("TYER") : QStringLiteral("TDRC")).toString());
        EXPECT_EQ(t.Annee(), QStringLiteral("2011"));
        // The numeric genre is shown by name (mutagen keeps the stored "(17)").
        EXPECT_EQ(tx.value(QStringLiteral("TCON")).toString(), QStringLiteral("(17)"));
        EXPECT_EQ(t.Genre(), QStringLiteral("Rock"));

        const QJsonObject comm = m.value(QStringLiteral("comm")).toObject();
        // With default settings, the French comment is the one chosen out of the English, French
        // and Italian frames, and its language and description are reported with it.
        EXPECT_EQ(t.Comment(), comm.value(QStringLiteral("fre")).toArray().at(1).toString());
        EXPECT_EQ(t.Comment_Lang(), QStringLiteral("fre"));
        EXPECT_EQ(t.Comment_ShortDescription(), QStringLiteral("note"));
        const QJsonArray uslt = m.value(QStringLiteral("uslt")).toObject().value(QStringLiteral("fre")).toArray();
        EXPECT_EQ(t.Parole(), uslt.at(1).toString());
        // The lyrics repeat an 18-character phrase 20 times, 360 characters, so they cannot pass
        // as a short value.
        EXPECT_GT(t.Parole().size(), 128);

        const QJsonArray apic = m.value(QStringLiteral("apic")).toArray();
        int enc = -1, type = -1, number = 0;
        QString mime, desc;
        // Image_Get reports the encoding, MIME type, picture type, description and the frame's
        // 1-based index through its out arguments. Later tests pass nullptr for the pointer
        // outputs they do not want.
        const QByteArray data = t.Image_Get(&enc, &mime, type, &desc, number);
        EXPECT_EQ(data, QByteArray::fromBase64(apic.at(3).toString().toLatin1()));
        EXPECT_EQ(data, pic);
        EXPECT_EQ(mime, apic.at(0).toString());
        EXPECT_EQ(type, apic.at(1).toInt());
        EXPECT_EQ(desc, apic.at(2).toString());
        EXPECT_EQ(t.FrameX_Name(number), QStringLiteral("APIC"));
        // One APIC frame in the tag gives one entry in the picture index table.
        EXPECT_EQ(t.Image_TabIndexFrame_Count(), 1);

        const QJsonArray wxxx = m.value(QStringLiteral("wxxx")).toArray();
        EXPECT_EQ(t.Url(), wxxx.at(1).toString());
        EXPECT_EQ(t.Url_Description(), wxxx.at(0).toString());

        // The fast read gives the same principal values as the full one.
        ID3v2_CLS fast;
        // A second object loads the same file in fast mode, and only the principal fields that
        // fillTagInfo fills are compared with the full read.
        fast.setSettings({});
        fast.setSpeedRead(true);
        fast.setFullFileName(path);
        TagInfo a, b;
        fast.fillTagInfo(a, false);
        t.fillTagInfo(b, false);
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(a.artist, b.artist);
        EXPECT_EQ(a.album, b.album);
        EXPECT_EQ(a.genre, b.genre);
        EXPECT_EQ(a.track, b.track);
        EXPECT_EQ(a.year, b.year);
    }
    // Checked once after all rows: none of the six files made the prompter beep.
    EXPECT_EQ(fakes.prompter.beeps, 0);
}

// Rules mutagen does not share, on small tags made byte by byte.
TEST(Id3v2, GenreLanguageAndPictureRules)
{
    FakeServices fakes;
    // Each row gives the stored TCON text, the tconValueNumericRead setting and the expected
    // display. "(17)", "17" and " 17 " show as Rock when the setting is on, while "017",
    // "(17)Rock", the out-of-range "(200)" and free text stay as stored, and with the setting off
    // "(17)" stays raw.
    struct { const char *stored; bool numeric; const char *shown; } genres[] = {
        {"(17)", true, "Rock"}, {"17", true, "Rock"}, {"(17)Rock", true, "(17)Rock"}, {"(200)", true, "(200)"},
        {" 17 ", true, "Rock"}, {"017", true, "017"}, {"Chanson", true, "Chanson"}, {"(17)", false, "(17)"},
    };
    for (auto g : genres) {
        Id3v2Settings s;
        s.tconValueNumericRead = g.numeric;
        const ID3v2_CLS t = loaded(id3Tag(3, id3Frame("TCON", text(g.stored))), false, s);
        EXPECT_EQ(t.Genre(), QString::fromLatin1(g.shown)) << g.stored;
    }

    // Three Latin-1 COMM frames with empty descriptions, in the order eng, ita, fre. Each length
    // counts the embedded NULs: 1 + 3 + 1 + 7 = 12 for the English one.
    const QByteArray comments = id3Frame("COMM", QByteArray("\0eng\0English", 12))
        + id3Frame("COMM", QByteArray("\0ita\0Italiano", 13)) + id3Frame("COMM", QByteArray("\0fre\0Fran\xE7" "ais", 13));
    // "deu" matches none of the three, and the expectation shows that the first frame, English, is
    // then taken.
    struct { const char *lang; const char *comment; } langs[] = {{"fre", "Français"}, {"deu", "English"}, {"ita", "Italiano"}};
    for (auto l : langs) {
        Id3v2Settings s;
        s.frameLanguageDefault = QString::fromLatin1(l.lang);
        ID3v2_CLS t = loaded(id3Tag(3, comments), false, s);
        EXPECT_EQ(t.Comment(), S(l.comment)) << l.lang;
    }

    // An empty MIME type reads "image/"; a picture made only of NULs is not valid and is skipped.
    const QByteArray blank = id3Frame("APIC", QByteArray("\0image/png\0\x03" "d\0", 14) + QByteArray(300, '\0'));
    // Encoding 0, an empty MIME string (its NUL comes at once), picture type 4 and description
    // "dos": 7 bytes before the picture data.
    const QByteArray noMime = id3Frame("APIC", QByteArray("\0\0\x04" "dos\0", 7) + pictureBytes(200));
    ID3v2_CLS t = loaded(id3Tag(3, blank + noMime));
    // Frame 1 is the picture made only of NULs, rejected as invalid.
    EXPECT_FALSE(t.FrameX_Valide(1));
    int type = -1, number = 0;
    QString mime;
    // Image_Get passes over the invalid frame 1 and returns frame 2's data, so number comes back
    // as 2.
    EXPECT_EQ(t.Image_Get(nullptr, &mime, type, nullptr, number), pictureBytes(200));
    EXPECT_EQ(mime, QStringLiteral("image/"));
    EXPECT_EQ(type, 4);
    EXPECT_EQ(number, 2);
    // After frame 2 there is no further picture, and the reader answers -2 here.
    EXPECT_EQ(t.Image_IndexFrame_Next(2), -2);
    // No beep so far shows that loading and reading valid indices were silent.
    EXPECT_EQ(fakes.prompter.beeps, 0);
    EXPECT_EQ(t.FrameX_Name(9), QString());
    // Asking for frame 9 of a two-frame tag gives an empty name and exactly one beep.
    EXPECT_EQ(fakes.prompter.beeps, 1);
}

TEST(Id3v2, HeaderFramesAndPadding)
{
    FakeServices fakes;
    const QByteArray tit2 = id3Frame("TIT2", text("Titre"));
    QByteArray v5 = id3Tag(3, tit2);
    // Byte 3 is the major version, so this tag claims version 2.5.
    v5[3] = 5;
    QByteArray topBit = id3Tag(3, tit2);
    // Byte 8 is a size byte, and syncsafe size bytes keep their top bit clear, so 0x80 makes the
    // header invalid.
    topBit[8] = char(0x80);
    struct Case {
        const char *what;
        QByteArray bytes;
        bool valid;
        int frames;
        qint64 space;
        const char *title;
    } cases[] = {
        {"version 5", v5, false, 0, 0, ""},
        {"size byte with its top bit", topBit, false, 0, 0, ""},
        {"NUL padding", id3Tag(3, tit2, 50) + "\xFF\xFB audio", true, 1, 50, "Titre"},
        {"frame running past the tag", id3Tag(3, tit2 + QByteArray("TPE1") + be4(1 << 20) + QByteArray(2, '\0') + "x"),
         true, 1, 11, "Titre"},
        {"tag longer than the file", id3Tag(3, tit2 + id3Frame("TALB", text("Album")), 4000).left(40), true, 1, 14,
         "Titre"},
        {"header alone", QByteArray("ID3\x03\0\0\0\0\0\0", 10), true, 0, 0, ""},
    };
    // Frames_Space_Len counts the bytes after the last frame read. In "frame running past the tag"
    // that is the TPE1 header plus "x", 10 + 1 = 11. In "tag longer than the file", the 40 bytes
    // left hold a 10-byte header and a 16-byte TIT2, leaving 14 bytes of the cut TALB.
    for (const Case &c : cases) {
        const ID3v2_CLS t = loaded(c.bytes);
        EXPECT_EQ(t.Header_Valide(), c.valid) << c.what;
        EXPECT_EQ(t.Frames_Count(), c.frames) << c.what;
        EXPECT_EQ(t.Frames_Space_Len(), c.space) << c.what;
        EXPECT_EQ(t.Titre(), QString::fromLatin1(c.title)) << c.what;
    }
    const ID3v2_CLS ok = loaded(id3Tag(3, tit2));
    // An invalid header gives an empty version string rather than a guess.
    EXPECT_EQ(ok.Header_VersionSTR(), QStringLiteral("ID3v2.3.0"));
    EXPECT_EQ(loaded(v5).Header_VersionSTR(), QString());

    // An empty frame is listed with its note and the reading goes on.
    const ID3v2_CLS empty = loaded(id3Tag(3, id3Frame("TIT2", {}) + id3Frame("TPE1", text("Artiste"))));
    ASSERT_EQ(empty.Frames_Count(), 2);
    EXPECT_EQ(empty.FrameX_Null_Comment(1), QStringLiteral("?TIT2:Valeur nulle?"));
    EXPECT_EQ(empty.Artiste(), QStringLiteral("Artiste"));
    // A TIT2 holding only its encoding byte has no text, so it is marked invalid with a different
    // note than the empty frame.
    const ID3v2_CLS tooShort = loaded(id3Tag(3, id3Frame("TIT2", QByteArray(1, '\0'))));
    EXPECT_FALSE(tooShort.FrameX_Valide(1));
    EXPECT_EQ(tooShort.FrameX_Null_Comment(1), QStringLiteral("?TIT2:Format de valeur(s) non correct?"));

    // Version 2.2 frames are not parsed, but the tag is kept whole for a rewrite.
    const QByteArray v22 = id3Tag(2, QByteArray("TT2\0\0\x06\0Titre", 13), 5);
    // The five bytes of padding belong to the tag, while the "audio" after it does not: rawTag
    // must equal the tag exactly.
    const ID3v2_CLS old = loaded(v22 + "audio");
    EXPECT_TRUE(old.Header_Valide());
    EXPECT_TRUE(old.framesUnparsed());
    EXPECT_EQ(old.Frames_Count(), 0);
    EXPECT_EQ(old.rawTag(), v22);
}

// Version 2.4 sizes, unsynchronisation, extended headers and the four encodings.
TEST(Id3v2, SizesUnsyncAndEncodings)
{
    FakeServices fakes;
    const QByteArray lyrics = QByteArray("\0fre\0", 5) + QByteArray(300, 'l');
    const QByteArray artist = id3Frame("TPE1", text("Artiste"), 4);
    // Read plainly, the 300-byte frame's syncsafe size (0x0000022C) would swallow the artist.
    const ID3v2_CLS safe = loaded(id3Tag(4, id3Frame("USLT", lyrics, 4) + artist, 20) + "\xFF\xFB audio");
    ASSERT_EQ(safe.Frames_Count(), 2);
    // The decoded size is 5 bytes of encoding and language plus 300 lyric bytes.
    EXPECT_EQ(safe.FrameX_SizeData(1), 305);
    EXPECT_EQ(safe.Artiste(), QStringLiteral("Artiste"));
    // Some writers put plain sizes in 2.4 tags: where the syncsafe reading lands nowhere, the plain one wins.
    const ID3v2_CLS plain = loaded(id3Tag(4, id3Frame("USLT", lyrics, 4, true) + artist, 20));
    // Both frames are found, so the plain size reading was used for the lyrics frame.
    ASSERT_EQ(plain.Frames_Count(), 2);
    EXPECT_EQ(plain.Artiste(), QStringLiteral("Artiste"));

    // 2.3: the whole tag is unsynchronised, sizes count the restored bytes.
    const QByteArray pic = pictureBytes(400) + QByteArray("\xFF", 1);
    // The trailing 0xFF of the picture and the title "\xFF" make byte pairs that unsynchronisation
    // escapes, including one across the frame boundary.
    const QByteArray frames23 = id3Frame("APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + pic) + id3Frame("TIT2", text("\xFF"));
    // Header flag 0x80 marks the whole 2.3 tag as unsynchronised.
    QByteArray unsync = id3Tag(3, unsynchronise(frames23), 0, 0x80);
    ID3v2_CLS u3 = loaded(unsync + "\xFF\xFB");
    int type = -1, n = 0;
    // The picture comes back with the inserted bytes removed, equal to the original 401 bytes.
    EXPECT_EQ(u3.Image_Get(nullptr, nullptr, type, nullptr, n), pic);
    // 0xFF in Latin-1 is ÿ, so the escape inside the title was removed too.
    EXPECT_EQ(u3.Titre(), S("ÿ"));
    // 2.4: per frame, with a data-length indicator; the flags kept no longer claim either.
    const QByteArray raw = pictureBytes(300);
    // The frame data starts with a 4-byte syncsafe data-length indicator, followed by the
    // unsynchronised picture frame body.
    const QByteArray stored = syncsafe4(quint32(raw.size() + 14)) + unsynchronise(QByteArray("\0image/png\0\x03\0", 13) + raw);
    // The format flags 0x02 and 0x01 mark per-frame unsynchronisation and a data-length indicator.
    const ID3v2_CLS u4 = loaded(id3Tag(4, id3Frame("APIC", stored, 4, false, QByteArray("\0\x03", 2)) + artist));
    ASSERT_EQ(u4.Frames_Count(), 2);
    // The stored data is the restored body, without the indicator and without escapes.
    EXPECT_EQ(u4.frame(1)->data, QByteArray("\0image/png\0\x03\0", 13) + raw);
    // The flags are cleared once the data is decoded, so a rewrite of the frame would not claim
    // either transform.
    EXPECT_EQ(u4.FrameX_Flags(1), QByteArray(2, '\0'));
    EXPECT_EQ(u4.Artiste(), QStringLiteral("Artiste"));

    // Extended headers are stepped over by their size (2.3: size after itself; 2.4: syncsafe, itself included).
    const ID3v2_CLS e3 = loaded(id3Tag(3, be4(6) + QByteArray(6, '\0') + artist.left(0) + id3Frame("TPE1", text("A3")), 0, 0x40));
    EXPECT_EQ(e3.Artiste(), QStringLiteral("A3"));
    // In 2.4 the syncsafe 6 covers the 4 size bytes plus the 2 bytes after them.
    const ID3v2_CLS e4 = loaded(id3Tag(4, syncsafe4(6) + QByteArray("\x01\0", 2) + artist, 0, 0x40));
    EXPECT_EQ(e4.Artiste(), QStringLiteral("Artiste"));
    // The frames fill the tag exactly, so no padding is left.
    EXPECT_EQ(e4.Frames_Space_Len(), 0);

    const QString word = S("Été œuvre €");
    struct { const char *what; QByteArray data; } encodings[] = {
        {"1 little-endian", QByteArray(1, 1) + utf16le(word)},
        {"1 big-endian mark", QByteArray(1, 1) + utf16be(word, true)},
        {"1 without mark", QByteArray(1, 1) + utf16le(word, false)},
        {"1 terminated", QByteArray(1, 1) + utf16le(word) + QByteArray(2, '\0')},
        {"2", QByteArray(1, 2) + utf16be(word, false)},
        {"3", QByteArray(1, 3) + word.toUtf8()},
        {"0", QByteArray(1, 0) + encodeCp1252(word)},
        {"0 terminated", QByteArray(1, 0) + encodeCp1252(word) + QByteArray(1, '\0')},
    };
    // Every encoding, with or without a mark or a trailing NUL, must decode to the same word. The
    // € and œ also exist in cp1252, so the Latin-1 rows can hold them.
    for (auto &e : encodings)
        EXPECT_EQ(loaded(id3Tag(4, id3Frame("TIT2", e.data, 4))).Titre(), word) << e.what;
    // UTF-16 descriptions end at two NULs on a character boundary, not inside a character.
    const QByteArray comm = QByteArray("\x01" "eng", 4) + utf16le(S("Ā")) + QByteArray(2, '\0') + utf16le(S("ĀB"));
    // Encoding 1, language eng, description "Ā" (bytes 00 01 after the mark), then the 00 00
    // terminator and the text.
    ID3v2_CLS c = loaded(id3Tag(3, id3Frame("COMM", comm)));
    EXPECT_EQ(c.Comment(), S("ĀB"));
    EXPECT_EQ(c.Comment_ShortDescription(), S("Ā"));
    // The comment frame's encoding byte is returned as a character, 1 for UTF-16.
    EXPECT_EQ(c.commentEncodingMarker(), QChar(1));
}

TEST(Id3v2, FastReadStopsEarlyAndLeavesPicturesOnDisk)
{
    FakeServices fakes;
    const QByteArray six = id3Frame("TIT2", text("T")) + id3Frame("TPE1", text("A")) + id3Frame("TALB", text("B"))
        + id3Frame("TRCK", text("1")) + id3Frame("TYER", text("2000")) + id3Frame("TCON", text("(8)"));
    const QByteArray after = id3Frame("COMM", QByteArray("\0fre\0tard", 9));
    // Fast read: the COMM frame after the six is never reached, so the comment stays empty.
    ID3v2_CLS fast = loaded(id3Tag(3, six + after, 100), true);
    EXPECT_EQ(fast.Frames_Count(), 6);
    EXPECT_EQ(fast.Comment(), QString());
    // Genre "(8)" is shown by name in fast mode as well.
    EXPECT_EQ(fast.Genre(), QStringLiteral("Jazz"));
    ID3v2_CLS full = loaded(id3Tag(3, six + after, 100));
    EXPECT_EQ(full.Frames_Count(), 7);
    EXPECT_EQ(full.Comment(), QStringLiteral("tard"));
    // Only the full read reaches the end of the frames and measures the 100 bytes of padding.
    EXPECT_EQ(full.Frames_Space_Len(), 100);

    // A 100 KiB picture in front, five principal frames, then a large padding: the fast read fetches the
    // first block and the block after the picture, nothing of the picture or the padding.
    const QByteArray pic = pictureBytes(100 * 1024);
    const QByteArray tag = id3Tag(4, id3Frame("APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + pic, 4)
                                         + id3Frame("TIT2", text("Titre"), 4) + id3Frame("TPE1", text("Artiste"), 4),
                                  64 * 1024);
    // 20000 bytes of 0x55 stand for audio after the tag, so reading past the tag would show in the
    // count.
    CountingSource src(tag + QByteArray(20000, '\x55'));
    ID3v2_CLS t;
    t.setSettings({});
    t.setSpeedRead(true);
    t.load(src, QString());
    EXPECT_EQ(t.Titre(), QStringLiteral("Titre"));
    EXPECT_EQ(t.Artiste(), QStringLiteral("Artiste"));
    // At most three 4096-byte blocks: the 100 KiB picture and the 64 KiB padding are not read.
    EXPECT_LE(src.bytes, 3 * 4096);
    // The padding length is still known in fast mode without reading the padding.
    EXPECT_EQ(t.Frames_Space_Len(), 64 * 1024);
    // The picture is still there when asked for.
    ID3v2_CLS again = loaded(tag, true);
    int type = -1, n = 0;
    EXPECT_EQ(again.Image_Get(nullptr, nullptr, type, nullptr, n), pic);
}

TEST(Id3v2, AccessErrors)
{
    FakeServices fakes;
    const QString missing = freshDir() + QStringLiteral("/absent.mp3");
    ID3v2_CLS t;
    t.setSettings({});
    t.setFullFileName(missing);
    EXPECT_FALSE(t.Header_Valide());
    // The error line is a newline, the path, a tab, a French message, the error number 53 and its
    // description.
    EXPECT_EQ(t.Errors_Str(), QStringLiteral("\n") + missing + QStringLiteral("\tAccès impossible au fichier/53:")
                                  + errorDescription(53));
    // With default settings, an access error is recorded but shows no box.
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    Id3v2Settings s;
    s.msgBoxDisplayAccesInFile = true;
    t.setSettings(s);
    // Loading again with msgBoxDisplayAccesInFile on raises exactly one box for the same failure.
    t.setFullFileName(missing);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().icon(), Box::Exclamation);
    EXPECT_TRUE(fakes.prompter.last().title.endsWith(QStringLiteral(" : Lecture impossible")));
    EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("Procédure : HeaderAndFrames_Load\nOuverture du fichier")));
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Fichier : ") + missing + QStringLiteral("\nErreur n°53")));
}

namespace {

// Writes a title and a recording time with mutagen: as a 2.4 tag, as a 2.3 tag converted the way mutagen
// converts ("TYER" and "TDAT"), or as a 2.3 tag that keeps the 2.4 frame, as some taggers write it. Prints
// the version and the year mutagen reads.
const char *kMutagenYear = R"PY(
import sys, json
from mutagen.id3 import ID3, TIT2, TDRC
path, how, when, enc = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
if how != 'read':
    t = ID3()
    t.add(TIT2(encoding=enc, text='Titre'))
    t.add(TDRC(encoding=enc, text=when))
    if how == 'v23':
        t.update_to_v23()
    t.save(path, v2_version=4 if how == 'v24' else 3)
r = ID3(path, translate=False)
year = str(r['TYER'].text[0]) if 'TYER' in r else str(r['TDRC'].text[0].year)
print(json.dumps({'version': r.version[1], 'year': year, 'frames': sorted(r.keys())}))
)PY";

} // namespace

// A 2.4 tag has no "TYER": its year is the start of the recording time "TDRC", and so in 2.3 tags that
// carry "TDRC" alone. Files made by mutagen and by id3v2(1), the year as mutagen reads it.
TEST(Id3v2, YearOfTaggerFiles)
{
    if (!haveMutagen() || plainMp3Bytes().isEmpty())
        GTEST_SKIP() << "mutagen or lame missing";
    FakeServices fakes;
    const QString d = freshDir();
    // Each row gives how mutagen writes the year, the time written, the encoding, the version
    // mutagen then reads and the frame that must hold the year.
    const struct {
        const char *how;
        const char *when;
        int encoding;
        int version;
        const char *frame; // the frame that holds the year
    } rows[] = {
        {"v24", "2011-05-03T10:20", 3, 4, "TDRC"},
        {"v24", "1999", 1, 4, "TDRC"},
        {"v24", "2004-11", 0, 4, "TDRC"},
        {"v23", "2011-05-03T10:20", 0, 3, "TYER"},
        {"v23tdrc", "1987-06-01", 1, 3, "TDRC"},
        {"v23tdrc", "1970", 0, 3, "TDRC"},
    };
    int n = 0;
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.how) + " " + r.when);
        const QString path = makeMp3(d + QStringLiteral("/y%1.mp3").arg(n++));
        QByteArray out;
        ASSERT_TRUE(runPython(QString::fromUtf8(kMutagenYear),
                              {path, QString::fromLatin1(r.how), QString::fromLatin1(r.when), QString::number(r.encoding)},
                              &out));
        const QJsonObject m = QJsonDocument::fromJson(out).object();
        ASSERT_EQ(m.value(QStringLiteral("version")).toInt(), r.version);
        const QJsonArray frames = m.value(QStringLiteral("frames")).toArray();
        // This confirms the file really has the intended layout before the reader is judged on it.
        ASSERT_TRUE(frames.contains(QLatin1String(r.frame)));
        // A 2.4 tag must carry no TYER, so the year can only come from TDRC.
        if (r.version == 4) {
            ASSERT_FALSE(frames.contains(QLatin1String("TYER")));
        }
        const QString year = m.value(QStringLiteral("year")).toString();
        // Mutagen's year must be the first four characters of the time written, for example "2011"
        // from "2011-05-03T10:20".
        EXPECT_EQ(year, QString::fromLatin1(r.when).left(4));
        // Both read modes must give the same year and title.
        for (bool speed : {false, true}) {
            ID3v2_CLS t;
            t.setSettings({});
            t.setSpeedRead(speed);
            t.setFullFileName(path);
            EXPECT_EQ(t.Annee(), year) << (speed ? "fast read" : "full read");
            EXPECT_EQ(t.Titre(), QStringLiteral("Titre"));
        }
    }

    // id3v2(1) writes 2.3 tags with "TYER".
    if (!haveTool(QStringLiteral("id3v2")))
        GTEST_SKIP() << "id3v2 missing";
    const QString path = makeMp3(d + QStringLiteral("/tool.mp3"));
    ASSERT_TRUE(runTool(QStringLiteral("id3v2"), {QStringLiteral("-2"), QStringLiteral("-y"), QStringLiteral("1987"),
                                                  QStringLiteral("-t"), QStringLiteral("Titre"), path}));
    QByteArray out;
    // The "read" mode writes nothing and only reports the version and year of the tool's file.
    ASSERT_TRUE(runPython(QString::fromUtf8(kMutagenYear), {path, QStringLiteral("read"), QString(), QStringLiteral("0")}, &out));
    const QJsonObject m = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(m.value(QStringLiteral("version")).toInt(), 3);
    ID3v2_CLS t;
    t.setSettings({});
    t.setFullFileName(path);
    EXPECT_EQ(t.Annee(), m.value(QStringLiteral("year")).toString());
    EXPECT_EQ(t.Annee(), QStringLiteral("1987"));
}

// "TYER" wins over "TDRC" wherever it stands, unless it holds no text; a recording time that does not
// start with a year is shown as stored.
TEST(Id3v2, YearRules)
{
    FakeServices fakes;
    const QByteArray title = id3Frame("TIT2", text("T"), 4);
    const struct {
        const char *what;
        QByteArray frames;
        const char *year;
    } rows[] = {
        {"TYER then TDRC", id3Frame("TYER", text("1990"), 4) + id3Frame("TDRC", text("2011-05"), 4), "1990"},
        {"TDRC then TYER", id3Frame("TDRC", text("2011-05"), 4) + id3Frame("TYER", text("1990"), 4), "1990"},
        {"TYER without text", id3Frame("TYER", text(""), 4) + id3Frame("TDRC", text("2011"), 4), "2011"},
        {"empty TYER", id3Frame("TYER", {}, 4) + id3Frame("TDRC", text("2011"), 4), "2011"},
        {"blank before the time", id3Frame("TDRC", text(" 2011-05-03"), 4), "2011"},
        {"time without separators", id3Frame("TDRC", text("20110503"), 4), "2011"},
        {"two times", id3Frame("TDRC", QByteArray("\0" "2004\0" "2005", 10), 4), "2004"},
        {"UTF-16 time", id3Frame("TDRC", QByteArray(1, 1) + utf16le(QStringLiteral("1968-01")), 4), "1968"},
        {"not a time", id3Frame("TDRC", text("c. 1972"), 4), "c. 1972"},
        {"too short", id3Frame("TDRC", text("72"), 4), "72"},
        {"recording date of 2.3", id3Frame("TDAT", text("0305"), 4), ""},
    };
    for (const auto &r : rows) {
        for (bool speed : {false, true}) {
            // A 2.4 tag with a title before the year frames and 20 bytes of padding, read in both
            // modes.
            const ID3v2_CLS t = loaded(id3Tag(4, title + r.frames, 20), speed);
            EXPECT_EQ(t.Annee(), S(r.year)) << r.what << (speed ? " fast read" : "");
        }
    }
}

// Frame data built from value lists, byte for byte, and read back into the same values.
TEST(Id3v2, FrameDataBuiltFromValueLists)
{
    FakeServices fakes;
    // Builds a QStringList from UTF-8 literals, for rows with no special characters.
    auto list = [](std::initializer_list<const char *> fields) {
        QStringList v;
        for (const char *f : fields)
            v << QString::fromUtf8(f);
        return v;
    };
    // A NUL or a 0x01 character as the encoding field selects Latin-1 or UTF-16.
    const QString nul(QChar(0)), one(QChar(1));
    const struct {
        const char *what;
        QStringList values;
        QByteArray data;
        bool languageReplaced;
    } rows[] = {
        {"text", list({"14", "TIT2", "1", "0", "", "Été"}), B("\0\xC9t\xE9"), false},
        {"text in UTF-16", QStringList{"14", "TPE1", "1", "0", one, S("Aé")}, B("\x01\xFF\xFE" "A\0\xE9\0"), false},
        {"comment", QStringList{"12", "COMM", "1", "0", nul, "FRE", "note", "Texte"}, B("\0fre" "note\0Texte"), false},
        {"comment, bad language", QStringList{"12", "COMM", "1", "0", nul, "fr", "", "x"}, B("\0deu\0x"), true},
        {"lyrics in UTF-16", QStringList{"12", "USLT", "1", "0", one, "eng", "", S("Lá")},
         B("\x01" "eng\xFF\xFE\0\0\xFF\xFE" "L\0\xE1\0"), false},
        {"user text", QStringList{"16", "TXXX", "1", "0", nul, S("clé"), "valeur"}, B("\0cl\xE9\0valeur"), false},
        {"user link in UTF-16", QStringList{"16", "WXXX", "1", "0", one, "si", "http://a/"},
         B("\x01\xFF\xFEs\0i\0\0\0http://a/"), false},
        {"link", list({"22", "WOAR", "1", "0", "http://b/"}), QByteArray("http://b/"), false},
        {"picture", QStringList{"17", "APIC", "1", "0", nul, "image/png", QString(QChar(4)), "Dos", S("\u0089PNG")},
         B("\0image/png\0\x04" "Dos\0\x89PNG"), false},
        {"object", QStringList{"18", "GEOB", "1", "0", nul, "text/plain", "a.txt", "desc", "obj"},
         B("\0text/plain\0a.txt\0desc\0obj"), false},
        {"unknown frame", list({"0", "PRIV", "1", "0"}), QByteArray(), false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        bool replaced = false;
        // "deu" is the language used when a row's language is not three letters, and replaced
        // reports that it was used.
        const QByteArray data = buildId3v2FrameData(r.values, QStringLiteral("deu"), &replaced);
        EXPECT_EQ(data, r.data);
        EXPECT_EQ(replaced, r.languageReplaced);
        // An unknown frame gives no data and has nothing to decode.
        if (data.isEmpty())
            continue;
        Id3v2Frame f;
        f.name = r.values[1];
        f.data = data;
        f.valid = true;
        // Decoding must give back the value list the data was built from.
        QStringList back = decodeId3v2Frame(f);
        QStringList wanted = r.values;
        if (wanted[0] == QLatin1String("12"))
            wanted[5] = r.languageReplaced ? QStringLiteral("deu") : wanted[5].toLower();
        // An empty encoding field was written as byte 0, so it reads back as a NUL character. Rows
        // starting with "22" hold the URL at index 4.
        if (wanted.size() > 4 && wanted[4].isEmpty() && wanted[0] != QLatin1String("22"))
            wanted[4] = nul;
        EXPECT_EQ(back, wanted);
    }
}

// The tag header and frames as the writer lays them out, read back by the reader.
TEST(Id3v2, HeaderAndFramesBuilt)
{
    FakeServices fakes;
    // Size 111 fits one byte: 0x6F.
    EXPECT_EQ(id3v2::buildTagHeader(3, 0, 111), B("ID3\x03\0\0\0\0\0\x6F"));
    // 200 as a syncsafe size is 1 × 128 + 72, bytes 01 48.
    EXPECT_EQ(id3v2::buildTagHeader(3, 0, 200), B("ID3\x03\0\0\0\0\x01\x48"));
    // 0x0FFFFFFF is the largest syncsafe size, all four bytes 0x7F. Flag 0x10 is the 2.4 footer
    // flag.
    EXPECT_EQ(id3v2::buildTagHeader(4, 0x10, 0x0FFFFFFF), B("ID3\x04\0\x10\x7F\x7F\x7F\x7F"));
    const id3v2::TagHeader h = id3v2::TagHeader::parse(B("ID3\x04\0\x10\x7F\x7F\x7F\x7F").constData());
    EXPECT_TRUE(h.valid);
    EXPECT_EQ(h.size, 0x0FFFFFFF);
    // The total adds the 10-byte header and the 10-byte footer to the size.
    EXPECT_EQ(h.totalLength(), 0x0FFFFFFF + 20);

    // Sizes are plain 32-bit values, not syncsafe; flags are kept when there are two of them.
    EXPECT_EQ(id3v2::buildFrame(u"TIT2", QByteArray(), B("\0Titre")),
              B("TIT2\0\0\0\x06\0\0\0Titre"));
    // Frame sizes are plain: 200 is 0xC8, not the syncsafe 01 48.
    EXPECT_EQ(id3v2::buildFrame(u"TPE1", B("\x40\0"), QByteArray(200, 'a')).left(10),
              B("TPE1\0\0\0\xC8\x40\0"));
    // A flags argument that is not two bytes long is replaced by two zero bytes.
    EXPECT_EQ(id3v2::buildFrame(u"TPE1", B("\x40"), QByteArray(1, 'a')), B("TPE1\0\0\0\x01\0\0a"));

    // Three frames of 100 bytes in all, 11 bytes of padding: size 111, and the same three frames back.
    const QByteArray frames = id3v2::buildFrame(u"TIT2", {}, B("\0Titre"))
        + id3v2::buildFrame(u"TPE1", {}, QByteArray(1, '\0') + QByteArray(43, 'a'))
        + id3v2::buildFrame(u"TALB", {}, QByteArray(1, '\0') + QByteArray(19, 'b'));
    // The frames are 10 + 6, 10 + 44 and 10 + 20 bytes, 100 in all.
    ASSERT_EQ(frames.size(), 100);
    // The header size 111 covers the 100 frame bytes and the 11 NUL bytes of padding. FF FB after
    // it stands for the audio.
    const ID3v2_CLS t = loaded(id3v2::buildTagHeader(3, 0, 111) + frames + QByteArray(11, '\0') + "\xFF\xFB");
    ASSERT_EQ(t.Frames_Count(), 3);
    EXPECT_EQ(t.Frames_Space_Len(), 11);
    EXPECT_EQ(t.Titre(), QStringLiteral("Titre"));
    EXPECT_EQ(t.Artiste(), QString(43, u'a'));
    EXPECT_EQ(t.Album(), QString(19, u'b'));
}
