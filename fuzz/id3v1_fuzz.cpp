// libFuzzer target: the ID3v1 reader on the end of arbitrary bytes, and writing back what it read.
#include "tags/id3v1.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    au::MemoryTagSource src(bytes);
    au::TagInfo t = au::readId3v1(src);
    if (size >= 128)
        t = au::decodeId3v1Block(QByteArrayView(bytes).sliced(bytes.size() - 128));
    // Free texts of any length go through the record builder too.
    t.genre = QString::fromLatin1(bytes.left(40));
    t.track = QString::fromLatin1(bytes.mid(3, 6));
    const au::Id3v1Fixed f = au::buildId3v1Fixed(t);
    const QByteArray block = au::encodeId3v1Block(f);
    if (block.size() != 128)
        __builtin_trap();
    if (!t.title.isEmpty() || au::checkId3v1Track(f, false)) {
        const au::TagInfo back = au::decodeId3v1Block(block);
        (void)back;
    }
    return 0;
}
