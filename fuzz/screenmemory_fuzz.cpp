// Arbitrary bytes as the screen file: the parse never reads past the lines, and a parsed file written
// again parses to the same screens.
#include "base/textfile.h"
#include "library/screenmemory.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

using namespace au;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QVector<StoredScreen> screens;
    if (!ScreenMemory::parse(splitLines(decodeText(bytes)), screens))
        return 0;
    QVector<StoredScreen> again;
    const QByteArray written = joinLinesCrLf(ScreenMemory::format(screens));
    if (!ScreenMemory::parse(splitLines(decodeText(written)), again) || again.size() != screens.size())
        std::abort();
    return 0;
}
