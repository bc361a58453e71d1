#include "base/cp1252.h"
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

QJsonObject mutagenRead(const QString &path)
{
    QByteArray out;
    return runPython(QString::fromUtf8(kMutagenRead), {path}, &out) ? QJsonDocument::fromJson(out).object()
                                                                     : QJsonObject();
}

QByteArray pictureBytes(int n)
{
    QByteArray b(n, '\0');
    quint32 x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 23);
    }
    b[0] = char(0xFF); // sync-like bytes inside the data
    b[1] = char(0xE0);
    return b;
}

ID3v2_CLS loaded(const QByteArray &bytes, bool speed = false, Id3v2Settings s = {})
{
    ID3v2_CLS t;
    t.setSettings(s);
    t.setSpeedRead(speed);
    t.loadBytes(bytes);
    return t;
}

QByteArray text(const char *s, char enc = 0) { return QByteArray(1, enc) + QByteArray(s); }

QByteArray utf16le(const QString &s, bool bom = true)
{
    QByteArray b = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : s) {
        b += char(c.unicode() & 0xFF);
        b += char(c.unicode() >> 8);
    }
    return b;
}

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
    qint64 readAt(qint64 offset, char *dst, qint64 n) override
    {
        ++reads;
        bytes += n;
        return inner_.readAt(offset, dst, n);
    }
    int reads = 0;
    qint64 bytes = 0;

private:
    MemoryTagSource inner_;
};

} // namespace

// Tags written by mutagen in both versions and every encoding it writes, read by us and by mutagen.
// Where the program deliberately differs from mutagen the expectation says why.
TEST(Id3v2, AgreesWithMutagen)
{
    if (!haveMutagen() || plainMp3Bytes().isEmpty())
        GTEST_SKIP() << "mutagen or lame missing";
    FakeServices fakes;
    const QString d = freshDir();
    const QByteArray pic = pictureBytes(5000);
    const QString picPath = writeFile(d + QStringLiteral("/cover.png"), pic);
    const struct { int version, encoding; } rows[] = {{3, 0}, {3, 1}, {4, 0}, {4, 1}, {4, 2}, {4, 3}};
    for (auto r : rows) {
        const QString what = QStringLiteral("v2.%1 enc %2").arg(r.version).arg(r.encoding);
        SCOPED_TRACE(what.toStdString());
        const QString path = makeMp3(d + QStringLiteral("/%1%2.mp3").arg(r.version).arg(r.encoding));
        ASSERT_TRUE(runPython(QString::fromUtf8(kMutagenWrite),
                              {path, QString::number(r.version), QString::number(r.encoding), picPath}));
        const QJsonObject m = mutagenRead(path);
        ASSERT_FALSE(m.isEmpty());

        ID3v2_CLS t;
        t.setSettings({});
        t.setFullFileName(path);
        ASSERT_TRUE(t.Header_Valide());
        EXPECT_EQ(t.Header_VersionMaj(), QString::number(r.version));
        EXPECT_TRUE(t.Errors_Str().isEmpty());
        QStringList names;
        for (int k = 1; k <= t.Frames_Count(); ++k)
            names << t.FrameX_Name(k);
        QStringList theirs;
        for (const QJsonValue &v : m.value(QStringLiteral("frames")).toArray())
            theirs << v.toString();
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
        // Only "TYER" is the year: a 2.4 tag's "TDRC" is a frame like any other.
        EXPECT_EQ(t.Annee(), r.version == 3 ? QStringLiteral("2011") : QString());
        // The numeric genre is shown by name (mutagen keeps the stored "(17)").
        EXPECT_EQ(tx.value(QStringLiteral("TCON")).toString(), QStringLiteral("(17)"));
        EXPECT_EQ(t.Genre(), QStringLiteral("Rock"));

        const QJsonObject comm = m.value(QStringLiteral("comm")).toObject();
        EXPECT_EQ(t.Comment(), comm.value(QStringLiteral("fre")).toArray().at(1).toString());
        EXPECT_EQ(t.Comment_Lang(), QStringLiteral("fre"));
        EXPECT_EQ(t.Comment_ShortDescription(), QStringLiteral("note"));
        const QJsonArray uslt = m.value(QStringLiteral("uslt")).toObject().value(QStringLiteral("fre")).toArray();
        EXPECT_EQ(t.Parole(), uslt.at(1).toString());
        EXPECT_GT(t.Parole().size(), 128);

        const QJsonArray apic = m.value(QStringLiteral("apic")).toArray();
        int enc = -1, type = -1, number = 0;
        QString mime, desc;
        const QByteArray data = t.Image_Get(&enc, &mime, type, &desc, number);
        EXPECT_EQ(data, QByteArray::fromBase64(apic.at(3).toString().toLatin1()));
        EXPECT_EQ(data, pic);
        EXPECT_EQ(mime, apic.at(0).toString());
        EXPECT_EQ(type, apic.at(1).toInt());
        EXPECT_EQ(desc, apic.at(2).toString());
        EXPECT_EQ(t.FrameX_Name(number), QStringLiteral("APIC"));
        EXPECT_EQ(t.Image_TabIndexFrame_Count(), 1);

        const QJsonArray wxxx = m.value(QStringLiteral("wxxx")).toArray();
        EXPECT_EQ(t.Url(), wxxx.at(1).toString());
        EXPECT_EQ(t.Url_Description(), wxxx.at(0).toString());

        // The fast read gives the same principal values as the full one.
        ID3v2_CLS fast;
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
    EXPECT_EQ(fakes.prompter.beeps, 0);
}
