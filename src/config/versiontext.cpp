#include "config/versiontext.h"

#include "base/text.h"

#include <QStringList>

namespace au {

namespace {
qint64 partValue(QStringView part)
{
    bool ok = false;
    const qint64 v = part.toString().toLongLong(&ok);
    return ok ? v : 0;
}
} // namespace

int compareVersions(QStringView a, QStringView b, bool *valid)
{
    if (valid)
        *valid = !a.isEmpty() && !b.isEmpty();
    if (a.isEmpty() || b.isEmpty())
        return 0;
    const QList<QStringView> pa = a.split(u'.');
    const QList<QStringView> pb = b.split(u'.');
    const qsizetype common = std::min(pa.size(), pb.size());
    for (qsizetype i = 0; i < common; ++i) {
        const qint64 x = partValue(pa[i]), y = partValue(pb[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (pa.size() == pb.size())
        return 0;
    return pa.size() < pb.size() ? -1 : 1;
}

QString bareVersion(QStringView text)
{
    QString t = trimBlanks(text).toLower();
    if (t.startsWith(u'v'))
        t.remove(0, 1);
    return t;
}

} // namespace au
