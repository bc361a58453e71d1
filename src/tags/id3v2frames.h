// ID3v2 frames: the table of known identifiers with their French labels and families, the four text
// encodings, and for each family the decoding of a frame's data into its value list next to the building
// of frame data from a value list (the form in which the tag writer sets frames).
//
// Value list of a frame, indexed from 0: [0] family code as text; [1] frame name; [2] "1" when the frame
// is valid, "0" otherwise; [3] "0", or "1" when a value to be stored is refused; [4] on: the fields of the
// family. Binary fields (encoding byte, picture type, picture data, objects) hold one character per byte.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace au {

// Frame families: the layout of a frame's data and where its main value stands in the value list.
namespace Id3v2Family {
enum : int { Unknown = 0, CommentLyrics = 12, Text = 14, UserText = 16, Picture = 17, Object = 18, Url = 22 };
}
int id3v2FrameFamily(QStringView id);
// The French label of an identifier (looked up on its first 4 characters, upper-cased), or the identifier.
QString id3v2FrameLabel(QStringView id);
// "ID - label" for every known identifier, in table order.
QStringList id3v2FrameTableEntries();
// The 21 picture types in APIC order.
const QStringList &id3v2PictureTypes();
// Index of the main value and of the sub-key in the value list of a family; -1 when it has none.
int id3v2MainIndex(int family);
int id3v2SubKeyIndex(int family);

// Decodes one text field of a frame in the given encoding byte (0 and unknown: Windows-1252; 1: UTF-16
// with a byte-order mark, little-endian without one; 2: UTF-16BE; 3: UTF-8).
QString decodeId3v2Text(QByteArrayView bytes, int encoding);
// The bytes of a text field in that encoding (1: UTF-16 little-endian after its byte-order mark), without
// terminator; characters Windows-1252 lacks become '?' in encoding 0 and unknown ones.
QByteArray encodeId3v2Text(QStringView text, int encoding);
// The terminator of a text field in that encoding: two NULs for UTF-16, one otherwise.
QByteArray id3v2Terminator(int encoding);

struct Id3v2Frame {
    bool valid = false;
    bool nullValue = false;  // the frame announced a data size of 0
    QString note;            // diagnostic, "?TIT2:Valeur nulle?"
    qint64 position = 0;     // 1-based position of the frame header in the file
    QString name;            // 4 characters
    QByteArray data;         // data bytes, unsynchronisation and data-length indicator removed
    quint32 size = 0;        // data.size() once loaded
    QByteArray flags;        // the 2 flag bytes, with the unsynchronisation and data-length bits cleared
                             // once they have been undone
    // Frames not needed by a fast read keep only where their data lies; it is read when asked for.
    bool deferred = false;
    qint64 dataOffset = 0;   // 0-based file offset of the stored data
    quint32 storedSize = 0;  // bytes stored in the file
    bool unsyncData = false; // stored data is unsynchronised (2.4 frame flag)
    bool lengthIndicator = false;
};

// What decoding met: UTF-16 text in a text frame, in a comment or lyrics frame.
struct Id3v2Utf16Seen {
    bool text = false;
    bool comment = false;
};

// The value list of a frame by its family (an unknown family gives the four status fields only).
QStringList decodeId3v2Frame(const Id3v2Frame &f, Id3v2Utf16Seen *seen = nullptr);
// The value of a text frame's data without building the list; false when the data is too short to hold one.
bool decodeId3v2TextData(QByteArrayView data, QString &value, bool *utf16 = nullptr);

// Frame data from the value list of its family ([0] and [1] say which). A language that is not 3
// characters once lower-cased becomes `defaultLanguage` and sets *languageReplaced. Empty when no frame
// of that family can be built.
QByteArray buildId3v2FrameData(const QStringList &values, const QString &defaultLanguage,
                               bool *languageReplaced = nullptr);

} // namespace au
