// The type and pixel size of a picture file, read from its header alone (PNG, GIF, BMP, JPEG), and the
// tests that decide whether a file is a picture for display or may go into an ID3v2 tag.
//
// Only the bytes the header needs are read, each offset checked against the file's length: a truncated
// or hostile file gives an unread result, never a read past its end. Sizes are the header's full
// unsigned values (a PNG 65636 pixels wide reads 65636, a BMP stored bottom-up or top-down reads its
// positive height).
#pragma once
#include <QByteArrayView>
#include <QString>

namespace au {

struct PictureInfo {
    // "GIF", "JPG", "PNG", "BMP"; empty when the header was not recognised or could not be read.
    QString type;
    qint64 width = 0;
    qint64 height = 0;

    bool known() const { return !type.isEmpty(); }
    // "JPG:640x480", the size text of the file information dialog; "UNKNOWN:0x0" for an unread picture.
    QString sizeText() const;
};

// The header of the file at `path`. A file that cannot be opened or read gives an unread result.
PictureInfo readPictureInfo(const QString &path);
// The same reading over bytes in memory (the whole file, or its first bytes).
PictureInfo pictureInfoFromBytes(QByteArrayView bytes);

// A file shown as a picture: its extension is "bmp", "gif", "jpg" or "wmf", in any case.
bool isPictureFile(const QString &path);

// Whether a picture dropped on the file information dialog may go into an ID3v2 tag: a name ending in
// "jpg" (any case), a JPEG header, at least 32 × 32 pixels. A refusal shows its message (operation
// "Importation d'une image", module "ID3v2") and returns false. `info` receives what was read.
bool checkPictureForTag(const QString &path, PictureInfo *info = nullptr);

} // namespace au
