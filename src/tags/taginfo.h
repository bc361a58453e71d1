// The tag information record: the in-memory fields of one file's tag, whatever format they came from
// (ID3v1, ID3v2, Ogg Vorbis comments). Readers fill it, the media file list, rename by tag and the file
// information dialog read it, and the tag writers take it as their input.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace au {

struct TagInfo {
    QString title;
    QString artist;
    QString album;
    QString year;
    QString track;       // as text: "7", "07/12"; the ID3v1 reader writes the byte in decimal
    QString genre;       // genre name (or a free genre text from ID3v2 / Ogg)
    int genreNumber = -1; // ID3v1 genre byte 0..255 as read; -1 when no ID3v1 tag filled the record

    QString comment;
    QString commentLang;  // 3-letter language of the ID3v2 comment frame
    QString lyrics;
    QString lyricsLang;

    // The picture of the ID3v2 tag (only when the picture was asked for).
    QByteArray picture;
    QString pictureMime;
    int pictureType = -1; // APIC picture-type byte; -1 when there is no picture
    QString pictureDescription;

    QString composer;
    QString originalArtist;
    QString copyright;
    QString url;
    QString urlDescription;
    QString encodedBy;

    // Ogg extras: the disc number as text, and every other comment as "NAME|value" in reading order
    // (their count is extras.size()).
    QString disc;
    QStringList extras;

    void clear() { *this = TagInfo(); }
};

} // namespace au
