/*
 * Asks the volume service for the drive kind of a path's nearest existing ancestor.
 */
#include "platform/volumes.h"

#include "base/paths.h"
#include "platform/services.h"

#include <QFileInfo>

namespace au {

std::optional<DriveKind> driveKindOfNearest(const QString &path)
{
    Volumes *v = services().volumes;
    if (!v)
        return std::nullopt;
    QString probe = path;
    while (!probe.isEmpty() && !QFileInfo::exists(probe))
        probe = directoryOf(probe.endsWith(u'/') ? probe.chopped(1) : probe);
    // If climbing ends on an empty path, the root is asked.
    return v->kindOf(probe.isEmpty() ? QStringLiteral("/") : probe);
}

} // namespace au
