// "Info fichier(s)" without its widgets: the files of the dialog, the pages that show the file chosen
// (general facts, the ID3v1, ID3v2 and Ogg tags, the MPEG header, a playlist's content, the lyrics, a
// picture file and the pictures of the tag), the single and multiple editing modes, and every command.
// Saves go through the tag saving procedures (tags/tagsave.h): rights, in-use test, backup, journal.
// The dialog (ui/fileinfodialog) draws this state and forwards the user's edits and clicks.
#pragma once
#include "tags/tagsave.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace au {

class ID3v2_CLS;

// Pages by index; the captions are those of fileInfoPageCaption().
enum class InfoPage : int { General = 0, TagV1, TagV2, TagOgg, Header, Content, Lyrics, Picture, TagPictures, Count };
QString fileInfoPageCaption(InfoPage page);

// Fields of the tag pages by index (the ID3v1 page has Title..Comment).
namespace InfoField {
enum : int { Title, Artist, Album, Year, Track, Genre, Comment, Composer, Original, Copyright, Url, EncodedBy, Disc, Count };
}
// "Titre :", "Artiste :"... the label of a field.
QString fileInfoFieldLabel(int field);

// The size of a picture as its header tells: type ("JPG", "PNG", "GIF", "BMP"), width and height.
struct PictureSize {
    QString type;
    int width = 0;
    int height = 0;
    bool known() const { return !type.isEmpty(); }
    // "JPG:640x480"; empty when unknown.
    QString text() const;
};
// The reader of picture headers the dialog uses: the library's picture information unless replaced.
using PictureSizeReader = std::function<PictureSize(const QByteArray &bytes)>;
void setPictureSizeReader(PictureSizeReader reader);
PictureSize pictureSizeOf(const QByteArray &bytes);
// Whether a picture file may go into a tag (JPEG of 32 x 32 pixels at least), saying why not: the
// library's check unless replaced.
using TagPictureCheck = std::function<bool(const QString &path)>;
void setTagPictureCheck(TagPictureCheck check);

struct GeneralFacts {
    QString name;        // without extension
    QString type;        // extension
    QString location;    // directory
    QString program;     // the program that opens the file, "Application inconnu" when none
    QString programDescription;
    QString size;        // "4 000 000 octets (3,81 Mo)"
    QString created, modified, accessed;
    QString drive;       // "Disque local, monté sur /home"
};

struct TagPage {
    std::array<QString, InfoField::Count> fields;
    std::array<bool, InfoField::Count> ticked{};
    bool fromFileName = false;   // "Affiche Tag suivant Nom de fichier"
    QString commentLanguage;     // tool tip of the comment
    bool anyTicked() const;
};

struct FrameRow {
    QString position, flags, frame, multiple, encoding, value, size;
    QString id;        // the identifier itself
    bool valid = true;
    bool bold = false; // a name of FrameName_Bold_Items
    bool marked = false; // to be removed at the next save
};

struct TagPicture {
    QByteArray data;
    QString mime, description, sizeText;
    int type = -1;      // the type of the picture shown; -1: none
    int frame = -1;     // its frame number in the tag
    QString position;   // "2-3": tool tip of ">"
    bool pending = false; // a picture waiting for the next save (dropped, or removed)
};

class FileInfo : public QObject {
    Q_OBJECT
public:
    explicit FileInfo(QStringList files, QObject *parent = nullptr);
    ~FileInfo() override;

    // ---- the files
    const QStringList &files() const { return m_files; }
    int current() const { return m_current; }
    QString currentPath() const { return m_files.value(m_current); }
    bool currentExists() const;
    // Shows a file of the list (its pages filled from the disk again).
    void select(int index);
    // "&Effacer le fichier de cette liste": the file leaves the list, the next one (or the last) is shown.
    void removeFromList(int index);
    // The category icon of a file (1..8).
    int categoryOf(int index) const;

    // ---- pages of the file shown
    bool pageShown(InfoPage page) const;
    InfoPage firstPage() const; // "TAG Ogg" for an Ogg file, else "Général"
    const GeneralFacts &general() const { return m_general; }
    // The file-kind label was double-clicked: with the supplements flag, the file manager shows the file.
    void showInFileManager();

    TagPage &page(InfoPage p); // TagV1, TagV2 or TagOgg
    const TagPage &page(InfoPage p) const;
    void setField(InfoPage p, int field, const QString &text);
    void setTicked(InfoPage p, int field, bool on);
    // The title, artist and album of the page come from the file name, or from the tag again.
    void setFromFileName(InfoPage p, bool on);
    QString v1GenreNumber() const { return m_v1GenreNumber; }
    QString v2VersionText() const { return m_v2Version; }
    int v2FrameCount() const { return m_v2FrameCount; }
    const QList<FrameRow> &frameRows() const { return m_frames; }
    QList<QPair<QString, QString>> oggExtras() const { return m_oggExtras; }
    QList<QPair<QString, QString>> headerProperties() const { return m_header; }
    QString playlistKind() const { return m_playlistKind; }
    QString playlistContent() const { return m_playlistContent; }
    // The lyrics as the list of replacements shows them, followed by "<FIN>" (empty without lyrics), and
    // their language as a tool tip.
    QString lyricsText() const;
    QString lyricsLanguage() const { return m_lyricsLanguage; }
    // The lyrics as stored, edited on the lyrics page, and their 3-letter language; written by the next
    // ID3v2 save of the page.
    QString lyrics() const { return m_lyrics; }
    void setLyrics(const QString &text) { m_lyrics = text; }
    QString lyricsLanguageCode() const { return m_lyricsLang; }
    void setLyricsLanguage(const QString &code) { m_lyricsLang = code; }
    QString pictureFileSize() const { return m_pictureFileSize; } // the picture page: "JPG:640x480"
    // Whether the enabled save buttons may write a file of another type than "mp3".
    bool saveBothShown() const;
    bool saveNoMp3Enabled() const;

    // ---- commands; each answers true when it wrote something
    bool saveV1();
    bool saveV2();
    bool saveBoth();
    bool rewriteAll(InfoPage shownPage);
    void copyV1ToV2();
    void copyV2ToV1();
    bool deleteV2();

    // ---- the frame list of the ID3v2 page
    void toggleFrameMark(int row);
    // An "mp3" file dropped on the frame list: its tag is shown and kept for the next ID3v2 save.
    bool dropTagFrom(const QString &path);
    bool transplantPending() const { return !m_transplant.isEmpty(); }

    // ---- pictures of the tag
    int pictureType() const { return m_pictureType; }
    void setPictureType(int type);  // 0..20
    void nextPicture();
    const TagPicture &picture() const { return m_picture; }
    // "Effacer": the picture of the chosen type goes at the next save (asked first by the settings).
    bool removePicture();
    // A picture file dropped on the picture: waits for the next save under the chosen type.
    bool dropPicture(const QString &path);
    bool picturesModified() const { return !m_pending.empty(); }
    QString picturesModifiedText() const;
    // "Exporter l'image...": the picture shown saved into a file the user names.
    bool exportPicture();

    // Progress of a save over the files of the list (done, total); the dialog shows it.
    std::function<void(int, int)> progress;
    // The supplements flag of the main window (the file manager on a double click of the file kind).
    bool supplements = false;
    // Opened by the program's file-information mode, without a main window.
    bool standalone = false;

Q_SIGNALS:
    // The file shown, its pages or the list changed: the dialog draws everything again.
    void changed();
    // A field to correct (the track refused by the ID3v1 writer).
    void focusField(InfoPage page, int field);
    // The list is empty: the dialog closes.
    void emptied();

private:
    void load();
    void loadTags();
    void loadPictures();
    void showPicture(int frame);
    void applyFileName(TagPage &p);
    bool askMultiple(const TagPage &p, const QString &extraLine);
    bool saveV1Single(bool showTrackError);
    // What the ID3v1 block cannot hold of a record (characters, lengths) is said, naming each field, and
    // the user chooses to go on; `path` is the file written, empty for every file of the list.
    bool acceptId3v1Losses(const TagInfo &info, const QString &path);
    bool saveV2Single();
    // The current file is there and no player of ours holds it (else the box that says so).
    bool currentFreeForV2();
    bool saveV1Multiple();
    bool saveV2Multiple();
    // Selects each file in turn (the current one last) and saves those `taken` accepts with `save`;
    // a file gone from the disk is skipped and named afterwards. Returns the number saved.
    int saveOtherFiles(const std::function<bool(const QString &)> &taken, const std::function<bool(const QString &)> &save);
    void reportMissing(const QStringList &missing);
    TagInfo recordOfV2Page() const;

    QStringList m_files;
    int m_current = -1;
    GeneralFacts m_general;
    TagPage m_v1, m_v2, m_ogg;
    QString m_v1GenreNumber, m_v2Version;
    int m_v2FrameCount = 0;
    QList<FrameRow> m_frames;
    QList<QPair<QString, QString>> m_oggExtras, m_header;
    QString m_playlistKind, m_playlistContent, m_lyricsLanguage, m_pictureFileSize;
    QString m_lyrics, m_lyricsLang;
    int m_v1GenreByte = -1; // the genre byte of the ID3v1 block shown, -1 without block
    // The ID3v2 tag shown (the file's, or the one dropped), and its values not on the page.
    std::unique_ptr<ID3v2_CLS> m_tag;
    TagInfo m_v2Record;
    QByteArray m_transplant;
    std::vector<PendingPicture> m_pending;
    int m_pictureType = 3;
    TagPicture m_picture;
    QString m_lastExportDir;
};

// Opens "Info fichier(s)" on files (the selected lines of a list, a playlist file...): a single file that
// does not exist is refused with a box; without an asker nothing opens.
using FileInfoAsker = std::function<void(FileInfo &)>;
void setFileInfoAsker(FileInfoAsker asker);
bool openFileInfo(const QStringList &files, bool standalone = false);

class MainSession;
// "&Info fichiers..." of the Edition menu: the dialog on the selected lines of the main window's list.
void installFileInfoCommands(MainSession &session);

} // namespace au
