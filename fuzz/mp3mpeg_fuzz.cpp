// libFuzzer target: the MPEG analysis over arbitrary bytes (sync search, RIFF walk, Xing and VBRI).
#include "tags/mp3mpeg.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte picks a start position and whether Layer I is accepted, as the callers vary them.
    const qint64 start = size ? qint64(data[0] % 64) - 2 : 1;
    for (bool rejectLayerI : {true, false}) {
        qint64 s = start;
        const au::Mp3_Mpeg_CLS m = au::Mp3_Mpeg_CLS::AnalyseBytes(bytes, rejectLayerI, s);
        if (m.Valide() && (m.EntetePos() < 0 || m.EntetePos() >= qint64(size) || m.BitRate() <= 0
                           || m.Frequence() <= 0 || m.Duree() < 0))
            __builtin_trap();
        // The start only moves forward, to a RIFF audio start inside the file (or just past its end).
        if (s < std::max<qint64>(start, 1) || (s != std::max<qint64>(start, 1) && s > qint64(size) + 1))
            __builtin_trap();
        (void)m.propertyList();
    }
    return 0;
}
