// The four values the hierarchical selector groups files by (artist, album, genre, year), read from the
// ID3v2 tag of a file that is already open. A collection scan asks this of thousands of files, so the
// reader keeps no frame records and decodes only the text of the frames that give these values: it walks
// the frame headers in one buffer kept from file to file, reads the head of the file once (more only
// when the frames lie further on, behind a picture say) and stops where the list's fast read stops.
// The values are those of ID3v2_CLS after a fast read: Artiste(), Album(), Genre() and Annee(), the
// same characters for every tag, well formed or not. A read that fails hands the same open file to that
// reader, so the failure is reported as a listing reports it.
#pragma once
#include "tags/id3v1.h"
#include "tags/id3v2.h"

#include <QString>
#include <memory>

namespace au {

struct ScanValues {
    QString artist, album, genre, year;
    void clear();
};

class Id3v2ValueReader {
public:
    explicit Id3v2ValueReader(const Id3v2Settings &settings = Id3v2Settings::current());
    ~Id3v2ValueReader();
    Id3v2ValueReader(const Id3v2ValueReader &) = delete;
    Id3v2ValueReader &operator=(const Id3v2ValueReader &) = delete;

    // Fills `out` from the tag of `source` (opened on `path`, which names the file in a report). True
    // when the file starts with a valid ID3v2 header, as ID3v2_CLS::Header_Valide().
    bool read(TagSource &source, const QString &path, ScanValues &out);

private:
    bool readValues(TagSource &source, const QString &path, ScanValues &out);
    const char *need(qint64 offset, qint64 n);
    bool landsWell(qint64 at, qint64 size, qint64 tagEnd);
    bool fullRead(TagSource &source, const QString &path, ScanValues &out);

    Id3v2Settings m_settings;
    TagSource *m_source = nullptr;
    qint64 m_fileLen = 0;
    // The block last read from the file: m_have bytes from m_start.
    std::unique_ptr<char[]> m_buf;
    qint64 m_cap = 0, m_start = 0, m_have = 0;
    bool m_failed = false; // a read returned an error
    // A version 2.3 tag unsynchronised as a whole is read from memory once the scheme is undone.
    QByteArray m_tag;
    bool m_fromTag = false;
    // The reader that a failed read falls back to (made when first needed).
    std::unique_ptr<ID3v2_CLS> m_full;
};

} // namespace au
