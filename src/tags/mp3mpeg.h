// MPEG audio stream analysis: finds the first acceptable frame header of a file (after a RIFF wrapper when
// there is one), decodes it, reads a Xing or VBRI header behind it and derives frame count, bit rate and
// duration. The ID3v2 writer takes the audio start from it, the file information dialog its property list.
#pragma once
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace au {

class Mp3_Mpeg_CLS {
public:
    // Analyses the file from the 1-based `start` (below 1 counts as 1). On return `start` is the audio
    // start when a RIFF container was skipped. Every caller of the program rejects Layer I.
    static Mp3_Mpeg_CLS Analyse(const QString &path, bool rejectLayerI, qint64 &start);
    static Mp3_Mpeg_CLS Analyse(const QString &path, bool rejectLayerI = true);
    // The same analysis over bytes already in memory.
    static Mp3_Mpeg_CLS AnalyseBytes(QByteArrayView bytes, bool rejectLayerI, qint64 &start);

    bool Valide() const { return m_valide; }
    qint64 Taille() const { return m_taille; }
    qint64 EntetePos() const { return m_entetePos; }   // 0-based offset of the header's 0xFF
    qint64 Duree() const { return m_duree; }           // whole seconds
    QString Mpeg() const { return m_mpeg; }
    QString Layer() const { return m_layer; }
    bool CRC() const { return m_crc; }
    int BitRate() const { return m_bitRate; }          // kbit/s
    qint64 Frequence() const { return m_frequence; }   // Hz
    bool Padded() const { return m_padded; }
    qint64 Frames() const { return m_frames; }
    bool PrivateBit() const { return m_privateBit; }
    QString Mode() const { return m_mode; }
    QString ModeExt() const { return m_modeExt; }
    bool Copyright() const { return m_copyright; }
    bool Original() const { return m_original; }
    QString Emphasis() const { return m_emphasis; }
    QString Vbr() const { return m_vbr; }
    qint64 Vbr_Gap() const { return m_vbrGap; }
    qint64 Vbr_Len() const { return m_vbrLen; }

    // The rows ("Propriété", "Valeur") of the MPEG page of the file information dialog, in order.
    QList<QPair<QString, QString>> propertyList() const;

    class Source;

private:
    static Mp3_Mpeg_CLS analyse(Source &src, bool rejectLayerI, qint64 &start);
    bool decodeCandidate(Source &src, qint64 pos, bool rejectLayerI);

    bool m_valide = false;
    qint64 m_taille = 0;
    qint64 m_entetePos = 0;
    qint64 m_duree = 0;
    QString m_mpeg;
    QString m_layer;
    bool m_crc = false;
    int m_bitRate = 0;
    qint64 m_frequence = 0;
    bool m_padded = false;
    qint64 m_frames = 0;
    bool m_privateBit = false;
    QString m_mode;
    QString m_modeExt;
    bool m_copyright = false;
    bool m_original = false;
    QString m_emphasis;
    QString m_vbr;
    qint64 m_vbrGap = 0;
    qint64 m_vbrLen = 0;
};

// `EntetePos` and `Vbr` of the analysis (Layer I rejected); `start` is in/out as for the analysis. The
// offset is 0 when no header was accepted: `found` tells that case apart from a header at offset 0.
qint64 mpegHeaderOffset(const QString &path, qint64 &start, QString *vbrKind = nullptr, bool *found = nullptr);
// True when the file's stream carries a Xing or VBRI header.
bool isMpegVbr(const QString &path);

// "1,50 Ko": the size text of the file pages (largest unit the size exceeds, two decimals).
QString mpegSizeText(qint64 bytes);
// Byte count with thousands grouped ("4 000 000", no-break spaces).
QString groupedByteCount(qint64 bytes);

} // namespace au
