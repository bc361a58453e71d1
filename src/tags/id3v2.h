// ID3v2_CLS: the ID3v2 tag at the start of a media file. Assigning FullFileName loads the header, the
// raw frames and the six principal values; the other values are decoded from the frames on demand.
// Reading understands versions 2.3 and 2.4 (syncsafe frame sizes, unsynchronisation, extended header,
// the four text encodings); version 2.2 tags are kept as raw bytes and flagged, not parsed. The writing
// side (frame editing, SetTag) builds on the frame list kept here.
#pragma once
#include "tags/id3v1.h"
#include "tags/id3v2frames.h"
#include "tags/id3v2header.h"
#include "tags/taginfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace au {

// The properties of the ID3v2 settings object that reading depends on, with their defaults.
struct Id3v2Settings {
    QString frameLanguageDefault = QStringLiteral("fre");
    bool tconValueNumericRead = true;
    int apicTypeDefault = 3;
    bool msgBoxDisplayAccesInFile = false;
    // The running configuration's values where it has them, the defaults otherwise.
    static Id3v2Settings current();
};

// The genre shown for the text of a "TCON" frame: with `numericRead`, a genre number written alone or in
// brackets ("13", "(13)") gives its name in the genre table; any other text is shown as stored.
QString id3v2GenreText(const QString &raw, bool numericRead);
// The year shown for a tag: "TYER"; when it holds no text, the year of the recording time "TDRC".
QString id3v2YearText(const QString &year, const QString &recordingTime);

// The properties of the ID3v2 settings object that writing depends on, with their defaults.
struct Id3v2WriteSettings {
    bool frameInFirstIndexIfModified = true; // a frame set moves to the front of the tag
    bool tconValueNumericWrite = false;      // a genre of the table is stored as "(n)"
    bool vbrNotSaveTypeAll = false;          // no VBR stream is written (Other_MP3_Mpeg_VBR_NotSave_Type_All)
    bool msgBoxDisplayMpegVbr = true;        // a refused VBR stream is said in a box, else noted in Errors_Str
    static Id3v2WriteSettings current();
};

class ID3v2_CLS {
public:
    ID3v2_CLS();
    ~ID3v2_CLS();

    // Settings used by loading and the accessors; taken from the running configuration by default.
    void setSettings(const Id3v2Settings &s) { settings_ = s; }
    const Id3v2Settings &settings() const { return settings_; }

    QString Errors_Str() const { return errors_; }
    bool SpeedRead() const { return speedRead_; }
    void setSpeedRead(bool on) { speedRead_ = on; }
    QString FullFileName() const { return fullFileName_; }
    // Loads the tag of that file (and clears FrameModified).
    void setFullFileName(const QString &path);
    // Loads from a source that is already open (the media list reads both tags through one open file).
    void load(TagSource &source, const QString &path);
    // Loads from bytes in memory (the start of a file, or a whole file).
    void loadBytes(const QByteArray &bytes, const QString &path = QString());
    bool FrameModified() const { return frameModified_; }

    // Header.
    QString Header_Flag() const { return QString::number(header_.flags); }
    QString Header_Identifier() const { return header_.identifier; }
    qint64 Header_SizeDec() const { return header_.size; }
    bool Header_Valide() const { return header_.valid; }
    QString Header_VersionSTR() const;
    QString Header_VersionMaj() const { return QString::number(header_.major); }
    QString Header_VersionMin() const { return QString::number(header_.minor); }
    // Bytes the whole tag occupies at the start of the file: header, tag size and a 2.4 footer.
    qint64 tagTotalLength() const { return header_.totalLength(); }
    // True when the tag holds frames this reader does not parse (version 2.2): a rewrite must keep
    // rawTag() rather than the (empty) frame list.
    bool framesUnparsed() const { return framesUnparsed_; }
    // The tag as stored (header included), kept for tags whose frames are not parsed; empty otherwise
    // or after a fast read.
    QByteArray rawTag() const { return rawTag_; }

    int Frames_Count() const { return int(frames_.size()); }
    qint64 Frames_Space_Len() const { return spaceLen_; }
    int firstPaddingNumber() const { return firstPadding_; }
    int principalCount() const { return principalCount_; }

    // Per-frame accessors (1-based); out of range: a beep and an empty answer.
    QByteArray FrameX_Data(int k) const;
    QString FrameX_DataPrincipal(int k) const;
    QString FrameX_DataMultiple_Value(int k) const;
    QByteArray FrameX_Flags(int k) const;
    QString FrameX_Name(int k) const;
    qint64 FrameX_Position(int k) const;
    int FrameX_TextEncoding(int k) const;
    qint64 FrameX_SizeData(int k) const;
    bool FrameX_Valide(int k) const;
    QString FrameX_Null_Comment(int k) const;
    // The frame record itself (data loaded), or nullptr when out of range.
    const Id3v2Frame *frame(int k) const;

    // Decodes the frame found by key ("COMM", "COMM\eng", "APIC\<type byte>") or by number (> 0).
    // Binary fields (encoding byte, picture type, picture data, objects) hold one character per byte.
    // Returns the list; frameNumber receives the frame found (0 when none), mainIndex the main value's index.
    QStringList ID_Data_Get(const QString &key, int &frameNumber, int *mainIndex = nullptr) const;

    // Values, read side.
    QString Comment();
    QString Comment_Lang() const { return commentLang_; }
    QString Comment_ShortDescription() const { return commentDesc_; }
    QString Parole();
    QString Parole_Lang() const { return paroleLang_; }
    QString Parole_ShortDescription() const { return paroleDesc_; }
    QString Artiste() const { return principal_[0]; }
    QString Album() const { return principal_[1]; }
    QString Titre() const { return principal_[2]; }
    QString Piste() const { return principal_[3]; }
    // "TYER"; when it holds no text (version 2.4 has no such frame), the year of the recording time "TDRC".
    QString Annee() const;
    QString Genre() const;
    QString genreRaw() const { return principal_[5]; }
    QString Original() const { return firstValue(u"TOPE"); }
    QString Compositeur() const { return firstValue(u"TCOM"); }
    QString Encode() const { return firstValue(u"TENC"); }
    QString Duree() const { return firstValue(u"TLEN"); }
    QString Copyright() const { return firstValue(u"TCOP"); }
    QString Url();
    QString Url_Description() const { return urlDesc_; }

    // Pictures. pictureType < 0 asks for APIC_Type_Default; frameNumber receives the frame (-1: none).
    QByteArray Image_Get(int *encoding, QString *mime, int &pictureType, QString *description, int &frameNumber);
    int Image_TabIndexFrame_Count() const { return int(imageIndex_.size()); }
    int Image_TabIndexFrame_Index(int frameNumber) const;
    int Image_IndexFrame_Next(int frameNumber) const;

    // Encoding markers: NUL, or 0x01 once a UTF-16 text frame (or comment/lyrics frame) was decoded.
    QChar textEncodingMarker() const { return textMarker_; }
    QChar commentEncodingMarker() const { return commentMarker_; }

    // ---- Writing (id3v2write.cpp). Nothing touches the file until SetTag.
    void setWriteSettings(const Id3v2WriteSettings &s) { writeSettings_ = s; }
    const Id3v2WriteSettings &writeSettings() const { return writeSettings_; }

    // Value setters: the trimmed value set as its frame; a text beginning with "?" is refused with a
    // beep; an empty value removes the frame.
    void setTitre(const QString &v);
    void setArtiste(const QString &v);
    void setAlbum(const QString &v);
    void setPiste(const QString &v);
    void setAnnee(const QString &v);
    void setGenre(const QString &v);
    void setOriginal(const QString &v);
    void setCompositeur(const QString &v);
    void setEncode(const QString &v);
    void setDuree(const QString &v);
    void setCopyright(const QString &v);
    void setComment(const QString &v);
    void setParole(const QString &v);
    void setComment_Lang(const QString &v);
    void setParole_Lang(const QString &v);
    void setComment_ShortDescription(const QString &v);
    void setParole_ShortDescription(const QString &v);
    void setUrl_Description(const QString &v);
    void setUrl(const QString &v);
    // A picture: an empty MIME type becomes "image/jpeg", a type outside 0..20 the default type (with a
    // beep); empty data removes the picture of that type. frameNumber: -1 for the picture of that type.
    void Image_Set(const QByteArray &data, int encoding, QString &mime, int &pictureType, QString &description,
                   int &frameNumber);

    // Frame data from a value list (the layout of its family; the text encoding chosen as written).
    QByteArray ID_Data_Set(const QString &key, const QStringList &values);
    // Sets the frame found by number, else by key (appended when none), from a value list.
    void ID_Data_SetInFrames(const QString &key, const QStringList &values, int &frameNumber);
    // Sets a frame's raw data and 2 flag bytes; empty data removes it.
    void Frame_Set(const QString &key, const QByteArray &data, QByteArray &flags, int &frameNumber);
    // Marks a frame removed (it stays in the list and is not written); `name`, when given, must be its name.
    void FrameX_Remove(int k, const QString &name = QString());

    // The version the tag is written in: 4 for a tag read as 2.4, 3 otherwise.
    int writtenVersion() const;
    // The tag SetTag writes: header, the valid frames in list order, 11 bytes of padding. Empty with
    // *error set (and nothing shown) when it cannot be built: 2^28 bytes or more, or frames of a 2.2 tag.
    QByteArray buildTagBytes(int *error = nullptr);
    // Writes the tag in front of the audio (deleteTag: the audio alone). The file is rewritten beside
    // itself and renamed over, so a failure leaves it as it was. `imported`, when not empty, is a whole
    // tag put in place of the file's own. Returns 0 (also for a refusal, which is shown) or the old error
    // number of the failed write.
    int SetTag(bool deleteTag = false, bool forceDelete = false, const QByteArray &imported = QByteArray(),
               bool ask = false);
    // The tag bytes as stored at the start of the file; written to `fileName` when asked (default: the
    // media file's name without its extension, then ".ID3v2_3"). Returns 0 or the old error number.
    int Export_Tag_Binary(QByteArray &tag, bool writeToFile, QString &fileName);
    // Replaces the file's tag with a whole tag (read from `fileName` when `tag` is empty), which must
    // parse as a valid ID3v2 tag. Returns 0 or the old error number.
    int Import_Tag_Binary(const QByteArray &tag, QString &fileName);
    // The other hard links of the file last written kept their old content.
    bool lastWriteBrokeLinks() const { return linksBroken_; }

    // Fills a record the way the media list does: the principal values, the comment and its language,
    // and, when `full`, lyrics, composer, original artist, copyright, URL, encoded-by and the picture.
    void fillTagInfo(TagInfo &info, bool full);

private:
    struct Loader;
    void reset();
    void noteLoadError(int code, const QString &step, bool critical);
    void principalStep(Id3v2Frame &f, bool duringLoad);
    QStringList decode(const Id3v2Frame &f) const;
    void materialize(Id3v2Frame &f) const;
    int findFrame(const QString &key, bool acceptInvalid) const;
    QString firstValue(QStringView id) const;
    void setTextFrame(const char *id, const QString &value, QString *store);
    void setCommentLike(bool lyrics);
    QString languageOf(const QString &v) const;
    int chooseEncoding(const QStringList &values, int family) const;
    QString exportFileName() const;
    // 0-based offset where the audio kept starts; -1 when the write is refused or the file cannot be read
    // (said; *error then holds the old error number of the read, 0 for a refusal).
    qint64 audioStart(const QString &path, int *error);
    int rewrite(const QByteArray &head, qint64 keepFrom, const QString &step);
    void noteWriteError(int code, const QString &step, bool replaced = false);
    void reloadAfterWrite();
    // Version 2.2: the frames kept raw become 2.3 frames before the first change; false (with the
    // identifiers that have no 2.3 form in v22Unconverted_) when some cannot.
    bool convertV22();
    bool inRange(int k) const;
    void readCommentLike(bool lyrics);
    // The number of the comment (or lyrics) frame the read side shows: the default language, then
    // English, then the first valid one; 0 when none.
    int shownCommentLike(bool lyrics) const;

    Id3v2Settings settings_;
    Id3v2WriteSettings writeSettings_ = Id3v2WriteSettings::current();
    bool linksBroken_ = false;
    QString v22Unconverted_;
    QString errors_;
    bool speedRead_ = false;
    QString fullFileName_;
    bool frameModified_ = false;

    id3v2::TagHeader header_;
    bool framesUnparsed_ = false;
    QByteArray rawTag_;

    mutable std::vector<Id3v2Frame> frames_;
    qint64 spaceLen_ = 0;
    int firstPadding_ = 0;
    bool stop_ = false;

    QString principal_[6];
    bool principalPresent_[6] = {};
    int principalCount_ = 0;
    QString recordingTime_; // "TDRC", read like a principal value

    QString comment_, commentLang_, commentDesc_;
    QString parole_, paroleLang_, paroleDesc_;
    QString url_, urlDesc_;
    std::vector<int> imageIndex_;
    mutable QChar textMarker_ = QChar(0), commentMarker_ = QChar(0);

    // Where deferred frame data is read from: the file again, or the bytes given to loadBytes.
    QByteArray memory_;
    bool fromMemory_ = false;
    // Block buffer of the loader, kept between loads so a list of files reuses one allocation.
    QByteArray ioBuffer_;
};

} // namespace au
