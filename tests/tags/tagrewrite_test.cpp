// The streamed rewrite of a media file: new bytes in front in place of the old tag, the rest copied,
// the ID3v1 block at the end kept, replaced, added or removed; a symbolic link stays a link; files that
// cannot be rewritten are refused with the old error number and left alone.
#include "support/testenv.h"
#include "tags/tagrewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

QByteArray block(char fill)
{
    return QByteArray("TAG") + QByteArray(125, fill);
}

TEST(TagRewrite, HeadBodyAndId3v1BlockTable)
{
    const QString dir = freshDir();
    const QByteArray oldTag("OLD-TAG-");
    // Larger than one block of the copy, with every byte value.
    QByteArray body(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(i * 31 + (i >> 11));
    using T = TagRewrite::Tail;
    struct Case {
        const char *what;
        bool hasV1;
        T tail;
        QByteArray head;
        QByteArray expectedTail;
    } const cases[] = {
        {"no block, kept", false, T::Keep, "NEW", ""},
        {"no block, added", false, T::Set, "NEW", block('n')},
        {"no block, removal changes nothing", false, T::Remove, "", ""},
        {"block kept", true, T::Keep, "NEWER", block('o')},
        {"block replaced", true, T::Set, "", block('n')},
        {"block removed", true, T::Remove, "N", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(dir + QStringLiteral("/f.mp3"), oldTag + body + (c.hasV1 ? block('o') : QByteArray()));
        TagRewrite r;
        r.keepFrom = oldTag.size();
        r.head = c.head;
        r.tail = c.tail;
        r.tailBlock = block('n');
        const TagRewriteResult res = rewriteTaggedFile(path, r);
        EXPECT_EQ(res.error, 0);
        EXPECT_TRUE(res.replaced);
        EXPECT_FALSE(res.linksBroken);
        EXPECT_EQ(res.audioBytes, body.size() + (c.tail == T::Keep ? c.expectedTail.size() : 0));
        EXPECT_TRUE(readFile(path) == c.head + body + c.expectedTail);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.mp3")});
    }
    // A block that lies before the bytes kept is not the file's ID3v1 block.
    const QString path = writeFile(dir + QStringLiteral("/short.mp3"), block('o') + "tail");
    TagRewrite r;
    r.keepFrom = 10;
    r.tail = T::Remove;
    EXPECT_EQ(rewriteTaggedFile(path, r).error, 0);
    EXPECT_EQ(readFile(path), (block('o') + "tail").mid(10));
}

TEST(TagRewrite, LinkFollowedAndFilesThatCannotBeRewritten)
{
    const QString dir = freshDir();
    const QString real = writeFile(dir + QStringLiteral("/real.mp3"), "OLDaudio");
    const QString link = dir + QStringLiteral("/link.mp3");
    ASSERT_TRUE(QFile::link(real, link));
    TagRewrite r;
    r.keepFrom = 3;
    r.head = "NEW";
    EXPECT_EQ(rewriteTaggedFile(link, r).error, 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), QByteArray("NEWaudio"));

    struct Case {
        const char *what;
        QString path;
        int error;
    } const cases[] = {
        {"missing file", dir + QStringLiteral("/none.mp3"), 53},
        {"directory", dir, 75},
        {"no name", QString(), 52},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rewriteTaggedFile(c.path, r).error, c.error) << c.what;
    // An ID3v1 block of another length is refused before anything is written.
    r.tail = TagRewrite::Tail::Set;
    r.tailBlock = "TAG";
    EXPECT_EQ(rewriteTaggedFile(real, r).error, 5);
    EXPECT_EQ(readFile(real), QByteArray("NEWaudio"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

} // namespace
