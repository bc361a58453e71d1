// Picture headers against ImageMagick's identify on pictures made here; sizes too large for its policy
// written by hand into real headers; truncated and damaged headers.
#include "library/pictureinfo.h"

#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// The real ImageMagick (a wrapper earlier on the PATH may stand in for it).
QString convertTool()
{
    for (const char *p : {"/usr/bin/convert-im6.q16", "/usr/bin/convert"})
        if (QFileInfo(QString::fromLatin1(p)).isExecutable())
            return QString::fromLatin1(p);
    return QStringLiteral("convert");
}

bool haveImageMagick() { return haveTool(QStringLiteral("identify")) && QFileInfo(convertTool()).exists(); }

// identify's format, width and height, with its format named as the reader names it.
struct Oracle {
    QString type;
    qint64 width = -1, height = -1;
};
Oracle identify(const QString &path)
{
    QByteArray out;
    if (!runTool(QStringLiteral("identify"), {QStringLiteral("-ping"), QStringLiteral("-format"),
                                              QStringLiteral("%m %w %h"), path},
                 &out))
        return {};
    const QStringList f = QString::fromLatin1(out).split(u' ');
    if (f.size() != 3)
        return {};
    QString type = f[0];
    if (type.startsWith(QStringLiteral("BMP")))
        type = QStringLiteral("BMP");
    else if (type == u"JPEG")
        type = QStringLiteral("JPG");
    return {type, f[1].toLongLong(), f[2].toLongLong()};
}

// Runs convert; its last argument is the output.
bool magick(const QStringList &args) { return runTool(convertTool(), args); }

QByteArray be32(quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// A PNG of any size, by hand: signature, IHDR, one empty IDAT, IEND (no decoder is needed for the header).
QByteArray pngHeaderOnly(quint32 w, quint32 h)
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    b += be32(13) + "IHDR" + be32(w) + be32(h) + QByteArray("\x08\x00\x00\x00\x00", 5) + be32(0);
    return b;
}

} // namespace

// Each generated picture reads as identify reads it.
TEST(PictureInfo, GeneratedPicturesAgreeWithIdentify)
{
    if (!haveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const QString dir = freshDir(QStringLiteral("pics")) + u'/';
    const QString longComment(40000, u'x'); // a JPEG segment longer than 32767 bytes
    const struct {
        const char *name;
        const char *format; // ImageMagick's output format, when the extension does not say it
        QStringList args;
    } cases[] = {
        {"a.png", "", {"-size", "40x30", "xc:red"}},
        {"tall.png", "", {"-size", "7x300", "gradient:"}},
        {"a.gif", "", {"-size", "33x17", "xc:blue"}},
        {"v3.bmp", "BMP3:", {"-size", "40x30", "xc:red"}},
        {"os2.bmp", "BMP2:", {"-size", "21x13", "xc:red"}},
        {"v5.bmp", "", {"-size", "17x9", "xc:green"}},
        {"base.jpg", "", {"-size", "640x480", "plasma:"}},
        {"prog.jpg", "", {"-size", "320x200", "plasma:", "-interlace", "JPEG"}},
        {"comment.jpg", "", {"-size", "40x30", "xc:red", "-set", "comment", longComment}},
        {"q50.jpg", "", {"-size", "50x60", "xc:red", "-quality", "50"}},
    };
    for (const auto &c : cases) {
        const QString file = dir + QString::fromLatin1(c.name);
        ASSERT_TRUE(runTool(convertTool(), c.args + QStringList{QString::fromLatin1(c.format) + file})) << c.name;
        ASSERT_TRUE(QFileInfo(file).isFile()) << c.name;
        const Oracle o = identify(file);
        ASSERT_FALSE(o.type.isEmpty()) << c.name;
        const PictureInfo got = readPictureInfo(file);
        EXPECT_EQ(got.type, o.type) << c.name;
        EXPECT_EQ(got.width, o.width) << c.name;
        EXPECT_EQ(got.height, o.height) << c.name;
        // The same bytes in memory read the same.
        const PictureInfo mem = pictureInfoFromBytes(readFile(file));
        EXPECT_EQ(mem.sizeText(), got.sizeText()) << c.name;
    }
}

// Sizes at and above 32768 read as the header's unsigned values.
TEST(PictureInfo, LargeSizesAreNotCutToSixteenBits)
{
    const QString dir = freshDir(QStringLiteral("wide")) + u'/';
    for (const auto &[w, h] : {std::pair<quint32, quint32>{65636, 2}, {40000, 3}, {3, 70000}}) {
        const QString file = writeFile(dir + QStringLiteral("p%1x%2.png").arg(w).arg(h), pngHeaderOnly(w, h));
        const PictureInfo got = readPictureInfo(file);
        EXPECT_EQ(got.type, u"PNG");
        EXPECT_EQ(got.width, w);
        EXPECT_EQ(got.height, h);
    }
    if (!haveImageMagick())
        return;
    // A real JPEG whose frame header is rewritten to 40000 wide and 33000 high (the decoders refuse to
    // open a picture that large, so the expected numbers are the ones written).
    const QString jpg = dir + QStringLiteral("small.jpg");
    ASSERT_TRUE(magick({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("xc:red"), jpg}));
    QByteArray bytes = readFile(jpg);
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    bytes[sof + 5] = char(33000 >> 8), bytes[sof + 6] = char(33000 & 0xFF);
    bytes[sof + 7] = char(40000 >> 8), bytes[sof + 8] = char(40000 & 0xFF);
    const PictureInfo got = readPictureInfo(writeFile(dir + QStringLiteral("big.jpg"), bytes));
    EXPECT_EQ(got.sizeText(), QStringLiteral("JPG:40000x33000"));
}

// A BMP stored top-down (negative height) has the positive height identify gives.
TEST(PictureInfo, TopDownBitmap)
{
    if (!haveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const QString dir = freshDir(QStringLiteral("bmp")) + u'/';
    ASSERT_TRUE(magick({QStringLiteral("-size"), QStringLiteral("12x34"), QStringLiteral("xc:red"),
                        QStringLiteral("BMP3:") + dir + QStringLiteral("t.bmp")}));
    QByteArray b = readFile(dir + QStringLiteral("t.bmp"));
    ASSERT_GE(b.size(), 26);
    const qint32 negative = -34;
    for (int i = 0; i < 4; ++i)
        b[22 + i] = char(quint32(negative) >> (8 * i));
    const QString td = writeFile(dir + QStringLiteral("td.bmp"), b);
    const Oracle o = identify(td);
    ASSERT_EQ(o.height, 34);
    const PictureInfo got = readPictureInfo(td);
    EXPECT_EQ(got.sizeText(), QStringLiteral("BMP:12x34"));
}

// Every prefix of a real file gives either nothing or the whole file's answer; the prefixes shorter than
// the header give nothing.
TEST(PictureInfo, TruncatedFiles)
{
    if (!haveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const QString dir = freshDir(QStringLiteral("cut")) + u'/';
    const struct {
        const char *name;
        int headerBytes; // the shortest prefix that holds the sizes
    } cases[] = {{"c.png", 24}, {"c.gif", 10}, {"BMP3:c.bmp", 26}, {"c.jpg", -1}};
    for (const auto &c : cases) {
        const QString output = QString::fromLatin1(c.name); // ImageMagick's "FORMAT:file"
        const int colon = output.indexOf(u':') + 1;
        ASSERT_TRUE(magick({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("xc:red"),
                            output.left(colon) + dir + output.mid(colon)}));
        const QString file = dir + output.mid(colon);
        const QByteArray whole = readFile(file);
        ASSERT_FALSE(whole.isEmpty()) << c.name;
        const PictureInfo full = readPictureInfo(file);
        ASSERT_TRUE(full.known()) << c.name;
        for (int n = 0; n < whole.size(); ++n) {
            const QString cut = writeFile(dir + QStringLiteral("cut.bin"), whole.left(n));
            const PictureInfo got = readPictureInfo(cut);
            if (got.known()) {
                EXPECT_EQ(got.sizeText(), full.sizeText()) << c.name << " cut at " << n;
            }
            if (c.headerBytes > 0) {
                EXPECT_EQ(got.known(), n >= c.headerBytes) << c.name << " cut at " << n;
            }
        }
    }
}

// Hand-made JPEG layouts: where the walk must stop.
TEST(PictureInfo, JpegWalkTable)
{
    const QByteArray soi("\xFF\xD8", 2);
    const QByteArray sof = QByteArray("\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80\x03", 10) + QByteArray(15, '\0');
    const struct {
        const char *name;
        QByteArray bytes;
        const char *expected; // sizeText(), or "" for an unread header
    } cases[] = {
        {"frame after an application segment",
         soi + QByteArray("\xFF\xE0\x00\x04" "ab", 6) + sof, "JPG:640x480"},
        {"fill bytes before a marker", soi + QByteArray("\xFF\xFF\xFF", 3) + sof.mid(1), "JPG:640x480"},
        {"garbage before the start of image", QByteArray("junk") + soi + sof, "JPG:640x480"},
        {"no start of image", QByteArray("\x00\xD8\xFF", 3) + sof, ""},
        {"segment length below 2", soi + QByteArray("\xFF\xE1\x00\x01", 4) + sof, "JPG:0x0"},
        {"segment running past the end", soi + QByteArray("\xFF\xE1\xFF\xF0", 4) + sof, ""},
        {"scan data before any frame header", soi + QByteArray("\xFF\xDA\x00\x02", 4) + sof, ""},
        {"progressive frame", soi + QByteArray("\xFF\xC2", 2) + sof.mid(2), "JPG:640x480"},
        {"arithmetic frame", soi + QByteArray("\xFF\xC9", 2) + sof.mid(2), "JPG:640x480"},
        {"huffman table is no frame", soi + QByteArray("\xFF\xC4\x00\x02", 4) + sof, "JPG:640x480"},
        {"frame header cut short", soi + sof.left(7), ""},
        {"empty", QByteArray(), ""},
    };
    for (const auto &c : cases) {
        const PictureInfo got = pictureInfoFromBytes(c.bytes);
        EXPECT_EQ(got.known() ? got.sizeText() : QString(), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(PictureInfo, UnreadableFiles)
{
    const QString dir = freshDir(QStringLiteral("none")) + u'/';
    EXPECT_FALSE(readPictureInfo(dir + QStringLiteral("missing.jpg")).known());
    EXPECT_FALSE(readPictureInfo(dir).known());
    EXPECT_FALSE(readPictureInfo(QString()).known());
    EXPECT_EQ(PictureInfo().sizeText(), QStringLiteral("UNKNOWN:0x0"));
}

TEST(PictureInfo, PictureExtensions)
{
    for (const char *yes : {"a.bmp", "/x/a.GIF", "a.Jpg", "a.wmf"})
        EXPECT_TRUE(isPictureFile(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"a.png", "a.jpeg", "jpg", "a.bmp.mp3", ""})
        EXPECT_FALSE(isPictureFile(QString::fromLatin1(no))) << no;
}

// The picture dropped for an ID3v2 tag: name, content and size, with the exact refusal texts.
TEST(PictureInfo, CheckPictureForTag)
{
    if (!haveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const QString dir = freshDir(QStringLiteral("tagpic")) + u'/';
    const auto jpeg = [&](const QString &name, const QString &size) {
        return magick({QStringLiteral("-size"), size, QStringLiteral("xc:red"), QStringLiteral("JPEG:") + dir + name})
                   ? dir + name : QString();
    };
    const QString ok = jpeg(QStringLiteral("ok.JPG"), QStringLiteral("32x32"));
    const QString narrow = jpeg(QStringLiteral("narrow.jpg"), QStringLiteral("31x400"));
    const QString longName = jpeg(QStringLiteral("cover.jpeg"), QStringLiteral("100x100"));
    ASSERT_TRUE(magick({QStringLiteral("-size"), QStringLiteral("64x64"), QStringLiteral("xc:red"),
                        QStringLiteral("PNG:") + dir + QStringLiteral("png.jpg")}));
    const QString onlyJpg = QStringLiteral("Seule une image de type 'JPG' peut être importée.");
    const struct {
        QString path;
        bool accepted;
        QString problem;
    } cases[] = {
        {ok, true, QString()},
        {narrow, false, QStringLiteral("L'image à importer ne correspond pas aux critères. ( 31 *  400)")},
        {longName, false, onlyJpg},
        {dir + QStringLiteral("png.jpg"), false, onlyJpg},
        {dir + QStringLiteral("missing.jpg"), false, onlyJpg},
    };
    for (const auto &c : cases) {
        FakeServices fakes;
        EXPECT_EQ(checkPictureForTag(c.path), c.accepted) << qPrintable(c.path);
        if (c.accepted) {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
            continue;
        }
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u) << qPrintable(c.path);
        const BoxRecord &box = fakes.prompter.last();
        EXPECT_TRUE(box.text.contains(c.problem)) << qPrintable(box.text);
        EXPECT_TRUE(box.text.contains(QStringLiteral("Importation d'une image"))) << qPrintable(box.text);
        EXPECT_TRUE(box.text.contains(QStringLiteral("Fichier : '") + c.path + u'\'')) << qPrintable(box.text);
        EXPECT_EQ(box.icon(), Box::Information);
    }
}
