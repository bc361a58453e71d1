// What the benchmarks share: tagged MP3 files made by the real tools, and the I/O baseline they are
// measured against (open each file and read its first 4 KiB).
#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace au::bench {

struct TagValues {
    QString title, artist, album, year, genre;
};

// The bytes of a short MP3 made by sox and lame, tagged by the id3v2 tool; empty when a tool failed.
inline QByteArray makeTaggedMp3(const QString &dir, const TagValues &v)
{
    const QString wav = dir + QStringLiteral("/s.wav"), mp3 = dir + QStringLiteral("/s.mp3");
    if (!QFile::exists(wav)
        && QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                     QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("trim"),
                                                     QStringLiteral("0"), QStringLiteral("0.3")}) != 0)
        return {};
    if (QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}) != 0
        || QProcess::execute(QStringLiteral("id3v2"),
                             {QStringLiteral("-t"), v.title, QStringLiteral("-a"), v.artist, QStringLiteral("-A"), v.album,
                              QStringLiteral("-T"), QStringLiteral("7"), QStringLiteral("-y"), v.year, QStringLiteral("-g"),
                              v.genre, QStringLiteral("-c"), QStringLiteral("Un commentaire"), mp3}) != 0)
        return {};
    QFile f(mp3);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QFile::remove(mp3);
    return bytes;
}

// A 28-bit size in the four 7-bit bytes of an ID3v2 header (and of a 2.4 frame's header).
inline QByteArray syncsafe4(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (21 - 7 * i)) & 0x7F);
    return b;
}

// An ID3v2 frame without flags: its size plain in a 2.3 tag, syncsafe in a 2.4 one.
inline QByteArray id3Frame(int version, const char *id, const QByteArray &data)
{
    QByteArray size(4, '\0');
    if (version >= 4)
        size = syncsafe4(quint32(data.size()));
    else
        for (int i = 0; i < 4; ++i)
            size[i] = char(data.size() >> (24 - 8 * i));
    return QByteArray(id, 4) + size + QByteArray(2, '\0') + data;
}

// Milliseconds to open each file and read its first 4 KiB.
inline double bareReads(const QStringList &paths)
{
    QElapsedTimer t;
    t.start();
    char buf[4096];
    qint64 total = 0;
    for (const QString &p : paths) {
        const int fd = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        total += ::read(fd, buf, sizeof buf);
        ::close(fd);
    }
    if (total < 0)
        std::puts("?");
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace au::bench
