/*
 * Turns the product constants into display text: the version, a release-stage suffix and message
 * box titles.
 */
#include "base/product.h"

namespace au::product {

QString versionText() { return QStringLiteral("V%1.%2.%3").arg(major).arg(minor).arg(revision); }

QString stageSuffix()
{
    switch (releaseStage) {
    case 1: return QStringLiteral("v.Alpha 0");
    case 2: return QStringLiteral("v.Alpha");
    case 3: return QStringLiteral("v.Bêta 0");
    case 4: return QStringLiteral("v.Bêta");
    // Any stage but 1 to 4, as the current 6, has no suffix.
    default: return QString();
    }
}

QString title(const QString &kind) { return kind.isEmpty() ? programTitle : programTitle + QStringLiteral(" : ") + kind; }

} // namespace au::product
