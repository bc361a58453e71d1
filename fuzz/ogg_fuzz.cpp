// libFuzzer target: the Ogg Vorbis comment reader over arbitrary bytes (page walk, packet assembly,
// comment lengths, value decoding).
#include "tags/oggcomments.h"
#include "tags/taginfo.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const au::OggComments c =
        au::readOggCommentsBytes(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (c.title.size() > qsizetype(size) || c.extras.size() > qsizetype(size))
        __builtin_trap();
    au::TagInfo info;
    au::oggToTagInfo(c, info);
    return 0;
}
