/*
 * Text helpers for paths with "/" separators; none of them touches the file system.
 */
#include "base/paths.h"

namespace au {

QString withSlash(const QString &dir)
{
    if (dir.isEmpty() || dir.endsWith(u'/'))
        return dir;
    return dir + u'/';
}

// When there is no slash, lastIndexOf gives -1 and the whole text is the name.
QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString directoryOf(const QString &path)
{
    const qsizetype i = path.lastIndexOf(u'/');
    // A path without a slash has no directory and gives "", not "./".
    return i < 0 ? QString() : path.left(i + 1);
}

QString extensionOf(const QString &path)
{
    const QString name = fileNameOf(path);
    const qsizetype i = name.lastIndexOf(u'.');
    // Only the last component is searched, so a dot in a directory name never counts; "b." gives
    // an empty extension.
    return i < 0 ? QString() : name.mid(i + 1);
}

QString baseNameOf(const QString &path)
{
    const QString name = fileNameOf(path);
    const qsizetype i = name.lastIndexOf(u'.');
    return i < 0 ? name : name.left(i);
}

QString joinPath(const QString &dir, const QString &name) { return withSlash(dir) + name; }

bool isSafeComponent(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // Rejects "/", the control characters below 0x20 (NUL included) and DEL; spaces and every
    // other character pass.
    for (QChar c : name)
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

} // namespace au
