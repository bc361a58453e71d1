// libFuzzer target: the selector's reader of artist, album, genre and year against the list's fast ID3v2
// read of the same bytes, with genre numbers read and not; any difference in a value stops the run.
#include "tags/fastscan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool numeric : {true, false}) {
        au::Id3v2Settings s;
        s.tconValueNumericRead = numeric;
        au::ID3v2_CLS full;
        full.setSettings(s);
        full.setSpeedRead(true);
        full.loadBytes(bytes);
        au::Id3v2ValueReader fast(s);
        au::MemoryTagSource source(bytes);
        au::ScanValues v;
        const bool valid = fast.read(source, QString(), v);
        if (valid != full.Header_Valide() || v.artist != full.Artiste() || v.album != full.Album()
            || v.genre != full.Genre() || v.year != full.Annee())
            std::abort();
    }
    return 0;
}
