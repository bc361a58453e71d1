#include "base/cp1252.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/textfile.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace au;

TEST(Text, TrimKeepsNoBreakSpace)
{
    const QString unknown = QStringLiteral("<Inconnu>\u00A0");
    EXPECT_EQ(trimBlanks(QStringLiteral("  ") + unknown + QStringLiteral("  ")), unknown);
    EXPECT_EQ(trimBlanks(QStringLiteral("\u00A0a\u00A0")), QStringLiteral("\u00A0a\u00A0"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\tx\t")), QStringLiteral("\tx\t")); // only blanks
    EXPECT_EQ(trimBlanks(QString::fromUtf16(u"ab\0\0 ", 5), true), QStringLiteral("ab"));
    EXPECT_EQ(trimBlanksLeft(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(trimBlanksRight(QStringLiteral("  a ")), QStringLiteral("  a"));
}

TEST(Text, BasicValAndRounding)
{
    struct { const char16_t *in; double out; } cases[] = {
        {u"12abc", 12}, {u"abc", 0}, {u"  -3.5x", -3.5}, {u"1e3", 1000}, {u"&H1F", 31}, {u"", 0},
        {u"+7", 7}, {u".5", 0.5}, {u"1e", 1}, {u"2.7.11", 2.7},
    };
    for (auto &c : cases)
        EXPECT_DOUBLE_EQ(basicVal(QString::fromUtf16(c.in)), c.out) << QString::fromUtf16(c.in).toStdString();
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.6), 3);
    EXPECT_EQ(basicInt(u"99999", 0, 1000), 1000);
    EXPECT_EQ(numberText(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(numberText(2), QStringLiteral("2"));
    EXPECT_EQ(numberText(-17), QStringLiteral("-17"));
    EXPECT_EQ(numberText(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(numberText(-0.25), QStringLiteral("-0.25"));
}

TEST(Text, Cp1252RoundTrip)
{
    const QByteArray bytes("\x80\x9C\xE9\x41\x81", 5);
    const QString s = decodeCp1252(bytes);
    EXPECT_EQ(s, QStringLiteral("€œéA\u0081"));
    EXPECT_EQ(encodeCp1252(s), bytes);
    EXPECT_EQ(encodeCp1252(QStringLiteral("日")), QByteArray("?"));
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(isValidUtf8("caf\xE9"));
    EXPECT_FALSE(isValidUtf8("\xC0\x80")); // overlong
}

TEST(TextFile, ReadsUtf8OrCp1252AnyLineEnd)
{
    const QString dir = test::freshDir();
    QStringList lines;
    test::writeFile(dir + "/a.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nb\rc\nd");
    ASSERT_TRUE(readTextLines(dir + "/a.txt", lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("café"), "b", "c", "d"}));
    // One mark is skipped; a second one is part of the first line.
    test::writeFile(dir + "/m.txt", "\xEF\xBB\xBF\xEF\xBB\xBFx");
    ASSERT_TRUE(readTextLines(dir + "/m.txt", lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("\uFEFFx")});
    test::writeFile(dir + "/b.txt", "caf\xE9\r\n\r\n");
    ASSERT_TRUE(readTextLines(dir + "/b.txt", lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("café"), ""}));
    int err = 0;
    EXPECT_FALSE(readTextLines(dir + "/missing.txt", lines, &err));
    EXPECT_EQ(err, 53);
}

TEST(TextFile, AtomicWriteKeepsOldFileOnFailure)
{
    const QString path = test::freshDir() + "/c.txt";
    ASSERT_TRUE(writeTextLinesAtomic(path, {QStringLiteral("é"), "x"}));
    EXPECT_EQ(test::readFile(path), QByteArray("\xC3\xA9\r\nx\r\n"));
    setAtomicWriteFailureHook([](const QString &) { return true; });
    int err = 0;
    EXPECT_FALSE(writeTextLinesAtomic(path, {"new"}, &err));
    setAtomicWriteFailureHook(nullptr);
    EXPECT_EQ(test::readFile(path), QByteArray("\xC3\xA9\r\nx\r\n"));
    EXPECT_FALSE(writeTextLinesAtomic(test::sandboxRoot() + "/no/such/dir/f.txt", {"x"}, &err));
}

TEST(Paths, LastComponentRules)
{
    EXPECT_EQ(extensionOf("/a.b/c"), QString());
    EXPECT_EQ(extensionOf("/a/b.Mp3"), QStringLiteral("Mp3"));
    EXPECT_EQ(directoryOf("/a/b.mp3"), QStringLiteral("/a/"));
    EXPECT_EQ(withSlash("/a"), QStringLiteral("/a/"));
    EXPECT_EQ(baseNameOf("/x/b.c.mp3"), QStringLiteral("b.c"));
    EXPECT_FALSE(isSafeComponent(".."));
    EXPECT_FALSE(isSafeComponent("a/b"));
    EXPECT_TRUE(isSafeComponent("a>b"));
}

TEST(Errors, ErrnoTable)
{
    EXPECT_EQ(oldErrorFromErrno(EACCES), 70);
    EXPECT_EQ(oldErrorFromErrno(EROFS), 70);
    EXPECT_EQ(oldErrorFromErrno(ENOENT), 53);
    EXPECT_EQ(oldErrorFromErrno(EISDIR), 75);
    EXPECT_EQ(oldErrorFromErrno(ENAMETOOLONG), 52);
    EXPECT_EQ(oldErrorFromErrno(EEXIST), 58);
    EXPECT_EQ(oldErrorFromErrno(ENOSPC), 61);
    EXPECT_EQ(errorDescription(70), QStringLiteral("Permission refusée"));
}
