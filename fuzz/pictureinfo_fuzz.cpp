// Arbitrary bytes as a picture file and as the head of a media file: the header readers stay inside the
// bytes, give sizes that are never negative, and read a file through their small windows exactly as
// they read the same bytes in memory.
#include "library/mediainfo.h"
#include "library/pictureinfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace au;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const PictureInfo mem = pictureInfoFromBytes(bytes);
    if (mem.width < 0 || mem.height < 0) {
        fprintf(stderr, "pictureinfo_fuzz: negative size %s\n", qPrintable(mem.sizeText()));
        abort();
    }
    if (!mem.type.isEmpty() && mem.type != u"PNG" && mem.type != u"GIF" && mem.type != u"BMP" && mem.type != u"JPG")
        abort();

    static const QString path = QDir::tempPath() + QStringLiteral("/pictureinfo_fuzz_%1.bin").arg(getpid());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()) {
        f.close();
        const PictureInfo file = readPictureInfo(path);
        if (file.sizeText() != mem.sizeText() || file.known() != mem.known()) {
            fprintf(stderr, "pictureinfo_fuzz: file %s, memory %s\n", qPrintable(file.sizeText()), qPrintable(mem.sizeText()));
            abort();
        }
    }

    const MediaInfo m = mediaInfoOf(bytes, QStringLiteral("/m/clip.avi"));
    if (m.codec.size() > 5 || m.codec.contains(QChar(0)) || m.width < 0 || m.height < 0)
        abort();
    return 0;
}
