// Path texts as the program handles them: "/" separators, directories always ending with "/",
// extensions taken from the last component only.
#pragma once
#include <QString>

namespace au {

QString withSlash(const QString &dir);             // "/a" -> "/a/", "" stays ""
QString fileNameOf(const QString &path);           // "/a/b.mp3" -> "b.mp3"
QString directoryOf(const QString &path);          // "/a/b.mp3" -> "/a/"
QString extensionOf(const QString &path);          // "/a.b/c" -> "", "/a/b.Mp3" -> "Mp3" (no dot)
QString baseNameOf(const QString &path);           // "/a/b.c.mp3" -> "b.c"
QString joinPath(const QString &dir, const QString &name);
// True when `name` can be one component of a path: not empty, not "." or "..", no "/", NUL or control.
bool isSafeComponent(const QString &name);

} // namespace au
