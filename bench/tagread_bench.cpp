// Reading the values of the media list's tag mode 2 (fast ID3v2 read plus the ID3v1 block) for 10,000
// MP3 files, half of them with a 100 KiB picture in front of the text frames, against the bare cost of
// opening each file and reading its first 4 KiB and its last 128 bytes. Warm cache; best of 3 passes.
#include "benchfiles.h"
#include "tags/fastscan.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using au::bench::syncsafe4;

// These are frames of a 2.4 tag, so each size is written syncsafe.
QByteArray frame(const char *id, const QByteArray &data) { return au::bench::id3Frame(4, id, data); }

// Text frame data is encoding byte 3 (UTF-8 in ID3v2.4) followed by the string's bytes, with no
// terminator.
QByteArray text(const char *s) { return QByteArray(1, 3) + QByteArray(s); }

// A second of lame-encoded sound; a run of silent MPEG frames when lame or sox is missing.
QByteArray audio(const QString &dir)
{
    const QString wav = dir + QStringLiteral("/a.wav"), mp3 = dir + QStringLiteral("/a.mp3");
    if (QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                  QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                                  QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")}) == 0
        && QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}) == 0) {
        QFile f(mp3);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    // The fallback frame is a 4-byte header and 413 zero bytes, so 417 bytes a frame, repeated 38
    // times for 15,846 bytes.
    QByteArray fr("\xFF\xFB\x90\x64", 4);
    fr += QByteArray(413, '\0');
    return fr.repeated(38);
}

// The block is 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1 = 128 bytes, the size bare() reads from each
// file's end; the zero after the 28-byte comment and the track byte follow the ID3v1.1 layout.
QByteArray id3v1()
{
    QByteArray b("TAG");
    b += QByteArray("Titre").leftJustified(30, '\0');
    b += QByteArray("Artiste").leftJustified(30, '\0');
    b += QByteArray("Album").leftJustified(30, '\0');
    b += "2012";
    b += QByteArray(28, '\0');
    b += '\0';
    b += char(3);
    b += char(17);
    return b;
}

// The baseline opens each file, preads 4 KiB at offset 0 and the final 128 bytes where the ID3v1
// block sits, then closes it; files that fail to open are skipped.
double bare(const QStringList &paths)
{
    QElapsedTimer t;
    t.start();
    char head[4096], tail[128];
    qint64 sum = 0;
    for (const QString &p : paths) {
        const int fd = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        ::fstat(fd, &st);
        sum += ::pread(fd, head, sizeof head, 0);
        sum += ::pread(fd, tail, sizeof tail, st.st_size - 128);
        ::close(fd);
    }
    if (sum == 42)
        std::puts("");
    return t.nsecsElapsed() / 1e6;
}

// steps: 1 open, 2 + fast ID3v2 load, 3 + the values, 4 + ID3v1.
double tags(const QStringList &paths, int *found, int steps = 4)
{
    // One ID3v2_CLS in speed-read mode serves every file, while each file gets its own
    // FileTagSource, whose construction is all that steps 1 times.
    QElapsedTimer t;
    t.start();
    au::ID3v2_CLS v2;
    v2.setSpeedRead(true);
    int n = 0;
    for (const QString &p : paths) {
        au::FileTagSource src(p);
        if (steps >= 2)
            v2.load(src, p);
        au::TagInfo info, v1;
        if (steps >= 3)
            v2.fillTagInfo(info, false);
        if (steps >= 4)
            v1 = au::readId3v1(src);
        // A file counts only when both its ID3v2 title and its ID3v1 title are set.
        n += !info.title.isEmpty() && !v1.title.isEmpty();
    }
    *found = n;
    return t.nsecsElapsed() / 1e6;
}

// The selector's reader of artist, album, genre and year over the same files, its open included.
double scanValues(const QStringList &paths, int *found)
{
    QElapsedTimer t;
    t.start();
    au::Id3v2ValueReader reader;
    au::ScanValues v;
    int n = 0;
    for (const QString &p : paths) {
        au::FileTagSource src(p);
        if (src.isOpen())
            reader.read(src, p, v);
        n += !v.artist.isEmpty() && !v.year.isEmpty();
    }
    *found = n;
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least 2 files are made, so at least one of each kind is written; with no argument the
    // count is 10,000.
    const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const QByteArray sound = audio(dir.path());
    // The "\x03" "fre" split ends the hex escape before the language code; as one literal, \x03f
    // would swallow the f.
    const QByteArray text6 = frame("TIT2", text("Une chanson")) + frame("TPE1", text("Un groupe"))
        + frame("TALB", text("Un album")) + frame("TRCK", text("3/12")) + frame("TDRC", text("2012"))
        + frame("TCON", text("Rock")) + frame("COMM", QByteArray("\x03" "fre\0Un commentaire", 22));
    QByteArray pic(100 * 1024, '\0');
    for (int i = 0; i < pic.size(); ++i)
        pic[i] = char(i * 7 + 1);
    // The APIC data is encoding 0, the MIME type and its terminator, a picture-type byte and an
    // empty description's terminator (14 bytes), followed by 100 KiB of pattern.
    const QByteArray picture = frame("APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + pic);
    // The tag header is "ID3", version 4.0 and no flags, then the syncsafe size of the frames plus
    // padding, not counting the header; 100 bytes of frames give 2148, written as 0 0 16 100.
    auto tagOf = [](const QByteArray &frames) {
        const int padding = 2048;
        return QByteArray("ID3\x04\0\0", 6) + syncsafe4(quint32(frames.size() + padding)) + frames
            + QByteArray(padding, '\0');
    };
    const QByteArray plainFile = tagOf(text6) + sound + id3v1();
    // The picture frame comes first, so a reader must get past 100 KiB of APIC data before
    // reaching any text frame.
    const QByteArray picFile = tagOf(picture + text6) + sound + id3v1();

    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString p = dir.path() + QStringLiteral("/f%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(i % 2 ? picFile : plainFile) < 0)
            return 1;
        paths << p;
    }

    int found = 0;
    bare(paths);
    tags(paths, &found); // warm the cache
    double bestBare = 1e18, bestTags = 1e18;
    // The baseline and the tag pass alternate in each of three passes, and each figure keeps its
    // best.
    for (int pass = 0; pass < 3; ++pass) {
        bestBare = std::min(bestBare, bare(paths));
        bestTags = std::min(bestTags, tags(paths, &found));
    }
    std::printf("files: %d (half with a 100 KiB picture in front), audio %lld bytes\n", count,
                static_cast<long long>(sound.size()));
    // The per-file figure is 1000 × ms / count: for example, 25 ms over 10,000 files gives 2.50
    // us.
    std::printf("bare open + 4 KiB + last 128 bytes: %.1f ms (%.2f us/file)\n", bestBare, 1000 * bestBare / count);
    std::printf("fast ID3v2 + ID3v1 values:          %.1f ms (%.2f us/file), %d files with both titles\n", bestTags,
                1000 * bestTags / count, found);
    std::printf("ratio: %.2f\n", bestTags / bestBare);
    int withValues = 0;
    double bestValues = 1e18;
    for (int pass = 0; pass < 3; ++pass)
        bestValues = std::min(bestValues, scanValues(paths, &withValues));
    std::printf("selector's artist, album, genre, year: %.1f ms (%.2f us/file), %d files with artist and year, "
                "ratio %.2f\n",
                bestValues, 1000 * bestValues / count, withValues, bestValues / bestBare);
    int ignored = 0;
    // These are single passes with steps 1, 2 and 3, each including the steps before it, so a
    // step's cost is the difference between neighbouring figures.
    std::printf("breakdown (ms): open %.1f, + fast ID3v2 load %.1f, + values %.1f\n", tags(paths, &ignored, 1),
                tags(paths, &ignored, 2), tags(paths, &ignored, 3));
    // The exit code is 2 unless every file gave both titles in the last timed pass and an artist
    // and a year in the last value pass.
    return found == count && withValues == count ? 0 : 2;
}
