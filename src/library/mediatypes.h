// The extension tests the media file list and the scans need: audio, video, and the category (icon index)
// of a file. One place that the listing code asks, whatever builds the extension lists.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

bool isAudioExtension(QStringView ext);
bool isVideoExtension(QStringView ext);
// The audio extensions, then the video ones (lower case, without dot; "m3u" not included).
QStringList audioVideoExtensions();
// File category 1..8 of a path: 4 "cda", 2 audio, 3 video, 5 picture, 6 "m3u", 7 "ini", 8 an extension
// that a pattern of `patterns` names, 1 otherwise.
int fileCategory(const QString &path, const QStringList &patterns);

} // namespace au
