// Media fixtures made by ffmpeg at test time, with the damage the player must refuse.
#pragma once
#include <QByteArray>
#include <QString>

namespace au::test {

// A 2-second AVI (MJPEG picture, PCM sound) in `dir` as "clip.avi", and a copy "abîmé.avi" whose sound
// header says 1 byte a second, so its 2 seconds announce 49 hours. Empty paths when ffmpeg failed or the
// header was not found.
struct AviPair {
    QString good, damaged;
};
AviPair makeAviWithImpossibleDuration(const QString &dir);

// The first 16 KiB of an MJPEG AVI whose main header says `width` x `height`: enough for the size probe.
QByteArray aviHeader(quint16 width, quint16 height);

} // namespace au::test
