/*
 * Checks the text helpers, the CP1252 codec, text-file reading, atomic file writing, path
 * splitting and the errno-to-error-number table with GoogleTest. Each file test gets a fresh
 * directory from the test support, writes its input with the support helpers, calls the function
 * and compares bytes or lines exactly. The atomic-write tests change process-wide state (umask,
 * the failure hook, the file-size limit, the SIGXFSZ disposition, a tmpfs mount) and put it back
 * once the calls under test are done. The error numbers expected from failing calls are those the
 * ErrnoTable test pins down, such as 53 for ENOENT, 70 for EACCES, 75 for EISDIR and 61 for
 * ENOSPC.
 */
#include "base/cp1252.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/textfile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace au;

TEST(Text, TrimKeepsNoBreakSpace)
{
    // The no-break space at the end of the unknown-artist text is not a blank, so trimming must
    // keep it while the plain spaces around it go.
    const QString unknown = QStringLiteral("<Inconnu>\u00A0");
    EXPECT_EQ(trimBlanks(QStringLiteral("  ") + unknown + QStringLiteral("  ")), unknown);
    EXPECT_EQ(trimBlanks(QStringLiteral("\u00A0a\u00A0")), QStringLiteral("\u00A0a\u00A0"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\tx\t")), QStringLiteral("\tx\t")); // only blanks
    // With the second argument true, NUL characters are trimmed like blanks: "ab\0\0 " of length 5
    // becomes "ab". The explicit length is needed because fromUtf16 without one stops at the first
    // NUL.
    EXPECT_EQ(trimBlanks(QString::fromUtf16(u"ab\0\0 ", 5), true), QStringLiteral("ab"));
    EXPECT_EQ(trimBlanksLeft(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(trimBlanksRight(QStringLiteral("  a ")), QStringLiteral("  a"));
}

// The controls a terminal or a label would obey, shown as escapes; the characters around them, and the
// tab, LF and CR LF of a text's own layout when asked, pass as they are.
TEST(Text, ControlsShownVisibly)
{
    // Expected outputs are UTF-8 literals, so "\\x1b" is a literal backslash sequence while
    // non-control characters such as U+00A0 or U+202F stay unescaped.
    const struct {
        const char16_t *in;
        const char *plain;  // every control shown
        const char *layout; // tab, LF and CR LF kept
    } cases[] = {
        {u"\x1b]0;t\x07", "\\x1b]0;t\\x07", "\\x1b]0;t\\x07"},
        {u"a\tb\nc", "a\\x09b\\x0ac", "a\tb\nc"},
        {u"a\r\nb\rc", "a\\x0d\\x0ab\\x0dc", "a\r\nb\\x0dc"},
        {u"\u007e\u007f\u0080\u009f\u00a0", "~\\x7f\\x80\\x9f\u00a0", "~\\x7f\\x80\\x9f\u00a0"},
        {u"\u202a\u202e\u202f\u2066\u2069\u206a", "\\u202a\\u202e\u202f\\u2066\\u2069\u206a",
         "\\u202a\\u202e\u202f\\u2066\\u2069\u206a"},
        {u"\u061c\u200d\u200e\u200f", "\\u061c\u200d\\u200e\\u200f", "\\u061c\u200d\\u200e\\u200f"},
        {u"Été à Paris \\x1b", "Été à Paris \\x1b", "Été à Paris \\x1b"},
    };
    // Third case traced: in plain mode CR, LF and the lone CR all become \x0d or \x0a; in layout
    // mode the CR LF pair passes but the lone CR is still escaped.
    for (const auto &c : cases) {
        const QString in = QString::fromUtf16(c.in);
        EXPECT_EQ(visibleControls(in), QString::fromUtf8(c.plain)) << c.plain;
        EXPECT_EQ(visibleControls(in, true), QString::fromUtf8(c.layout)) << c.layout;
        // hasHiddenControls must be true exactly when plain escaping changes the text; the last
        // input already holds a literal backslash followed by "x1b", which is no control, so
        // nothing changes and the result is false.
        EXPECT_EQ(hasHiddenControls(in), in != QString::fromUtf8(c.plain)) << c.plain;
    }
}

TEST(Text, BasicValAndRounding)
{
    // basicVal reads the longest numeric prefix after leading blanks and gives 0 when there is
    // none: "2.7.11" stops at the second dot giving 2.7, "1e" drops the unfinished exponent giving
    // 1, and "&H1F" is read as hexadecimal 31.
    struct { const char16_t *in; double out; } cases[] = {
        {u"12abc", 12}, {u"abc", 0}, {u"  -3.5x", -3.5}, {u"1e3", 1000}, {u"&H1F", 31}, {u"", 0},
        {u"+7", 7}, {u".5", 0.5}, {u"1e", 1}, {u"2.7.11", 2.7},
    };
    for (auto &c : cases)
        EXPECT_DOUBLE_EQ(basicVal(QString::fromUtf16(c.in)), c.out) << QString::fromUtf16(c.in).toStdString();
    // Exact halves go to the even neighbour, 2.5 to 2, 3.5 to 4 and -2.5 to -2; 2.6 is no half and
    // goes to 3.
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.6), 3);
    // A value past the third argument comes back as that argument: 99999 gives 1000, not an
    // overflow.
    EXPECT_EQ(basicInt(u"99999", 0, 1000), 1000);
    // numberText writes plain decimals with no exponent and no trailing ".0", so 1e20 appears with
    // all twenty zeros.
    EXPECT_EQ(numberText(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(numberText(2), QStringLiteral("2"));
    EXPECT_EQ(numberText(-17), QStringLiteral("-17"));
    EXPECT_EQ(numberText(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(numberText(-0.25), QStringLiteral("-0.25"));
}

TEST(Text, Cp1252RoundTrip)
{
    // Bytes 0x80, 0x9C and 0xE9 are €, œ and é in CP1252; 0x81 has no character there and must
    // decode to U+0081 so that encoding gives back the same five bytes.
    const QByteArray bytes("\x80\x9C\xE9\x41\x81", 5);
    const QString s = decodeCp1252(bytes);
    EXPECT_EQ(s, QStringLiteral("€œéA\u0081"));
    EXPECT_EQ(encodeCp1252(s), bytes);
    // A character outside CP1252 becomes "?", so such text does not survive a round trip.
    EXPECT_EQ(encodeCp1252(QStringLiteral("日")), QByteArray("?"));
    // A lone 0xE9 is a truncated sequence, not valid UTF-8, which is what makes the file reader
    // fall back to CP1252.
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(isValidUtf8("caf\xE9"));
    EXPECT_FALSE(isValidUtf8("\xC0\x80")); // overlong
}

TEST(TextFile, ReadsUtf8OrCp1252AnyLineEnd)
{
    const QString dir = test::freshDir();
    QStringList lines;
    // The bytes mix a UTF-8 byte order mark, CR LF, a lone CR, LF and a last line with no
    // terminator; all three ends split lines and the mark is dropped.
    test::writeFile(dir + "/a.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nb\rc\nd");
    ASSERT_TRUE(readTextLines(dir + "/a.txt", lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("café"), "b", "c", "d"}));
    // One mark is skipped; a second one is part of the first line.
    test::writeFile(dir + "/m.txt", "\xEF\xBB\xBF\xEF\xBB\xBFx");
    ASSERT_TRUE(readTextLines(dir + "/m.txt", lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("\uFEFFx")});
    // Without a mark and with invalid UTF-8, the bytes are read as CP1252; the final CR LF adds no
    // extra empty line, so two terminators give "café" and one empty line.
    test::writeFile(dir + "/b.txt", "caf\xE9\r\n\r\n");
    ASSERT_TRUE(readTextLines(dir + "/b.txt", lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("café"), ""}));
    int err = 0;
    // A missing file gives false and 53, the ENOENT number from the table below.
    EXPECT_FALSE(readTextLines(dir + "/missing.txt", lines, &err));
    EXPECT_EQ(err, 53);
}

TEST(TextFile, AtomicWriteKeepsOldFileOnFailure)
{
    const QString dir = test::freshDir();
    const QString path = dir + "/c.txt";
    // Lines are written as UTF-8 with no mark, each ending in CR LF, the last one included.
    ASSERT_TRUE(writeTextLinesAtomic(path, {QStringLiteral("é"), "x"}));
    EXPECT_EQ(test::readFile(path), QByteArray("\xC3\xA9\r\nx\r\n"));
    // A hook returning true makes the atomic write fail on purpose; it is process-wide, so it is
    // cleared right after the one call that needs it.
    setAtomicWriteFailureHook([](const QString &) { return true; });
    int err = 0;
    EXPECT_FALSE(writeTextLinesAtomic(path, {"new"}, &err));
    setAtomicWriteFailureHook(nullptr);
    EXPECT_EQ(err, 75);
    EXPECT_EQ(test::readFile(path), QByteArray("\xC3\xA9\r\nx\r\n"));
    // QDir::Hidden makes dot-named files count as well, so any temporary left by the failed write
    // would show in the listing.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"c.txt"}); // no temporary file left

    struct Case {
        const char *name;
        QString path;
        int error;
    } cases[] = {
        {"missing directory", test::sandboxRoot() + "/no/such/dir/f.txt", 53},
        {"a directory as target", dir, 75},
        {"a file as directory", path + "/f.txt", 75},
    };
    // Each path fails before the target is touched: a missing parent gives 53, while a directory
    // as target and a regular file used as a directory both give 75.
    for (const Case &c : cases) {
        err = 0;
        EXPECT_FALSE(writeFileAtomic(c.path, "x", &err)) << c.name;
        EXPECT_EQ(err, c.error) << c.name;
    }
    EXPECT_EQ(test::readFile(path), QByteArray("\xC3\xA9\r\nx\r\n"));
}

// The new file takes the mode of the one it replaces (else 0666 less the umask); a symbolic link stays a
// link to the rewritten file.
TEST(TextFile, AtomicWriteKeepsModeAndLinks)
{
    const QString dir = test::freshDir();
    // With umask 027 a new file gets 0666 & ~027 = 0640.
    const mode_t oldMask = ::umask(027);
    ASSERT_TRUE(writeFileAtomic(dir + "/new.txt", "n"));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(dir + "/new.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ::umask(oldMask);

    test::writeFile(dir + "/kept.txt", "old");
    // An uncommon mode, so that a fresh file's default mode would not match by chance and a match
    // shows the old mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(dir + "/kept.txt").constData(), 0604), 0);
    ASSERT_TRUE(writeFileAtomic(dir + "/kept.txt", "new"));
    ASSERT_EQ(::stat(QFile::encodeName(dir + "/kept.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(test::readFile(dir + "/kept.txt"), "new");

    // A file its owner made read-only is refused, not replaced (root may write it all the same).
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir + "/kept.txt").constData(), 0444), 0);
        int err = 0;
        EXPECT_FALSE(writeFileAtomic(dir + "/kept.txt", "newer", &err));
        // 70 is the number the table gives EACCES and EROFS.
        EXPECT_EQ(err, 70);
        EXPECT_EQ(test::readFile(dir + "/kept.txt"), "new");
    }

    QDir().mkpath(dir + "/real");
    test::writeFile(dir + "/real/target.ini", "old");
    ASSERT_TRUE(QFile::link(dir + "/real/target.ini", dir + "/link.ini"));
    // The write must go to the link's target rather than replace the link with a regular file; the
    // listing of real/ shows no temporary left beside the target.
    ASSERT_TRUE(writeFileAtomic(dir + "/link.ini", "through the link"));
    EXPECT_TRUE(QFileInfo(dir + "/link.ini").isSymLink());
    EXPECT_EQ(test::readFile(dir + "/real/target.ini"), "through the link");
    EXPECT_EQ(QDir(dir + "/real").entryList(QDir::Files | QDir::Hidden), QStringList{"target.ini"});
}

// A real short write: with the file size limit below the content, the first write stops at the limit and
// the next one fails with EFBIG; the old file stays whole and the error is the disk-full number.
TEST(TextFile, AtomicWriteRefusedPastTheFileSizeLimit)
{
    const QString dir = test::freshDir();
    const QString path = dir + "/big.txt";
    const QByteArray old(3000, 'o');
    test::writeFile(path, old);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it
    // makes the write fail with EFBIG instead.
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // With a 4096-byte limit the 3000-byte old file fits but 10000 bytes do not; the second call
    // writes exactly 4096 bytes to show that content at the limit still succeeds.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int err = 0;
    const bool written = writeFileAtomic(path, QByteArray(10000, 'n'), &err);
    const bool smallWritten = writeFileAtomic(dir + "/small.txt", QByteArray(4096, 's'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(err, 61);
    EXPECT_EQ(test::readFile(path), old);
    EXPECT_TRUE(smallWritten);
    // Only the two real files remain, so the failed write removed its temporary.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"big.txt", "small.txt"}));
}

// A full file system, for real: a small tmpfs (root only) filled to the last page.
TEST(TextFile, AtomicWriteOnAFullFileSystemKeepsTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString dir = test::freshDir(QStringLiteral("full"));
    const QByteArray mountPoint = QFile::encodeName(dir);
    // A 64 KiB size means the filler loop below fills the file system within sixteen 4096-byte
    // blocks.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "tmpfs not mountable here: " << std::strerror(errno);
    // The guard unmounts on every exit from the test, including failed ASSERTs; MNT_DETACH lets
    // the unmount go through even if something still holds the mount.
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    const QString path = dir + "/f.ini";
    const QByteArray old("[Mnu]\r\nAuralith=Play\r\n");
    // The old file is written while there is room, so the later failure can be checked against it.
    ASSERT_TRUE(writeFileAtomic(path, old));
    {
        QFile filler(dir + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // Writes until a short write or a failed flush; the flush is needed because QFile buffers
        // writes, so a full file system might otherwise show only later.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    int err = 0;
    // 8192 bytes cannot fit in the full file system: the call must fail with the ENOSPC number,
    // keep the old bytes and leave no temporary.
    EXPECT_FALSE(writeFileAtomic(path, QByteArray(8192, 'n'), &err));
    EXPECT_EQ(err, 61);
    EXPECT_EQ(test::readFile(path), old);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"f.ini", "filler"}));
}

// A damaged file goes aside under a name of its own: an earlier one is never replaced.
TEST(TextFile, MoveAsideNeverReplacesAFile)
{
    const QString dir = test::freshDir();
    const QString cfg = dir + "/Auralith.cfg";
    // Each round recreates the file and moves it aside; since earlier names exist, the names go
    // ".bad", ".bad1", ".bad2".
    for (const char *content : {"first", "second", "third"}) {
        test::writeFile(cfg, content);
        const QString kept = moveAsideNumbered(cfg, ".bad");
        EXPECT_FALSE(QFile::exists(cfg));
        EXPECT_EQ(test::readFile(kept), content);
    }
    EXPECT_EQ(test::readFile(cfg + ".bad"), "first");
    EXPECT_EQ(test::readFile(cfg + ".bad1"), "second");
    EXPECT_EQ(test::readFile(cfg + ".bad2"), "third");
    int err = 0;
    // The file is already gone, so the move gives an empty string and 53.
    EXPECT_EQ(moveAsideNumbered(cfg, ".bad", &err), QString());
    EXPECT_EQ(err, 53);
}

TEST(Paths, LastComponentRules)
{
    // Only the last component is searched for a dot, so "/a.b/c" has no extension; the extension
    // keeps its capitals.
    EXPECT_EQ(extensionOf("/a.b/c"), QString());
    EXPECT_EQ(extensionOf("/a/b.Mp3"), QStringLiteral("Mp3"));
    // directoryOf keeps the trailing slash, and baseNameOf removes only the last extension:
    // "b.c.mp3" gives "b.c".
    EXPECT_EQ(directoryOf("/a/b.mp3"), QStringLiteral("/a/"));
    EXPECT_EQ(withSlash("/a"), QStringLiteral("/a/"));
    EXPECT_EQ(baseNameOf("/x/b.c.mp3"), QStringLiteral("b.c"));
    // ".." and any separator are refused, while other punctuation such as ">" is accepted.
    EXPECT_FALSE(isSafeComponent(".."));
    EXPECT_FALSE(isSafeComponent("a/b"));
    EXPECT_TRUE(isSafeComponent("a>b"));
}

TEST(Errors, ErrnoTable)
{
    // Several errno values share a number, EACCES and EROFS both giving 70; errorDescription gives
    // the French text for a number.
    EXPECT_EQ(oldErrorFromErrno(EACCES), 70);
    EXPECT_EQ(oldErrorFromErrno(EROFS), 70);
    EXPECT_EQ(oldErrorFromErrno(ENOENT), 53);
    EXPECT_EQ(oldErrorFromErrno(EISDIR), 75);
    EXPECT_EQ(oldErrorFromErrno(ENAMETOOLONG), 52);
    EXPECT_EQ(oldErrorFromErrno(EEXIST), 58);
    EXPECT_EQ(oldErrorFromErrno(ENOSPC), 61);
    EXPECT_EQ(errorDescription(70), QStringLiteral("Permission refusée"));
}
