// Ogg Vorbis comments: the reader of the comment header of an Ogg Vorbis file and its mapping into the
// tag information record. The program never writes these comments.
//
// The reader follows the Ogg pages of the first Vorbis stream and the length fields of its comment header,
// so a comment of any length (lyrics, an embedded cover) neither hides the comments after it nor the
// whole header. Values are UTF-8 as the Vorbis format requires; bytes that are not valid UTF-8 are read
// as Windows-1252, which is what older taggers wrote.
#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace au {

struct TagInfo;

struct OggComments {
    QString title;       // TITLE
    QString artist;      // ARTIST
    QString album;       // ALBUM
    QString genre;       // GENRE
    QString date;        // DATE
    QString comment;     // COMMENT
    qint16 track = 0;    // TRACKNUMBER, 0 when absent
    qint16 disc = 0;     // DISCNUMBER, 0 when absent
    QString encodedBy;   // ENCODED_USING
    // Why nothing (or not everything) was read; empty when comments were read without trouble. Not shown
    // to the user; the command-line tool prints it.
    QString diagnostic;
    // Every other comment as its upper-cased name, "|" and its value, in reading order.
    QStringList extras;
    int extrasCount() const { return int(extras.size()); }

    // True when the file held a Vorbis identification header.
    bool vorbis = false;
};

OggComments readOggComments(const QString &path);
OggComments readOggCommentsBytes(QByteArrayView bytes);

// Fills the tag information record: the track and disc numbers become decimal text; composer, original
// artist, copyright and URL are emptied (the format has no place the program reads them from).
void oggToTagInfo(const OggComments &ogg, TagInfo &info);

} // namespace au
