// Arbitrary bytes as the mount table and as file-name patterns: reading the table never fails, every
// entry it keeps has an absolute mount point, the fixed disks taken from it are absolute directories,
// and a pattern checked against a name always ends, with "*" matching any name.
#include "library/disksearch.h"
#include "library/wildcard.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace au;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<MountEntry> mounts = parseMountInfo(bytes);
    for (const MountEntry &m : mounts)
        if (!m.mountPoint.startsWith(u'/')) {
            fprintf(stderr, "mountinfo_fuzz: a mount point that is not absolute\n");
            abort();
        }
    for (const QString &root : fixedDiskRootsOf(mounts, forbiddenDirectories()))
        if (!root.startsWith(u'/') || !root.endsWith(u'/')) {
            fprintf(stderr, "mountinfo_fuzz: a root that is no absolute directory\n");
            abort();
        }
    // The first line is a pattern, the second a name.
    const QList<QByteArray> lines = bytes.split('\n');
    const QString pattern = QString::fromUtf8(lines.value(0).left(256));
    const QString name = QString::fromUtf8(lines.value(1).left(4096));
    Wildcard(pattern).matches(name);
    if (!name.isEmpty() && !Wildcard(QStringLiteral("*")).matches(name)) {
        fprintf(stderr, "mountinfo_fuzz: '*' refused a name\n");
        abort();
    }
    return 0;
}
