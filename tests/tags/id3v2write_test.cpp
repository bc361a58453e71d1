// The ID3v2 writer: the values set come back through mutagen and through our reader, in the encoding
// the text needs; the audio (everything after the tag and before an ID3v1 block) is never changed; the
// layout of the written tag; the rules of the setters and of the frame list; where the kept audio starts;
// the transplant of a whole tag; the refusals, which leave the file as it was.
#include "base/textfile.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"
#include "tags/id3v2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// What mutagen reads: version, frames it could not parse, and each frame with its encoding and values.
const char *kMutagenRead = R"PY(
import sys, json, base64
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
out = {'version': t.version[1], 'unknown': len(t.unknown_frames), 'frames': []}
for f in t.values():
    d = {'id': f.FrameID, 'enc': int(getattr(f, 'encoding', -1))}
    if f.FrameID in ('COMM', 'USLT'):
        d.update(lang=f.lang, desc=f.desc, text=str(f.text if f.FrameID == 'USLT' else f.text[0]))
    elif f.FrameID == 'APIC':
        d.update(mime=f.mime, type=int(f.type), desc=f.desc, data=base64.b64encode(f.data).decode())
    elif f.FrameID == 'WXXX':
        d.update(desc=f.desc, url=f.url)
    elif hasattr(f, 'text'):
        d['text'] = str(f.text[0])
    out['frames'].append(d)
print(json.dumps(out))
)PY";

// Tags a file with mutagen: version, text encoding.
const char *kMutagenWrite = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, COMM, TDRC, TYER, TXXX
path, version, enc = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
t = ID3()
t.add(TIT2(encoding=enc, text='Ancien titre'))
t.add(TPE1(encoding=enc, text='Ancien artiste \u0153'))
t.add(TALB(encoding=enc, text='Album gard\u00e9'))
t.add((TYER if version == 3 else TDRC)(encoding=enc, text='1999'))
t.add(COMM(encoding=enc, lang='eng', desc='', text='old comment'))
t.add(TXXX(encoding=enc, desc='gard\u00e9', text='valeur'))
t.save(path, v2_version=version)
)PY";

QJsonObject mutagenRead(const QString &path)
{
    QByteArray out;
    return runPython(QString::fromUtf8(kMutagenRead), {path}, &out) ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

QJsonObject mutagenFrame(const QJsonObject &m, const QString &id)
{
    for (const QJsonValue &f : m.value(QStringLiteral("frames")).toArray())
        if (f.toObject().value(QStringLiteral("id")).toString() == id)
            return f.toObject();
    return {};
}

// Bytes after the ID3v2 tag and before an ID3v1 block, found without the code under test.
QByteArray audioOf(const QByteArray &file)
{
    qsizetype start = 0;
    if (file.startsWith("ID3") && file.size() >= 10) {
        const auto b = [&](int i) { return qsizetype(quint8(file[i]) & 0x7F); };
        start = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
        if (file[3] == 4 && (quint8(file[5]) & 0x10))
            start += 10;
    }
    qsizetype end = file.size();
    if (end - start >= 128 && file.mid(end - 128, 3) == "TAG")
        end -= 128;
    return file.mid(start, end - start);
}

QByteArray id3v1Block(const char *title)
{
    QByteArray b("TAG");
    b += QByteArray(title).leftJustified(30, ' ');
    b += QByteArray(94, ' ');
    b += char(0);
    b += char(5);
    b += char(17);
    return b;
}

QByteArray pictureBytes(int n) { return pseudoRandomBytes(n, 777); }

// One MPEG-1 Layer III frame of 417 bytes (128 kbit/s, 44100 Hz), joint stereo; `tag` written 36 bytes
// in ("Xing", "VBRI"), with a frame count of 100.
QByteArray mpegFrame(const QByteArray &tag = QByteArray())
{
    QByteArray f("\xFF\xFB\x90\x64", 4);
    f += QByteArray(413, '\0');
    if (!tag.isEmpty()) {
        QByteArray t = tag;
        if (tag == "Xing")
            t += QByteArray("\x00\x00\x00\x03\x00\x00\x00\x64\x00\x00\xA2\xE4", 12);
        else
            t += QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00\xA2\xE4\x00\x00\x00\x64", 14);
        f.replace(36, t.size(), t);
    }
    return f;
}

struct Written {
    QByteArray bytes;
    QJsonObject mutagen;
};

class Id3v2WriteTest : public ::testing::Test {
protected:
    FakeServices fakes;
    QString dir;
    void SetUp() override { dir = freshDir(QStringLiteral("w")); }

    ID3v2_CLS loaded(const QString &path, Id3v2WriteSettings ws = {})
    {
        ID3v2_CLS t;
        t.setSettings({});
        t.setWriteSettings(ws);
        t.setFullFileName(path);
        return t;
    }
};

// ---------------------------------------------------------------------------------------------------------

TEST_F(Id3v2WriteTest, ValuesComeBackThroughMutagenAndOurReaderInTheEncodingTheyNeed)
{
    if (plainMp3Bytes().isEmpty() || !haveMutagen())
        GTEST_SKIP() << "lame, sox or mutagen missing";
    struct Case {
        const char *what;
        int startVersion; // 0: no tag; 3, 4: tagged by mutagen
        int startEncoding;
        bool withId3v1;
        const char *title;
        int titleEncoding; // what the title frame must be written in
    } const cases[] = {
        {"untagged file, Latin-1 text", 0, 0, false, "Été à Paris", 0},
        {"untagged file with ID3v1, text beyond Latin-1", 0, 0, true, "Œuvre 日本 €", 1},
        {"2.3 tag in UTF-16", 3, 1, true, "Deuxième", 0},
        {"2.4 tag in UTF-8", 4, 3, false, "Quatrième œuvre", 1},
    };
    const QByteArray picture = pictureBytes(3000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = makeMp3(dir + QStringLiteral("/t%1%2.mp3").arg(c.startVersion).arg(c.startEncoding));
        if (c.startVersion) {
            ASSERT_TRUE(runPython(QString::fromUtf8(kMutagenWrite),
                                  {path, QString::number(c.startVersion), QString::number(c.startEncoding)}));
        }
        if (c.withId3v1)
            writeFile(path, readFile(path) + id3v1Block("v1 title"));
        const QByteArray before = readFile(path);

        auto setValues = [&](ID3v2_CLS &t) {
            t.setTitre(S(c.title));
            t.setArtiste(QStringLiteral("  Les Frères  "));
            t.setAlbum(QString()); // removes the album
            t.setPiste(QStringLiteral("3/12"));
            t.setAnnee(QStringLiteral("2011"));
            t.setGenre(QStringLiteral("Rock"));
            t.setComment_Lang(QStringLiteral("FRE"));
            t.setComment_ShortDescription(QStringLiteral("note"));
            t.setComment(S("Commentaire ü"));
            t.setParole(S("Paroles ★ à chanter"));
            t.setUrl_Description(QStringLiteral("site"));
            t.setUrl(QStringLiteral("http://example.org/a?b=c"));
            QString mime = QStringLiteral("image/png"), desc = S("Couverture ✓");
            int type = 3, number = -1;
            t.Image_Set(picture, 0, mime, type, desc, number);
        };
        ID3v2_CLS t = loaded(path);
        setValues(t);
        ASSERT_TRUE(t.FrameModified());
        ASSERT_EQ(t.SetTag(), 0);
        EXPECT_FALSE(t.FrameModified());
        EXPECT_TRUE(fakes.prompter.boxes.empty()) << fakes.prompter.last().text.toStdString();

        const QByteArray after = readFile(path);
        EXPECT_EQ(audioOf(after), audioOf(before)) << "audio changed";
        if (c.withId3v1) {
            EXPECT_EQ(after.right(128), before.right(128));
        }
        const int version = c.startVersion == 4 ? 4 : 3;
        EXPECT_EQ(int(after[3]), version);
        const QByteArray tail = after.mid(10 + int(after[9]) + (int(after[8]) << 7) + (int(after[7]) << 14) - 11, 11);
        EXPECT_EQ(tail, QByteArray(11, '\0'));

        const QJsonObject m = mutagenRead(path);
        ASSERT_FALSE(m.isEmpty());
        EXPECT_EQ(m.value(QStringLiteral("version")).toInt(), version);
        EXPECT_EQ(m.value(QStringLiteral("unknown")).toInt(), 0);
        const QJsonObject tit2 = mutagenFrame(m, QStringLiteral("TIT2"));
        EXPECT_EQ(tit2.value(QStringLiteral("text")).toString(), S(c.title));
        EXPECT_EQ(tit2.value(QStringLiteral("enc")).toInt(), c.titleEncoding);
        EXPECT_EQ(mutagenFrame(m, QStringLiteral("TPE1")).value(QStringLiteral("text")).toString(), S("Les Frères"));
        EXPECT_EQ(mutagenFrame(m, QStringLiteral("TPE1")).value(QStringLiteral("enc")).toInt(), 0);
        EXPECT_TRUE(mutagenFrame(m, QStringLiteral("TALB")).isEmpty()) << "an empty album removes its frame";
        EXPECT_EQ(mutagenFrame(m, QStringLiteral("TRCK")).value(QStringLiteral("text")).toString(), QStringLiteral("3/12"));
        EXPECT_EQ(mutagenFrame(m, QStringLiteral("TCON")).value(QStringLiteral("text")).toString(), QStringLiteral("Rock"));
        const QJsonObject comm = mutagenFrame(m, QStringLiteral("COMM"));
        EXPECT_EQ(comm.value(QStringLiteral("lang")).toString(), QStringLiteral("fre"));
        EXPECT_EQ(comm.value(QStringLiteral("desc")).toString(), QStringLiteral("note"));
        EXPECT_EQ(comm.value(QStringLiteral("text")).toString(), S("Commentaire ü"));
        EXPECT_EQ(comm.value(QStringLiteral("enc")).toInt(), 0);
        const QJsonObject uslt = mutagenFrame(m, QStringLiteral("USLT"));
        EXPECT_EQ(uslt.value(QStringLiteral("text")).toString(), S("Paroles ★ à chanter"));
        EXPECT_EQ(uslt.value(QStringLiteral("enc")).toInt(), 1);
        EXPECT_EQ(uslt.value(QStringLiteral("lang")).toString(), QStringLiteral("fre"));
        const QJsonObject wxxx = mutagenFrame(m, QStringLiteral("WXXX"));
        EXPECT_EQ(wxxx.value(QStringLiteral("desc")).toString(), QStringLiteral("site"));
        EXPECT_EQ(wxxx.value(QStringLiteral("url")).toString(), QStringLiteral("http://example.org/a?b=c"));
        const QJsonObject apic = mutagenFrame(m, QStringLiteral("APIC"));
        EXPECT_EQ(apic.value(QStringLiteral("mime")).toString(), QStringLiteral("image/png"));
        EXPECT_EQ(apic.value(QStringLiteral("type")).toInt(), 3);
        EXPECT_EQ(apic.value(QStringLiteral("desc")).toString(), S("Couverture ✓"));
        EXPECT_EQ(apic.value(QStringLiteral("enc")).toInt(), 1);
        EXPECT_EQ(QByteArray::fromBase64(apic.value(QStringLiteral("data")).toString().toLatin1()), picture);
        if (c.startVersion) {
            // Frames nobody touched are carried over as they were.
            EXPECT_EQ(mutagenFrame(m, QStringLiteral("TXXX")).value(QStringLiteral("text")).toString(), QStringLiteral("valeur"));
            EXPECT_EQ(mutagenFrame(m, QStringLiteral("TXXX")).value(QStringLiteral("enc")).toInt(), c.startEncoding);
        }

        // Our reader, on a fresh object.
        ID3v2_CLS back = loaded(path);
        EXPECT_EQ(back.Titre(), S(c.title));
        EXPECT_EQ(back.Artiste(), S("Les Frères"));
        EXPECT_EQ(back.Album(), QString());
        EXPECT_EQ(back.Piste(), QStringLiteral("3/12"));
        EXPECT_EQ(back.Annee(), QStringLiteral("2011"));
        EXPECT_EQ(back.Genre(), QStringLiteral("Rock"));
        EXPECT_EQ(back.Comment(), S("Commentaire ü"));
        EXPECT_EQ(back.Comment_ShortDescription(), QStringLiteral("note"));
        EXPECT_EQ(back.Parole(), S("Paroles ★ à chanter"));
        EXPECT_EQ(back.Url(), QStringLiteral("http://example.org/a?b=c"));
        int btype = 3, bnumber = -1, benc = -1;
        QString bmime, bdesc;
        EXPECT_EQ(back.Image_Get(&benc, &bmime, btype, &bdesc, bnumber), picture);
        EXPECT_EQ(bdesc, S("Couverture ✓"));

        // The same values saved again give the same bytes.
        ID3v2_CLS again = loaded(path);
        setValues(again);
        ASSERT_EQ(again.SetTag(), 0);
        EXPECT_EQ(readFile(path), after);
    }
}

// The encoding byte written: ISO-8859-1 when the text fits, else UTF-16 with a byte-order mark; an
// encoding asked for is kept where the tag's version has it. Each decodes to the text set, in our
// reader and in mutagen.
TEST_F(Id3v2WriteTest, EveryWrittenEncodingDecodesToTheValueSet)
{
    const QByteArray stream = mpegFrame().repeated(3);
    struct Case {
        int version;
        const char *frame;
        int asked; // -1: none
        const char *text;
        int written;
    } const cases[] = {
        {3, "TIT2", -1, "Ça va, déjà", 0},  {3, "TIT2", -1, "Œuvre", 1},        {3, "TIT2", -1, "\u0080 contrôle", 1},
        {3, "TALB", 1, "plain", 1},         {3, "TALB", 3, "plain", 0},         {3, "TALB", 2, "日本", 1},
        {4, "TPE1", 3, "日本 ♫", 3},       {4, "TPE1", 2, "日本 ♫", 2},       {4, "TPE1", -1, "日本 ♫", 1},
        {4, "TCOM", 0, "Zoë", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + c.frame + c.text + std::to_string(c.asked));
        const QString path = writeFile(dir + QStringLiteral("/enc.mp3"),
                                       id3Tag(c.version, id3Frame("TRCK", QByteArray("\0" "1", 2), c.version)) + stream);
        ID3v2_CLS t = loaded(path);
        const QString id = QString::fromLatin1(c.frame);
        QStringList v{QString::number(14), id, QStringLiteral("1"), QStringLiteral("0"),
                      c.asked < 0 ? QString() : QString(QChar(char16_t(c.asked))), S(c.text)};
        const QByteArray data = t.ID_Data_Set(id, v);
        ASSERT_FALSE(data.isEmpty());
        EXPECT_EQ(int(data[0]), c.written);
        Id3v2Frame f;
        f.name = id;
        f.data = data;
        f.valid = true;
        EXPECT_EQ(decodeId3v2Frame(f).value(5), S(c.text));
        int k = -1;
        t.ID_Data_SetInFrames(id, v, k);
        ASSERT_EQ(t.SetTag(), 0);
        int n = 0;
        EXPECT_EQ(loaded(path).ID_Data_Get(id, n).value(5), S(c.text));
        if (haveMutagen()) {
            const QJsonObject m = mutagenRead(path);
            EXPECT_EQ(m.value(QStringLiteral("version")).toInt(), c.version);
            EXPECT_EQ(m.value(QStringLiteral("unknown")).toInt(), 0);
            EXPECT_EQ(mutagenFrame(m, id).value(QStringLiteral("text")).toString(), S(c.text));
            EXPECT_EQ(mutagenFrame(m, id).value(QStringLiteral("enc")).toInt(), c.written);
        }
    }
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(Id3v2WriteTest, WrittenLayoutHeaderFramesAndElevenBytesOfPadding)
{
    // Three frames of 100 bytes in all (3 x 10 header bytes + 70 data bytes).
    const QByteArray frames = id3Frame("TIT2", QByteArray(1, 0) + QByteArray(19, 't'))
        + id3Frame("TPE1", QByteArray(1, 0) + QByteArray(29, 'a')) + id3Frame("TXXX", QByteArray("\0d\0v", 4) + QByteArray(16, 'x'));
    ASSERT_EQ(frames.size(), 100);
    const QByteArray audio = QByteArray("not an mpeg stream, kept whole");
    const QString path = writeFile(dir + QStringLiteral("/layout.ogg"), id3Tag(3, frames, 40) + audio);
    ID3v2_CLS t = loaded(path);
    QByteArray flags;
    int k = 1;
    t.Frame_Set(QStringLiteral("TIT2"), t.FrameX_Data(1), flags, k); // a change that changes nothing
    ASSERT_EQ(t.SetTag(), 0);
    const QByteArray out = readFile(path);
    EXPECT_EQ(out.left(10), QByteArray("ID3\x03\x00\x00\x00\x00\x00\x6F", 10));
    EXPECT_EQ(out.mid(10, 100), frames);
    EXPECT_EQ(out.mid(110, 11), QByteArray(11, '\0'));
    EXPECT_EQ(out.mid(121), audio);
    ID3v2_CLS back = loaded(path);
    EXPECT_EQ(back.Frames_Count(), 3);
    EXPECT_EQ(back.Frames_Space_Len(), 11);
}

TEST_F(Id3v2WriteTest, SetterAndFrameListRules)
{
    const QByteArray frames = id3Frame("TIT2", QByteArray("\0Titre", 6)) + id3Frame("COMM", QByteArray("\0engd\0English", 14))
        + id3Frame("COMM", QByteArray("\0fre\0Fr", 8)) + id3Frame("TALB", QByteArray("\0Album", 6))
        + id3Frame("APIC", QByteArray("\0image/png\0\x04\0", 13) + QByteArray(50, 'p'));
    const QString path = writeFile(dir + QStringLiteral("/rules.mp3"), id3Tag(3, frames) + mpegFrame().repeated(4));
    const QByteArray before = readFile(path);

    ID3v2_CLS t = loaded(path);
    // A text beginning with "?" is a note of the reader: refused with a beep.
    t.setTitre(QStringLiteral("?TIT2:Valeur nulle?"));
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_FALSE(t.FrameModified());
    EXPECT_EQ(t.Titre(), QStringLiteral("Titre"));

    // An empty comment removes the comment shown (the default language's), not another one.
    EXPECT_EQ(t.Comment(), QStringLiteral("Fr"));
    t.setComment(QString());
    EXPECT_EQ(t.FrameX_Name(1), QStringLiteral("COMM"));
    EXPECT_FALSE(t.FrameX_Valide(1));
    EXPECT_EQ(t.Comment(), QStringLiteral("English"));

    // The album set moves to the front.
    t.setAlbum(QStringLiteral("Nouvel album"));
    EXPECT_EQ(t.FrameX_Name(1), QStringLiteral("TALB"));
    EXPECT_EQ(t.Album(), QStringLiteral("Nouvel album"));

    // A picture type outside 0..20: the default type, with a beep; empty data removes that type's picture.
    QString mime, desc = QStringLiteral("  dos ");
    int type = 25, number = -1;
    t.Image_Set(QByteArray(20, 'q'), 0, mime, type, desc, number);
    EXPECT_EQ(fakes.prompter.beeps, 2);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(mime, QStringLiteral("image/jpeg"));
    EXPECT_EQ(desc, QStringLiteral("dos"));
    QString mime4, desc4;
    int type4 = 4, number4 = -1;
    t.Image_Set(QByteArray(), 0, mime4, type4, desc4, number4);
    int e = 0, got = 4, n = -1;
    t.Image_Get(&e, &mime4, got, &desc4, n);
    EXPECT_EQ(got, 3) << "the type-4 picture is gone, the type-3 one stays";

    // A language that is not 3 letters, given to ID_Data_Set, becomes the default with a message.
    const QByteArray d = t.ID_Data_Set(QStringLiteral("USLT"), {QString(), QString(), QStringLiteral("1"), QStringLiteral("0"),
                                                               QString(), QStringLiteral("en"), QString(), QStringLiteral("la")});
    EXPECT_EQ(d, QByteArray("\0fre\0la", 7));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text,
              S("Procédure : ID3v2 \\ Modification de 'Parole'\nLa valeur 'en' de la propriété 'Language' n'est pas acceptée.\n"
                "Cette valeur a été remplacée par 'fre'."));
    EXPECT_EQ(fakes.prompter.last().title, S("Auralith 2012 : Valeur par défaut"));
    EXPECT_EQ(fakes.prompter.last().icon(), Box::Information);

    // Nothing reached the file yet.
    EXPECT_EQ(readFile(path), before);
    ASSERT_EQ(t.SetTag(), 0);
    ID3v2_CLS back = loaded(path);
    EXPECT_EQ(back.FrameX_Name(1), QStringLiteral("APIC"));
    EXPECT_EQ(back.FrameX_Name(2), QStringLiteral("TALB"));
    EXPECT_EQ(back.Comment(), QStringLiteral("English"));
    EXPECT_EQ(back.Comment_Lang(), QStringLiteral("eng"));
    EXPECT_EQ(audioOf(readFile(path)), audioOf(before));

    // With the setting off, a frame set stays where it is; with the numeric genre form, a genre of the table
    // is stored as its number.
    Id3v2WriteSettings ws;
    ws.frameInFirstIndexIfModified = false;
    ws.tconValueNumericWrite = true;
    ID3v2_CLS u = loaded(path, ws);
    u.setAlbum(QStringLiteral("Encore"));
    EXPECT_EQ(u.FrameX_Name(2), QStringLiteral("TALB"));
    u.setGenre(QStringLiteral("rock"));
    EXPECT_EQ(u.genreRaw(), QStringLiteral("(17)"));
    u.setGenre(QStringLiteral("Chanson à texte"));
    EXPECT_EQ(u.genreRaw(), S("Chanson à texte"));
}

TEST_F(Id3v2WriteTest, RemovingAFrameChecksItsNumberAndName)
{
    const QString path = writeFile(dir + QStringLiteral("/rm.ogg"),
                                   id3Tag(3, id3Frame("TIT2", QByteArray("\0T", 2)) + id3Frame("TPE1", QByteArray("\0A", 2))) + "x");
    struct Case {
        int k;
        QString name;
        const char *message; // empty: removed
    } const cases[] = {
        {0, QString(), "La frame n°0 n'existe pas."},
        {3, QString(), "La frame n°3 n'existe pas."},
        {1, QStringLiteral("TI"), "La frame de nom 'TI' n'est pas un nom de frame valide."},
        {1, QStringLiteral("TPE1"), "La frame n°1 ne correspond pas avec son nom de frame 'TPE1'."},
        {2, QStringLiteral(" tpe1 "), ""},
    };
    ID3v2_CLS t = loaded(path);
    for (const Case &c : cases) {
        fakes.prompter.boxes.clear();
        t.FrameX_Remove(c.k, c.name);
        if (*c.message) {
            ASSERT_EQ(fakes.prompter.boxes.size(), 1u) << c.k;
            EXPECT_EQ(fakes.prompter.last().text, S("Procédure : ID3v2 \\ Effacement d'une frame\n") + S(c.message));
            EXPECT_EQ(fakes.prompter.last().title, S("Auralith 2012 : Commande annulée"));
            EXPECT_EQ(fakes.prompter.last().icon(), Box::Exclamation);
        } else {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
        }
    }
    EXPECT_TRUE(t.FrameX_Valide(1));
    EXPECT_FALSE(t.FrameX_Valide(2));
    EXPECT_EQ(t.Artiste(), QString());
    ASSERT_EQ(t.SetTag(), 0);
    EXPECT_EQ(loaded(path).Frames_Count(), 1);
}

// Where the kept audio starts in an MP3 file: the bytes between the old tag and the first MPEG header are
// dropped only when they are padding or when that header is confirmed by the next one.
TEST_F(Id3v2WriteTest, AudioStartDropsOnlyPaddingOrBytesBeforeAConfirmedStream)
{
    const QByteArray tag = id3Tag(3, id3Frame("TIT2", QByteArray("\0Old", 4)));
    const QByteArray stream = mpegFrame().repeated(6);
    const QByteArray loneSync = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(600, 'n'); // no second header
    const QByteArray junk = QByteArray("JUNK DATA that is not audio ").repeated(4);
    QByteArray offByOne = tag + stream;
    offByOne[9] = char(offByOne[9] + 1); // the size claims one byte of the stream
    struct Case {
        const char *what;
        QByteArray file;
        QByteArray keptAudio; // what must follow the new tag
    } const cases[] = {
        {"no tag, stream at offset 0", stream, stream},
        {"stream right after the tag", tag + stream, stream},
        {"NUL padding after the tag", tag + QByteArray(700, '\0') + stream, stream},
        {"other bytes before a confirmed stream", tag + junk + stream, stream},
        {"other bytes before an unconfirmed header", tag + junk + loneSync, junk + loneSync},
        {"a size one byte too large", offByOne, stream},
        {"no tag, bytes before an unconfirmed header", junk + loneSync, junk + loneSync},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(dir + QStringLiteral("/start.mp3"), c.file);
        ID3v2_CLS t = loaded(path);
        t.setTitre(QStringLiteral("Nouveau"));
        ASSERT_EQ(t.SetTag(), 0);
        EXPECT_TRUE(fakes.prompter.boxes.empty());
        const QByteArray out = readFile(path);
        EXPECT_EQ(audioOf(out), c.keptAudio);
        EXPECT_EQ(loaded(path).Titre(), QStringLiteral("Nouveau"));
    }
}

TEST_F(Id3v2WriteTest, RefusalsLeaveTheFileAsItWas)
{
    const QByteArray stream = mpegFrame().repeated(120);
    const QByteArray xing = mpegFrame("Xing") + stream;
    const QByteArray vbri = mpegFrame("VBRI") + stream;
    // A tag that claims 5000 bytes while a header sits at offset 600, and none starts at 5000.
    QByteArray contradiction = id3Tag(3, id3Frame("TIT2", QByteArray("\0x", 2)), 4990 - 12);
    contradiction.replace(600, 4, "\xFF\xFB\x90\x64");
    contradiction += QByteArray(40, 'z') + stream;
    ASSERT_EQ(contradiction.mid(6, 4), syncsafe4(4990));
    struct Case {
        const char *what;
        QByteArray file;
        bool speedRead;
        bool vbrNotSaveAll;
        const char *message; // the start of the box's text; empty: written
    } const cases[] = {
        {"VBRI stream", vbri, false, false, "Procédure : ID3v2 \\ Ecriture du Tag\nL'encodage trouvé est 'VBRI'."},
        {"Xing stream", xing, false, false, ""},
        {"Xing stream, no VBR written",
         xing, false, true, "Procédure : ID3v2 \\ Ecriture du Tag\nVous n'avez pas les droits nécessaires pour effectuer cette commande."},
        {"fast read", stream, true, false,
         "Procédure : ID3v2 \\ Ecriture du Tag\nL'écriture est impossible car le mode 'SpeedRead' est activé."},
        {"tag size against the stream start", contradiction, false, false,
         "Procédure : ID3v2 \\ Ecriture du Tag\nLes informations concernant la taille du Tag et le début de l'entête Mpeg sont en "
         "contradiction.\nFichier : "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.prompter.boxes.clear();
        const QString path = writeFile(dir + QStringLiteral("/refused.mp3"), c.file);
        Id3v2WriteSettings ws;
        ws.vbrNotSaveTypeAll = c.vbrNotSaveAll;
        ID3v2_CLS t;
        t.setSettings({});
        t.setWriteSettings(ws);
        t.setSpeedRead(c.speedRead);
        t.setFullFileName(path);
        t.setTitre(QStringLiteral("Nouveau"));
        EXPECT_EQ(t.SetTag(), 0);
        if (!*c.message) {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
            EXPECT_EQ(audioOf(readFile(path)), c.file);
            continue;
        }
        EXPECT_EQ(readFile(path), c.file);
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
        EXPECT_TRUE(fakes.prompter.last().text.startsWith(S(c.message))) << fakes.prompter.last().text.toStdString();
        EXPECT_EQ(fakes.prompter.last().title, S("Auralith 2012 : Commande annulée"));
    }
    if (!fakes.prompter.boxes.empty()) {
        EXPECT_TRUE(fakes.prompter.last().text.endsWith(QStringLiteral("\n- Début Mpeg présumé suivant Tag=5001\n- Début Mpeg Mp3 trouvé=5041")))
            << fakes.prompter.last().text.toStdString();
    }
}

TEST_F(Id3v2WriteTest, DeletingTheTag)
{
    const QByteArray stream = mpegFrame().repeated(5);
    const QString path = writeFile(dir + QStringLiteral("/del.mp3"), id3Tag(3, id3Frame("TIT2", QByteArray("\0T", 2)), 30) + stream);
    ID3v2_CLS t = loaded(path);
    // Asked first; "No" keeps everything.
    fakes.prompter.answers = {Answer::No};
    EXPECT_EQ(t.SetTag(true, false, QByteArray(), true), 0);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, S("Désirez-vous réellement effacer la totalité du TAG de ce fichier?"));
    EXPECT_EQ(fakes.prompter.last().title, S("Auralith : Suppression du TAG ID3v2"));
    EXPECT_EQ(fakes.prompter.last().style, Box::YesNo | Box::Exclamation | Box::DefaultButton2);
    EXPECT_TRUE(t.Header_Valide());
    EXPECT_EQ(t.SetTag(true), 0);
    EXPECT_EQ(readFile(path), stream);
    EXPECT_FALSE(t.Header_Valide());
    // A file without a tag stays as it is; so does one whose frames have all been removed.
    EXPECT_EQ(t.SetTag(true), 0);
    EXPECT_EQ(readFile(path), stream);
    writeFile(path, id3Tag(3, id3Frame("TIT2", QByteArray("\0T", 2))) + stream);
    ID3v2_CLS u = loaded(path);
    u.setTitre(QString());
    EXPECT_EQ(u.SetTag(), 0);
    EXPECT_EQ(readFile(path), stream);
}

TEST_F(Id3v2WriteTest, Version24FramesStayValid)
{
    if (!haveMutagen())
        GTEST_SKIP() << "mutagen missing";
    // A 2.4 tag with an unsynchronised UTF-16 frame carrying a data-length indicator, and a UTF-8 frame.
    QByteArray raw("\x01\xFF\xFE", 3);
    for (QChar ch : S("Café ÿ fin"))
        raw += char(ch.unicode() & 0xFF) + QByteArray(1, char(ch.unicode() >> 8));
    const QByteArray stored = syncsafe4(quint32(raw.size())) + unsynchronise(raw);
    const QByteArray frames = id3Frame("TIT2", stored, 4, false, QByteArray("\x00\x03", 2))
        + id3Frame("TPE1", QByteArray("\x03" "Ann\xC3\xA9", 6), 4) + id3Frame("TDRC", QByteArray("\x00" "2020-05-01", 11), 4);
    const QByteArray stream = mpegFrame().repeated(4);
    const QString path = writeFile(dir + QStringLiteral("/v24.mp3"), id3Tag(4, frames, 20) + stream);
    ID3v2_CLS t = loaded(path);
    ASSERT_EQ(t.Titre(), S("Café ÿ fin"));
    t.setAlbum(QStringLiteral("Ajouté"));
    ASSERT_EQ(t.SetTag(), 0);
    const QByteArray out = readFile(path);
    EXPECT_EQ(out[3], '\x04');
    EXPECT_EQ(audioOf(out), stream);
    const QJsonObject m = mutagenRead(path);
    EXPECT_EQ(m.value(QStringLiteral("version")).toInt(), 4);
    EXPECT_EQ(m.value(QStringLiteral("unknown")).toInt(), 0);
    EXPECT_EQ(mutagenFrame(m, QStringLiteral("TIT2")).value(QStringLiteral("text")).toString(), S("Café ÿ fin"));
    EXPECT_EQ(mutagenFrame(m, QStringLiteral("TPE1")).value(QStringLiteral("text")).toString(), S("Anné"));
    EXPECT_EQ(mutagenFrame(m, QStringLiteral("TPE1")).value(QStringLiteral("enc")).toInt(), 3);
    EXPECT_EQ(mutagenFrame(m, QStringLiteral("TALB")).value(QStringLiteral("text")).toString(), S("Ajouté"));
    EXPECT_EQ(mutagenFrame(m, QStringLiteral("TDRC")).value(QStringLiteral("text")).toString(), QStringLiteral("2020-05-01"));
    EXPECT_EQ(loaded(path).Titre(), S("Café ÿ fin"));
}

// Version 2.2 frames become their 2.3 forms when the tag is changed; a tag holding frames that have none
// is not rewritten (its frames would be lost), and the user is told; deleting it stays possible.
TEST_F(Id3v2WriteTest, Version22TagsAreConvertedOrRefusedNeverDropped)
{
    if (!haveMutagen())
        GTEST_SKIP() << "mutagen missing";
    auto frame22 = [](const char *id, const QByteArray &data) {
        return QByteArray(id, 3) + char(data.size() >> 16) + char(data.size() >> 8) + char(data.size()) + data;
    };
    auto tag22 = [](const QByteArray &frames) {
        return QByteArray("ID3\x02\x00\x00", 6) + syncsafe4(quint32(frames.size() + 5)) + frames + QByteArray(5, '\0');
    };
    const QByteArray picture = pictureBytes(500);
    const QByteArray frames = frame22("TT2", QByteArray("\0Ancien titre", 13)) + frame22("TP1", QByteArray("\0Artiste", 8))
        + frame22("COM", QByteArray("\0fre\0Un commentaire", 19))
        + frame22("PIC", QByteArray("\0PNG\x03Recto\0", 11) + picture);
    const QByteArray stream = mpegFrame().repeated(4);
    const QString path = writeFile(dir + QStringLiteral("/v22.mp3"), tag22(frames) + stream);
    ID3v2_CLS t = loaded(path);
    ASSERT_TRUE(t.framesUnparsed());
    t.setAlbum(QStringLiteral("Album ajouté"));
    EXPECT_EQ(t.Titre(), QStringLiteral("Ancien titre"));
    ASSERT_EQ(t.SetTag(), 0);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    const QByteArray out = readFile(path);
    EXPECT_EQ(out[3], '\x03');
    EXPECT_EQ(audioOf(out), stream);
    const QJsonObject m = mutagenRead(path);
    EXPECT_EQ(m.value(QStringLiteral("version")).toInt(), 3);
    EXPECT_EQ(m.value(QStringLiteral("unknown")).toInt(), 0);
    EXPECT_EQ(mutagenFrame(m, QStringLiteral("TIT2")).value(QStringLiteral("text")).toString(), QStringLiteral("Ancien titre"));
    EXPECT_EQ(mutagenFrame(m, QStringLiteral("TPE1")).value(QStringLiteral("text")).toString(), QStringLiteral("Artiste"));
    EXPECT_EQ(mutagenFrame(m, QStringLiteral("TALB")).value(QStringLiteral("text")).toString(), S("Album ajouté"));
    EXPECT_EQ(mutagenFrame(m, QStringLiteral("COMM")).value(QStringLiteral("text")).toString(), QStringLiteral("Un commentaire"));
    const QJsonObject apic = mutagenFrame(m, QStringLiteral("APIC"));
    EXPECT_EQ(apic.value(QStringLiteral("mime")).toString(), QStringLiteral("image/png"));
    EXPECT_EQ(apic.value(QStringLiteral("type")).toInt(), 3);
    EXPECT_EQ(apic.value(QStringLiteral("desc")).toString(), QStringLiteral("Recto"));
    EXPECT_EQ(QByteArray::fromBase64(apic.value(QStringLiteral("data")).toString().toLatin1()), picture);

    // A frame without a 2.3 form (an encrypted meta frame): refused, said, nothing written.
    const QByteArray odd = tag22(frame22("TT2", QByteArray("\0Ab", 3)) + frame22("CRM", QByteArray("owner\0x", 7)));
    const QString p2 = writeFile(dir + QStringLiteral("/v22odd.mp3"), odd + stream);
    ID3v2_CLS u = loaded(p2);
    u.setTitre(QStringLiteral("Nouveau"));
    EXPECT_EQ(u.SetTag(), 0);
    EXPECT_EQ(readFile(p2), odd + stream);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.contains(
        S("Le TAG de ce fichier est au format ID3v2.2 et contient des données que le programme ne sait pas convertir (CRM).")))
        << fakes.prompter.last().text.toStdString();
    // Deleting it is allowed.
    EXPECT_EQ(u.SetTag(true), 0);
    EXPECT_EQ(readFile(p2), stream);
}

TEST_F(Id3v2WriteTest, TagOf256MebibytesIsRefused)
{
    const QByteArray stream = mpegFrame().repeated(3);
    const QString path = writeFile(dir + QStringLiteral("/big.mp3"), stream);
    ID3v2_CLS t = loaded(path);
    const QByteArray data = QByteArray(1, 0) + QByteArray(16 * 1024 * 1024 - 1, 'b'); // shared by every frame
    for (int i = 0; i < 16; ++i) {
        QByteArray flags;
        int k = -1;
        t.Frame_Set(QStringLiteral("TXX%1").arg(QChar(u'A' + i)), data, flags, k);
    }
    int error = 0;
    EXPECT_TRUE(t.buildTagBytes(&error).isEmpty());
    EXPECT_EQ(error, 7);
    EXPECT_EQ(t.SetTag(), 0);
    EXPECT_EQ(readFile(path), stream);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Le TAG dépasse la taille maximale d'un TAG ID3v2 (256 Mo)")));
    // One frame less fits.
    t.FrameX_Remove(1);
    EXPECT_EQ(t.buildTagBytes(&error).size(), 15 * (data.size() + 10) + 21);
    EXPECT_EQ(error, 0);
}

TEST_F(Id3v2WriteTest, TransplantOfAWholeTag)
{
    const QByteArray streamA = mpegFrame().repeated(3), streamB = mpegFrame().repeated(5) + id3v1Block("b");
    const QByteArray tagA = id3Tag(3, id3Frame("TIT2", QByteArray("\0De A", 5)) + id3Frame("TPE1", QByteArray("\0Artiste A", 10)), 7);
    const QString a = writeFile(dir + QStringLiteral("/a.mp3"), tagA + streamA);
    const QString b = writeFile(dir + QStringLiteral("/b.mp3"), id3Tag(3, id3Frame("TIT2", QByteArray("\0De B", 5))) + streamB);

    ID3v2_CLS ta = loaded(a);
    QByteArray exported;
    QString name;
    ASSERT_EQ(ta.Export_Tag_Binary(exported, true, name), 0);
    EXPECT_EQ(exported, tagA);
    EXPECT_EQ(name, dir + QStringLiteral("/a.ID3v2_3"));
    EXPECT_EQ(readFile(name), tagA);

    ID3v2_CLS tb = loaded(b);
    QString from = name;
    ASSERT_EQ(tb.Import_Tag_Binary(QByteArray(), from), 0);
    EXPECT_EQ(readFile(b), tagA + streamB);
    EXPECT_EQ(tb.Titre(), QStringLiteral("De A"));
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    // What does not parse as a whole tag is refused; the file stays.
    QByteArray truncated = tagA.left(tagA.size() - 3);
    QByteArray badVersion = tagA;
    badVersion[3] = 5;
    for (const QByteArray &bad : {QByteArray("garbage bytes, not a tag"), truncated, badVersion}) {
        fakes.prompter.boxes.clear();
        QString none;
        EXPECT_EQ(tb.Import_Tag_Binary(bad, none), 0);
        EXPECT_EQ(readFile(b), tagA + streamB);
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
        EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Les données importées ne forment pas un TAG ID3v2 valide")));
    }
    // An empty export file, and a target without audio.
    fakes.prompter.boxes.clear();
    QString empty = writeFile(dir + QStringLiteral("/empty.ID3v2_3"), QByteArray());
    EXPECT_EQ(tb.Import_Tag_Binary(QByteArray(), empty), 0);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Tag exporté vide !"));
    const QString bare = writeFile(dir + QStringLiteral("/bare.ogg"), tagA);
    ID3v2_CLS tc = loaded(bare);
    QString none;
    EXPECT_EQ(tc.SetTag(false, false, tagA), 0);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("FluxAudio vide !"));
    EXPECT_EQ(readFile(bare), tagA);
}

TEST_F(Id3v2WriteTest, ModeKeptLinksNamedAndAFailedWriteChangesNothing)
{
    const QByteArray file = id3Tag(3, id3Frame("TIT2", QByteArray("\0T", 2))) + mpegFrame().repeated(3);
    const QString path = writeFile(dir + QStringLiteral("/m.mp3"), file);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString other = dir + QStringLiteral("/other-name.mp3");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    ID3v2_CLS t = loaded(path);
    t.setTitre(QStringLiteral("Nouveau"));
    ASSERT_EQ(t.SetTag(), 0);
    EXPECT_TRUE(t.lastWriteBrokeLinks());
    EXPECT_EQ(readFile(other), file) << "the other name keeps the old file, whole";
    EXPECT_EQ(loaded(path).Titre(), QStringLiteral("Nouveau"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A write that fails before the rename: the old file stays, nothing temporary is left, the error is returned.
    const QByteArray now = readFile(path);
    setAtomicWriteFailureHook([](const QString &) { return true; });
    ID3v2_CLS u = loaded(path);
    u.setTitre(QStringLiteral("Jamais écrit"));
    EXPECT_EQ(u.SetTag(), 75);
    setAtomicWriteFailureHook(nullptr);
    EXPECT_EQ(readFile(path), now);
    EXPECT_TRUE(u.FrameModified());
    EXPECT_TRUE(u.Errors_Str().contains(QStringLiteral("Accès impossible au fichier/75"))) << u.Errors_Str().toStdString();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A file gone since it was read: the error number of the read is returned, nothing is created.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(u.SetTag(), 53);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(u.Errors_Str().contains(QStringLiteral("Accès impossible au fichier/53"))) << u.Errors_Str().toStdString();
}

} // namespace
