#include "library/mediatypes.h"

#include "base/paths.h"
#include "base/text.h"

namespace au {

namespace {
// The fixed start of the lists; the common settings file may extend them (file types of the
// configuration).
const QStringList &audioList()
{
    static const QStringList l{QStringLiteral("mid"), QStringLiteral("midi"), QStringLiteral("wav"),
                               QStringLiteral("mp2"), QStringLiteral("mp3"), QStringLiteral("wvx"),
                               QStringLiteral("wma"), QStringLiteral("ogg")};
    return l;
}
const QStringList &videoList()
{
    static const QStringList l{QStringLiteral("mov"), QStringLiteral("qt"),   QStringLiteral("asf"),
                               QStringLiteral("wm"),  QStringLiteral("avi"),  QStringLiteral("wmv"),
                               QStringLiteral("mpeg"), QStringLiteral("mpg"), QStringLiteral("rmvb")};
    return l;
}
bool inList(const QStringList &l, QStringView ext)
{
    const QString e = trimBlanks(ext);
    if (e.isEmpty())
        return false;
    for (const QString &x : l)
        if (sameNoCase(x, e))
            return true;
    return false;
}
} // namespace

bool isAudioExtension(QStringView ext) { return inList(audioList(), ext); }
bool isVideoExtension(QStringView ext) { return inList(videoList(), ext); }
QStringList audioVideoExtensions() { return audioList() + videoList(); }

int fileCategory(const QString &path, const QStringList &patterns)
{
    static const QStringList pictures{QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                      QStringLiteral("ico"), QStringLiteral("wmf"), QStringLiteral("dib")};
    const QString name = trimBlanks(fileNameOf(path));
    if (name.isEmpty())
        return 1;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
    if (sameNoCase(ext, u"cda"))
        return 4;
    if (isAudioExtension(ext))
        return 2;
    if (isVideoExtension(ext))
        return 3;
    if (inList(pictures, ext))
        return 5;
    if (sameNoCase(ext, u"m3u"))
        return 6;
    if (sameNoCase(ext, u"ini"))
        return 7;
    for (const QString &p : patterns) {
        const qsizetype pd = p.lastIndexOf(u'.');
        if (pd >= 0 && sameNoCase(QStringView(p).mid(pd + 1), ext))
            return 8;
    }
    return 1;
}

} // namespace au
