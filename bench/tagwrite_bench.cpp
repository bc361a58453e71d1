// Saving an ID3v2 tag into a 10 MB MP3 file (new title, tag with a 100 KiB picture, the audio copied
// behind it and the file synced and renamed over), against `cp` of the same file followed by a sync of
// the copy, measured in the same run; median of 11 rounds, the two alternating. Goal: at most 1.2 times
// the baseline. Then the peak memory of a process that loads and saves the tag of a 10 MB and of a
// 100 MB file: it must not grow with the size of the file.
#include "benchfiles.h"
#include "tags/id3v2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using au::bench::syncsafe4;

QByteArray frame(const char *id, const QByteArray &data) { return au::bench::id3Frame(3, id, data); }

// A tagged MP3 of about `megabytes` MB written in pieces: a 2.3 tag with a picture, then MPEG frames.
bool makeFile(const QString &path, int megabytes)
{
    QByteArray picture(100 * 1024, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 2654435761u) >> 24);
    const QByteArray frames = frame("TIT2", QByteArray("\0Titre", 6)) + frame("TPE1", QByteArray("\0Artiste", 8))
        + frame("APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + picture);
    const QByteArray tag = QByteArray("ID3\x03\x00\x00", 6) + syncsafe4(quint32(frames.size() + 1024)) + frames
        + QByteArray(1024, '\0');
    QByteArray audioFrame = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\x33');
    const QByteArray chunk = audioFrame.repeated(2514); // about 1 MB
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(tag) != tag.size())
        return false;
    for (int i = 0; i < megabytes; ++i)
        if (f.write(chunk) != chunk.size())
            return false;
    return f.flush();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double copyAndSync(const QString &from, const QString &to)
{
    QElapsedTimer t;
    t.start();
    if (QProcess::execute(QStringLiteral("cp"), {from, to}) != 0)
        return -1;
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        return -1;
    ::close(fd);
    return double(t.nsecsElapsed()) / 1e6;
}

double saveTag(const QString &path, int round)
{
    QElapsedTimer t;
    t.start();
    au::ID3v2_CLS tag;
    tag.setFullFileName(path);
    tag.setTitre(QStringLiteral("Titre %1").arg(round));
    if (tag.SetTag() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

// Peak resident memory (KiB) of a child process that loads and saves the tag of `path`.
long peakOfSave(const QString &path)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        au::ID3v2_CLS tag;
        tag.setFullFileName(path);
        tag.setTitre(QStringLiteral("Mémoire"));
        ::_exit(tag.SetTag() == 0 ? 0 : 1);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString small = dir.filePath(QStringLiteral("ten.mp3")), copy = dir.filePath(QStringLiteral("copy.mp3"));
    if (!makeFile(small, 10))
        return 1;
    std::vector<double> base, save;
    for (int round = 0; round < 11; ++round) {
        const double c = copyAndSync(small, copy);
        const double s = saveTag(small, round);
        QFile::remove(copy);
        if (c < 0 || s < 0) {
            std::puts("a round failed");
            return 1;
        }
        base.push_back(c);
        save.push_back(s);
    }
    const double ratio = median(save) / median(base);
    std::printf("tag save into %lld bytes: %.2f ms; cp + fsync: %.2f ms; ratio %.2f (goal <= 1.20) %s\n",
                static_cast<long long>(QFile(small).size()), median(save), median(base), ratio,
                ratio <= 1.2 ? "met" : "MISSED");

    const QString large = dir.filePath(QStringLiteral("hundred.mp3"));
    if (!makeFile(large, 100))
        return 1;
    const long peakSmall = peakOfSave(small), peakLarge = peakOfSave(large);
    std::printf("peak memory of a save: %ld KiB at 10 MB, %ld KiB at 100 MB; growth %ld KiB (goal: none that follows the "
                "file, under 1024 KiB) %s\n",
                peakSmall, peakLarge, peakLarge - peakSmall,
                peakSmall > 0 && peakLarge > 0 && peakLarge - peakSmall < 1024 ? "met" : "MISSED");
    return 0;
}
