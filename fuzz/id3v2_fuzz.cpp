// libFuzzer target: the ID3v2 reader on arbitrary bytes, full and fast reads, then every accessor, and
// the frames built back from their value lists.
#include "tags/id3v2.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool speed : {false, true}) {
        au::ID3v2_CLS t;
        t.setSettings({});
        t.setSpeedRead(speed);
        t.loadBytes(bytes);
        (void)t.Header_VersionSTR();
        (void)t.Genre();
        (void)t.Annee();
        (void)t.Comment();
        (void)t.Parole();
        (void)t.Url();
        (void)t.Original();
        int type = -1, number = 0, enc = 0;
        QString mime, desc;
        (void)t.Image_Get(&enc, &mime, type, &desc, number);
        (void)t.Image_IndexFrame_Next(number);
        for (int k = 1; k <= t.Frames_Count(); ++k) {
            (void)t.FrameX_DataPrincipal(k);
            (void)t.FrameX_DataMultiple_Value(k);
            (void)t.FrameX_TextEncoding(k);
            (void)t.FrameX_Valide(k);
            int n = k;
            const QStringList values = t.ID_Data_Get(QString(), n);
            // The value list built back into frame data, and that data decoded again.
            au::Id3v2Frame rebuilt;
            rebuilt.name = t.FrameX_Name(k);
            rebuilt.data = au::buildId3v2FrameData(values, QStringLiteral("fre"));
            rebuilt.valid = true;
            (void)au::decodeId3v2Frame(rebuilt);
        }
        int n = 0;
        (void)t.ID_Data_Get(QStringLiteral("COMM\\eng"), n);
        au::TagInfo info;
        t.fillTagInfo(info, true);
    }
    return 0;
}
