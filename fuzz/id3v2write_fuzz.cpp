// libFuzzer target: the ID3v2 writer. The first byte gives the length of a value (UTF-8) taken from the
// bytes that follow; the rest is a tag as read from a file. The tag is read, the value set as title,
// album, comment and lyrics, the tag written to memory and read again: the values set come back from
// the frames written, and writing what was read back gives the same bytes.
#include "base/text.h"
#include "tags/id3v2.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

au::ID3v2_CLS fresh()
{
    au::ID3v2_CLS t;
    t.setSettings({});
    t.setWriteSettings({});
    return t;
}

// The main value of the first valid frame of that name (the one set, moved to the front).
QString firstValue(au::ID3v2_CLS &t, const char *id, int index)
{
    int n = 0;
    return t.ID_Data_Get(QString::fromLatin1(id), n).value(index);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t n = std::min<size_t>(data[0], size - 1);
    QString value = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(n));
    // A NUL ends a text field, and a byte-order mark at the start of a UTF-16 field is taken as one:
    // neither can stand in a value.
    value.remove(QChar(0));
    value.remove(QChar(0xFEFF));
    value.remove(QChar(0xFFFE));
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1 + n), qsizetype(size - 1 - n));

    au::ID3v2_CLS t = fresh();
    t.loadBytes(bytes);
    t.setTitre(value);
    t.setAlbum(value + QStringLiteral(" (album)"));
    t.setComment(value);
    t.setParole(value);
    int error = 0;
    const QByteArray tag = t.buildTagBytes(&error);
    if (error)
        return 0; // a 2.2 tag is not rewritten
    const QByteArray audio("\xFF\xFB\x90\x64\x00\x00\x00\x00", 8);

    au::ID3v2_CLS back = fresh();
    back.loadBytes(tag + audio);
    if (!back.Header_Valide() || back.Header_SizeDec() != tag.size() - 10)
        std::abort();
    const QString expected = au::trimBlanks(value);
    if (!expected.startsWith(u'?')) {
        if (!expected.isEmpty() && (firstValue(back, "TIT2", 5) != expected || firstValue(back, "COMM", 7) != expected
                                    || firstValue(back, "USLT", 7) != expected))
            std::abort();
        if (firstValue(back, "TALB", 5) != au::trimBlanks(value + QStringLiteral(" (album)")))
            std::abort();
    }
    // What was written, read and written again, is the same.
    au::ID3v2_CLS again = fresh();
    again.loadBytes(tag + audio);
    const QByteArray second = again.buildTagBytes(&error);
    if (second != tag) {
        if (std::getenv("H5_DUMP"))
            std::fprintf(stderr, "%s\n%s\n", tag.toHex().constData(), second.toHex().constData());
        std::abort();
    }
    return 0;
}
