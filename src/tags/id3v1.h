// The ID3v1 block, the last 128 bytes of an MP3 file, always handled in the ID3v1.1 arrangement
// (28-byte comment, a zero byte, a track byte). Also the file view the tag readers share, so a list that
// reads both tags of thousands of files opens each file once.
#pragma once
#include "tags/taginfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace au {

// A read-only view of the bytes of a file or of a memory buffer, read by position.
class TagSource {
public:
    virtual ~TagSource() = default;
    virtual qint64 size() const = 0;
    // Reads up to n bytes at offset; returns the count read (short at the end), or -1 on a read error.
    virtual qint64 readAt(qint64 offset, char *dst, qint64 n) = 0;
    // Old error number of the last failure (open or read), 0 when none.
    int error() const { return err_; }

protected:
    int err_ = 0;
};

class FileTagSource : public TagSource {
public:
    explicit FileTagSource(const QString &path);
    ~FileTagSource() override;
    FileTagSource(const FileTagSource &) = delete;
    FileTagSource &operator=(const FileTagSource &) = delete;
    bool isOpen() const { return fd_ >= 0; }
    qint64 size() const override { return size_; }
    qint64 readAt(qint64 offset, char *dst, qint64 n) override;

private:
    int fd_ = -1;
    qint64 size_ = 0;
};

class MemoryTagSource : public TagSource {
public:
    explicit MemoryTagSource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    qint64 size() const override { return bytes_.size(); }
    qint64 readAt(qint64 offset, char *dst, qint64 n) override;

private:
    QByteArray bytes_;
};

// Fixed ID3v1 record: the intermediate form from which a block is written.
struct Id3v1Fixed {
    QString title;   // 30
    QString artist;  // 30
    QString album;   // 30
    QString year;    // 4
    qint16 genreNumber = 0;
    QString genreName; // 30
    QString comment;   // 28
    qint64 trackNumber = 0; // kept wide so that an out-of-range text is refused, not wrapped
};

// Reads the block; a file shorter than 128 bytes, without "TAG" or unreadable gives an empty record.
TagInfo readId3v1(const QString &path);
TagInfo readId3v1(TagSource &source);
// Decodes a 128-byte block (empty record unless it starts with "TAG").
TagInfo decodeId3v1Block(QByteArrayView block);

// Cleaning of a text field read from a tag: blanks trimmed once, then NULs removed from the start and
// from the end (blanks standing before trailing NULs stay).
QString cleanTagText(QStringView text);

// The genre byte of a block without genre.
constexpr qint16 kNoId3v1Genre = 255;

// The fixed record of a tag information record. An empty genre gives the byte kNoId3v1Genre; a genre
// equal to the name of the record's own genre number (as the ID3v1 reader fills it) keeps that number;
// any other genre is looked up exactly in the genre table.
Id3v1Fixed buildId3v1Fixed(const TagInfo &info);

// What writing a record into the block would lose, field by field: the characters Windows-1252 has not
// (written as "?") and the text past the width of the field (30 bytes, 28 for the comment). The year
// (a date gives its first four characters) and the track (checked on its own) are not counted.
struct Id3v1Loss {
    enum Field { Title, Artist, Album, Comment };
    Field field = Title;
    QString unencodable; // each character once, in order
    QString cutOff;      // the text that does not fit, trimmed
};
QList<Id3v1Loss> id3v1Losses(const TagInfo &info);
// Accepts 0..255; when refused and asked, shows the "Opération annulé" box.
bool checkId3v1Track(const Id3v1Fixed &fixed, bool showMessage);
// The 128 bytes written for a fixed record.
QByteArray encodeId3v1Block(const Id3v1Fixed &fixed);

// Writes the block of `info` into the file: an existing "TAG" block is replaced, otherwise the block is
// appended after the last byte. The file is rewritten atomically, so a failure leaves it as it was.
// Failures are shown to the user; returns true when the block was written.
bool EnrMp3Tag(const QString &path, const TagInfo &info);

} // namespace au
