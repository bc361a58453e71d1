// Arbitrary text (tag values reach the searches as they are) as lines of "title<TAB>artist<TAB>kind": the
// grouped similar lines equal the every-pair comparison; a sound code is empty or four characters, the
// first one the text's own; a typed date, when one is read, is a real date.
#include "base/textfile.h"
#include "library/search.h"
#include "library/soundcode.h"
#include "support/similarbypairs.h"

#include <QByteArray>
#include <QDate>
#include <cstdint>
#include <cstdlib>

using namespace au;


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList rows = splitLines(decodeText(bytes));
    QVector<SimilarLine> lines;
    for (const QString &row : rows.mid(0, 200)) {
        const QStringList f = row.split(u'\t');
        lines.append({f.value(0), f.value(1), int(f.value(2).size() % 4)});
        const QString code = soundCode(row);
        if (!code.isEmpty() && code.toUcs4().size() != 4)
            std::abort();
        if (parseTypedDate(row, QDate(2026, 12, 13)).has_value() && !parseTypedDate(row, QDate(2026, 12, 13))->isValid())
            std::abort();
    }
    if (similarLines(lines) != au::test::similarByPairs(lines))
        std::abort();
    return 0;
}
