/*
 * Prepares version texts for comparison and display. compareVersions orders dotted texts part by
 * part through partValue. bareVersion strips blanks, case and a leading "v", and isVersionText
 * checks that the bare form is digits joined by dots. printableVersion makes any text fit to show
 * in a box.
 */
#include "config/versiontext.h"

#include "base/text.h"

#include <QStringList>

namespace au {

namespace {
qint64 partValue(QStringView part)
{
    bool ok = false;
    const qint64 v = part.toString().toLongLong(&ok);
    // A part that does not parse, such as "rc1" or the empty part in "2..7", yields 0, so "2.x"
    // compares equal to "2.0".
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
    // Reached when all common parts are equal: "2.7" against "2.7.0" returns -1, because the
    // longer text counts as newer even when its extra part is zero.
    return pa.size() < pb.size() ? -1 : 1;
}

QString bareVersion(QStringView text)
{
    QString t = trimBlanks(text).toLower();
    if (t.startsWith(u'v'))
        t.remove(0, 1);
    return t;
}

bool isVersionText(QStringView text)
{
    const QString bare = bareVersion(text);
    if (bare.isEmpty())
        return false;
    for (QStringView part : QStringView(bare).split(u'.')) {
        if (part.isEmpty())
            return false;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
    }
    return true;
}

QString printableVersion(QStringView text, qsizetype maximum)
{
    QString out;
    for (QChar c : text.left(maximum))
        out += c.isPrint() ? c : QChar(u'?');
    if (text.size() > maximum)
        out += QStringLiteral("...");
    return out;
}

} // namespace au
