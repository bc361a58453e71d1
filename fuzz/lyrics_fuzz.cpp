// Arbitrary bytes as a lyrics text and a replacement list: the replacement always ends, and with
// entries whose replacement is never longer than their search text the result is never longer than the
// text (each character of the text is looked at once).
#include "fileops/lyrics.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace au;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first line is the text, the others the entries.
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const QString text = lines.value(0);
    const QStringList entries = lines.mid(1, 64);
    const QString out = replaceText(text, entries, QStringLiteral("|"), size % 2 == 1);
    bool shrinking = true;
    for (const QString &e : entries) {
        const qsizetype at = e.indexOf(u'|');
        if (at > 0 && e.size() - at - 1 > at)
            shrinking = false;
    }
    // Lower-casing may lengthen some characters: the bound holds without capitalise.
    if (shrinking && size % 2 == 0 && out.size() > text.size()) {
        fprintf(stderr, "lyrics_fuzz: the result grew with entries that never lengthen\n");
        abort();
    }
    return 0;
}
