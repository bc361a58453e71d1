// Fixture makers for tag tests: real files made at test time by lame and mutagen, and small hand-made
// ID3v2 byte layouts for the cases no tool writes (unsynchronisation, plain 2.4 sizes, broken sizes).
#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace au::test {

// Runs a program with an argument list (never a shell); true when it exits with 0. stdout in *out.
bool runTool(const QString &program, const QStringList &args, QByteArray *out = nullptr,
             const QByteArray &input = QByteArray());
bool haveTool(const QString &program);

// The Debian interpreter that has python3-mutagen.
bool haveMutagen();
// Runs a Python snippet; the arguments are in sys.argv[1:].
bool runPython(const QString &script, const QStringList &args, QByteArray *out = nullptr);

// mutagen's reading of a file's ID3v2 tag: frame identifier -> text, COMM and USLT as "language|text",
// WXXX its URL; {"none": "1"} when the file has no ID3v2 tag, empty when mutagen could not run.
QJsonObject mutagenId3v2(const QString &path);
// mutagen's own ID3v1 parser on the last 128 bytes of the file: frame identifier -> text.
QJsonObject mutagenId3v1(const QString &path);

// A short lame-encoded MP3 without tags (made once per process), copied to `path`. Empty on failure.
QString makeMp3(const QString &path);
// The bytes of that MP3.
QByteArray plainMp3Bytes();

// `n` bytes of a fixed pseudo-random sequence (a linear congruential generator started at `seed`), as
// the data of a picture.
QByteArray pseudoRandomBytes(int n, quint32 seed);

// ID3v2 building blocks.
QByteArray syncsafe4(quint32 v);
QByteArray be4(quint32 v);
// A frame: identifier, size (syncsafe for version 4 unless plainSize), two flag bytes, data.
QByteArray id3Frame(const char *id, const QByteArray &data, int version = 3, bool plainSize = false,
                    const QByteArray &flags = QByteArray(2, '\0'));
// A tag: header of that version with the flags byte, the frames, `padding` NUL bytes.
QByteArray id3Tag(int version, const QByteArray &frames, int padding = 0, quint8 flags = 0);
// Applies the unsynchronisation scheme (FF followed by 00 or by a byte >= E0 gets a 00 inserted).
QByteArray unsynchronise(const QByteArray &bytes);

} // namespace au::test
