/*
 * Implements the tag-test fixtures: external programs run through runTool with argument lists, and
 * costly results (the mutagen probe, the MP3 bytes) are computed once per process. The ID3v2
 * builders compose bottom-up: syncsafe4 and be4 give sizes, id3Frame wraps data, id3Tag wraps
 * frames, and unsynchronise rewrites any finished layout.
 */
#include "support/tagfixtures.h"

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace au::test {

bool runTool(const QString &program, const QStringList &args, QByteArray *out, const QByteArray &input)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    // Ten seconds to start and two minutes to finish; a program that cannot start gives false.
    if (!p.waitForStarted(10000))
        return false;
    if (!input.isEmpty())
        p.write(input);
    // Closed even without input, so a tool reading stdin sees end of file instead of waiting until
    // the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        // A hung tool is killed and reaped so it does not outlive the test; its output is dropped.
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool haveMutagen()
{
    // Asked once per process: the first call pays for starting Python, and later calls reuse the
    // answer, a false one included.
    static const int ok = runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen")}) ? 1 : 0;
    return ok == 1;
}

bool runPython(const QString &script, const QStringList &args, QByteArray *out)
{
    return runTool(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args, out);
}

QJsonObject mutagenId3v2(const QString &path)
{
    QByteArray out;
    const bool ok = runPython(QStringLiteral(R"(
import sys, json
from mutagen.id3 import ID3, ID3NoHeaderError
try:
    t = ID3(sys.argv[1], load_v1=False)
except ID3NoHeaderError:
    print(json.dumps({"none": "1"})); sys.exit(0)
d = {}
for f in t.values():
    if f.FrameID in ("COMM", "USLT"):
        d[f.FrameID] = f.lang + "|" + str(f.text if f.FrameID == "USLT" else f.text[0])
    elif f.FrameID == "WXXX":
        d["WXXX"] = f.url
    elif hasattr(f, "text"):
        d[f.FrameID] = str(f.text[0])
print(json.dumps(d))
)"), {path}, &out);
    // Output that is not JSON also gives an empty object, so an empty result reads as mutagen not
    // having run.
    return ok ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

QJsonObject mutagenId3v1(const QString &path)
{
    QByteArray out;
    const bool ok = runPython(QStringLiteral(
        "import sys, json\n"
        "from mutagen.id3._id3v1 import ParseID3v1\n"
        "d = open(sys.argv[1], 'rb').read()[-128:]\n"
        "f = ParseID3v1(d) or {}\n"
        "print(json.dumps({k: str(v.text[0]) for k, v in f.items()}))\n"), {path}, &out);
    return ok ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

QByteArray plainMp3Bytes()
{
    // Built once per process; an empty result is cached too, so missing tools are not probed
    // again.
    static const QByteArray bytes = [] {
        if (!haveTool(QStringLiteral("lame")) || !haveTool(QStringLiteral("sox")))
            return QByteArray();
        const QString dir = freshDir(QStringLiteral("mp3src"));
        const QString wav = dir + QStringLiteral("/tone.wav"), mp3 = dir + QStringLiteral("/tone.mp3");
        if (!runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                                             QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                             QStringLiteral("0.5"), QStringLiteral("sine"), QStringLiteral("440")}))
            return QByteArray();
        if (!runTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("32"), wav, mp3}))
            return QByteArray();
        return readFile(mp3);
    }();
    return bytes;
}

QString makeMp3(const QString &path)
{
    const QByteArray b = plainMp3Bytes();
    // Nothing is written when the MP3 could not be made; the empty path tells the caller to skip.
    if (b.isEmpty())
        return QString();
    writeFile(path, b);
    return path;
}

QByteArray syncsafe4(quint32 v)
{
    QByteArray b(4, '\0');
    // Seven bits per byte with the high bit always clear, so only 28 bits survive: 200 becomes 00
    // 00 01 48.
    b[0] = char((v >> 21) & 0x7F);
    b[1] = char((v >> 14) & 0x7F);
    b[2] = char((v >> 7) & 0x7F);
    b[3] = char(v & 0x7F);
    return b;
}

QByteArray be4(quint32 v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

QByteArray id3Frame(const char *id, const QByteArray &data, int version, bool plainSize, const QByteArray &flags)
{
    const quint32 n = quint32(data.size());
    // Only the first two flag bytes are used; any version other than 4 gets the plain big-endian
    // size.
    return QByteArray(id, 4) + ((version == 4 && !plainSize) ? syncsafe4(n) : be4(n)) + flags.left(2) + data;
}

QByteArray id3Tag(int version, const QByteArray &frames, int padding, quint8 flags)
{
    QByteArray h("ID3");
    h += char(version);
    h += char(0);
    h += char(flags);
    // The size counts the frames and padding, not this 10-byte header.
    h += syncsafe4(quint32(frames.size() + padding));
    return h + frames + QByteArray(padding, '\0');
}

QByteArray unsynchronise(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // A 00 follows FF when the next byte is 00, at least E0, or absent: FF E0 becomes FF 00
        // E0, and a final FF becomes FF 00.
        if (quint8(bytes[i]) == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] == 0 || quint8(bytes[i + 1]) >= 0xE0))
            out += char(0);
    }
    return out;
}

QByteArray pseudoRandomBytes(int n, quint32 seed)
{
    QByteArray b(n, '\0');
    quint32 x = seed;
    for (int i = 0; i < n; ++i) {
        // A step modulo 2^32, each byte keeping bits 23 to 30 of the state: seed 0 gives state
        // 12345 and a first byte of 0.
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 23);
    }
    return b;
}

} // namespace au::test
