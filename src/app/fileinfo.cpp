/*
 * Backs the file information dialog over a list of files, with one current file. From it FileInfo
 * loads the general facts, playlist content, picture size, the ID3v1, ID3v2 and Ogg tag pages, the
 * ID3v2 frame rows and the MPEG header, and emits changed after each step the dialog must redraw.
 * Typed values stay in the TagPage fields until a save. A page with ticked boxes saves in multiple
 * mode, selecting every file of the list in turn through saveOtherFiles and writing only the
 * ticked fields. A dropped tag (m_transplant) and pictures waiting (m_pending) belong to the
 * current file and are written by the next single ID3v2 save.
 */
#include "app/fileinfo.h"

#include "app/mainsession.h"
#include "app/princip.h"
#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/id3v2settings.h"
#include "config/profiles.h"
#include "config/report.h"
#include "fileops/lyrics.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "library/pictureinfo.h"
#include "platform/eventpump.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/volumes.h"
#include "playback/playlist.h"
#include "tags/genres.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/id3v2frames.h"
#include "tags/mp3mpeg.h"
#include "tags/oggcomments.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace au {

namespace {

// These statics start empty, so the built-in reading and checking run until a setter installs a
// function.
PictureSizeReader &sizeReader()
{
    static PictureSizeReader reader;
    return reader;
}

TagPictureCheck &pictureCheck()
{
    static TagPictureCheck check;
    return check;
}

FileInfoAsker &asker()
{
    static FileInfoAsker a;
    return a;
}

void beep()
{
    if (Prompter *p = services().prompter)
        p->beep();
}

// The extension is lower-cased first, so "SONG.MP3" counts as mp3.
bool isMp3(const QString &path) { return extensionOf(path).toLower() == u"mp3"; }
bool isOgg(const QString &path) { return extensionOf(path).toLower() == u"ogg"; }

// An invalid time gives an empty text; a valid one is shown as day/month/year in local time.
QString dateOf(const QDateTime &t) { return t.isValid() ? t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString driveText(const QString &path)
{
    Volumes *v = services().volumes;
    // Without a volumes service the drive kind stays unknown.
    const DriveKind kind = v ? v->kindOf(path) : DriveKind::Unknown;
    QString kindText = QStringLiteral("Type de lecteur inconnu");
    switch (kind) {
    case DriveKind::Removable: kindText = QStringLiteral("Disque amovible"); break;
    case DriveKind::LocalFixed: kindText = QStringLiteral("Disque local"); break;
    case DriveKind::Network: kindText = QStringLiteral("Lecteur réseau"); break;
    case DriveKind::Optical: kindText = QStringLiteral("Lecteur CD/DVD"); break;
    case DriveKind::Unknown: break;
    }
    // The volume as the file manager names it: its label when it has one, and where it is mounted.
    const QStorageInfo volume(path);
    // When no volume or mount point is known, only the kind is returned.
    if (!volume.isValid() || volume.rootPath().isEmpty())
        return kindText;
    const QString label = volume.name();
    // The label is set between guillemets with non-breaking spaces and is left out when empty.
    return kindText + (label.isEmpty() ? QString() : QStringLiteral(" «\u00A0") + label + QStringLiteral("\u00A0»"))
           + QStringLiteral(", monté sur ") + volume.rootPath();
}

// "215 secondes (03:35)", with hours in front from one hour on.
QString durationText(qint64 seconds)
{
    // 215 gives h 0, m 3, s 35, so "215 secondes (03:35)"; 3725 gives h 1, m 2, s 5, so "3725
    // secondes (01:02:05)".
    const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString clock = two(m) + u':' + two(s);
    if (h > 0)
        clock = two(h) + u':' + clock;
    return QString::number(seconds) + QStringLiteral(" secondes (") + clock + u')';
}

const QString kCancelled = QStringLiteral("Opération annulée suivant votre demande.");

bool ask(const QString &text, int icon, const QString &title)
{
    // The second button, No, is the default; only Yes returns true.
    return showBox(text, Box::YesNo | icon | Box::DefaultButton2, title) == Answer::Yes;
}

// The tagged fields a multiple-mode save of each page may carry.
constexpr int kV1Fields[] = {InfoField::Artist, InfoField::Album, InfoField::Year, InfoField::Track, InfoField::Genre,
                             InfoField::Comment};
// Neither list holds the title, so a multiple save never writes one; the v2 list adds the fields
// that only the v2 page has.
constexpr int kV2Fields[] = {InfoField::Artist,   InfoField::Album,    InfoField::Year,     InfoField::Track,
                             InfoField::Genre,    InfoField::Comment,  InfoField::Composer, InfoField::Original,
                             InfoField::Copyright, InfoField::Url,     InfoField::EncodedBy};

QString &fieldOf(TagInfo &t, int field)
{
    // Any other field number, in range or not, maps to the disc.
    switch (field) {
    case InfoField::Title: return t.title;
    case InfoField::Artist: return t.artist;
    case InfoField::Album: return t.album;
    case InfoField::Year: return t.year;
    case InfoField::Track: return t.track;
    case InfoField::Genre: return t.genre;
    case InfoField::Comment: return t.comment;
    case InfoField::Composer: return t.composer;
    case InfoField::Original: return t.originalArtist;
    case InfoField::Copyright: return t.copyright;
    case InfoField::Url: return t.url;
    case InfoField::EncodedBy: return t.encodedBy;
    default: return t.disc;
    }
}

// The page field that writes a frame of that identifier; -1 for none.
int fieldOfFrame(const QString &id)
{
    // TYER and TDRC both map to the year and WXXX to the URL. The search is linear and gives -1
    // for any other identifier.
    static const std::pair<const char16_t *, int> map[] = {
        {u"TIT2", InfoField::Title},     {u"TPE1", InfoField::Artist},   {u"TALB", InfoField::Album},
        {u"TYER", InfoField::Year},      {u"TDRC", InfoField::Year},     {u"TRCK", InfoField::Track},
        {u"TCON", InfoField::Genre},     {u"COMM", InfoField::Comment},  {u"TCOM", InfoField::Composer},
        {u"TOPE", InfoField::Original},  {u"TCOP", InfoField::Copyright}, {u"WXXX", InfoField::Url},
        {u"TENC", InfoField::EncodedBy},
    };
    for (const auto &[name, field] : map)
        if (id == QStringView(name))
            return field;
    return -1;
}

void fillPage(TagPage &p, const TagInfo &t)
{
    for (int f = 0; f < InfoField::Count; ++f)
        p.fields[size_t(f)] = fieldOf(const_cast<TagInfo &>(t), f);
    p.commentLanguage = t.commentLang;
}

TagInfo readV2Record(const QString &path)
{
    ID3v2_CLS tag;
    // Reads the ID3v2 record of a file other than the current one, so that a multiple save keeps
    // each file's own values.
    tag.setSpeedRead(false);
    tag.setFullFileName(path);
    TagInfo info;
    tag.fillTagInfo(info, true);
    return info;
}

QString mimeExtension(const QString &mime)
{
    const QString m = mime.toLower();
    // png, gif and bmp are checked in that order; any other type, an empty one included, becomes
    // jpg.
    if (m.contains(u"png"))
        return QStringLiteral("png");
    if (m.contains(u"gif"))
        return QStringLiteral("gif");
    if (m.contains(u"bmp"))
        return QStringLiteral("bmp");
    return QStringLiteral("jpg");
}

// The language of a comment or lyrics frame as saved: a 3-letter code as given, anything else the default
// language, with the box that says so.
QString acceptedLanguage(const QString &given, const QString &lang, QStringView frameId)
{
    // Only the length is checked, so any three characters pass. Callers pass the trimmed,
    // lower-cased text, and the box is shown on every fallback.
    if (lang.size() == 3)
        return lang;
    const QString fallback = CfgID3v2V1_CLS::Frame_Language_Default();
    standardMessage(QStringLiteral("Modification de '") + id3v2FrameLabel(frameId) + u'\'',
                    QStringLiteral("La valeur '") + given
                        + QStringLiteral("' de la propriété 'Language' n'est pas acceptée.\n"
                                         "Cette valeur a été remplacée par '")
                        + fallback + u'\'',
                    QString(), Box::Information, QStringLiteral("Valeur par défaut"), QStringLiteral("ID3v2"));
    return fallback;
}

} // namespace

QString fileInfoPageCaption(InfoPage page)
{
    // Count gives an empty caption.
    switch (page) {
    case InfoPage::General: return QStringLiteral("Général");
    case InfoPage::TagV1: return QStringLiteral("TAG v1.1");
    case InfoPage::TagV2: return QStringLiteral("TAG v2.3");
    case InfoPage::TagOgg: return QStringLiteral("TAG Ogg");
    case InfoPage::Header: return QStringLiteral("Entête");
    case InfoPage::Content: return QStringLiteral("Contenu");
    case InfoPage::Lyrics: return QStringLiteral("Parole");
    case InfoPage::Picture: return QStringLiteral("Image");
    case InfoPage::TagPictures: return QStringLiteral("Image(s) TAG");
    case InfoPage::Count: break;
    }
    return QString();
}

QString fileInfoFieldLabel(int field)
{
    static const char *const labels[InfoField::Count] = {
        "Titre :", "Artiste :", "Album :", "Année :", "Piste : ", "Genre :", "Commentaires :",
        "Compositeur :", "Original :", "Copyright :", "Url :", "Encode :", "Disque:"};
    // A field outside 0 to Count-1 gives an empty label.
    return field >= 0 && field < InfoField::Count ? QString::fromUtf8(labels[field]) : QString();
}

QString PictureSize::text() const
{
    // An unknown size gives an empty text; otherwise it is the type, a colon, then width "x"
    // height, as in "JPG:500x500".
    if (!known())
        return QString();
    return type + u':' + QString::number(width) + u'x' + QString::number(height);
}

void setPictureSizeReader(PictureSizeReader reader) { sizeReader() = std::move(reader); }
PictureSize pictureSizeOf(const QByteArray &bytes)
{
    // An installed reader replaces the built-in picture reading entirely.
    if (sizeReader())
        return sizeReader()(bytes);
    const PictureInfo info = pictureInfoFromBytes(bytes);
    if (!info.known())
        return PictureSize{};
    return PictureSize{info.type, int(info.width), int(info.height)};
}
void setTagPictureCheck(TagPictureCheck check) { pictureCheck() = std::move(check); }

bool TagPage::anyTicked() const
{
    for (bool t : ticked)
        if (t)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------- files

FileInfo::FileInfo(QStringList files, QObject *parent) : QObject(parent), m_files(std::move(files))
{
    // The default picture type is set before the first select, so the first load shows a picture
    // of that type.
    m_pictureType = CfgID3v2V1_CLS::APIC_Type_Default();
    // With an empty list nothing is selected or loaded.
    if (!m_files.isEmpty())
        select(0);
}

FileInfo::~FileInfo() = default;

bool FileInfo::currentExists() const
{
    const QString path = currentPath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void FileInfo::select(int index)
{
    // An index out of range is ignored and no signal is sent.
    if (index < 0 || index >= m_files.size())
        return;
    // Selecting the same index again reloads the file but keeps the dropped tag and the pictures
    // waiting.
    if (index != m_current) {
        // What waits for a save belongs to the file it was made for.
        m_transplant.clear();
        m_pending.clear();
    }
    m_current = index;
    load();
    Q_EMIT changed();
}

void FileInfo::removeFromList(int index)
{
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    if (m_files.isEmpty()) {
        m_current = -1;
        Q_EMIT emptied();
        return;
    }
    // Removing index 4 of 5 leaves 4 files and selects min(4, 3) = 3. m_current is set to -1 so
    // that select sees a change and clears what was waiting, even at the same index.
    const int next = std::min(index, int(m_files.size()) - 1);
    m_current = -1;
    select(next);
}

// value() gives an empty path for an index out of range.
int FileInfo::categoryOf(int index) const { return iconIndexFor(m_files.value(index), ListSettings::current()); }

// ---------------------------------------------------------------------------------------------- pages

bool FileInfo::pageShown(InfoPage page) const
{
    const QString path = currentPath();
    // Pages are chosen by the current file's extension only.
    switch (page) {
    case InfoPage::General: return true;
    case InfoPage::TagV1:
    case InfoPage::TagV2:
    case InfoPage::Header:
    case InfoPage::Lyrics:
    case InfoPage::TagPictures: return isMp3(path);
    case InfoPage::TagOgg: return isOgg(path);
    case InfoPage::Content: return isPlaylistExtension(path);
    case InfoPage::Picture: return isPictureFile(path);
    case InfoPage::Count: break;
    }
    return false;
}

// An Ogg file opens on its tag page; every other file opens on General.
InfoPage FileInfo::firstPage() const { return isOgg(currentPath()) ? InfoPage::TagOgg : InfoPage::General; }

bool FileInfo::saveBothShown() const { return isMp3(currentPath()); }

// A file that is not mp3 can be saved only when GlobSecuEnrTagNoMP3 is on.
bool FileInfo::saveNoMp3Enabled() const { return isMp3(currentPath()) || config().flag(u"GlobSecuEnrTagNoMP3"); }

TagPage &FileInfo::page(InfoPage p)
{
    // Any page other than TagV1 and TagOgg maps to the v2 page, General included.
    return p == InfoPage::TagV1 ? m_v1 : p == InfoPage::TagOgg ? m_ogg : m_v2;
}

const TagPage &FileInfo::page(InfoPage p) const
{
    return p == InfoPage::TagV1 ? m_v1 : p == InfoPage::TagOgg ? m_ogg : m_v2;
}

void FileInfo::setField(InfoPage p, int field, const QString &text)
{
    // A field number out of range is ignored.
    if (field >= 0 && field < InfoField::Count)
        page(p).fields[size_t(field)] = text;
}

// A field number at or below Title, or at Count or beyond, is ignored.
void FileInfo::setTicked(InfoPage p, int field, bool on)
{
    // The title has no box: a title is never the same for every file.
    if (field > InfoField::Title && field < InfoField::Count)
        page(p).ticked[size_t(field)] = on;
}

void FileInfo::setFromFileName(InfoPage p, bool on)
{
    TagPage &tp = page(p);
    tp.fromFileName = on;
    if (on) {
        // On: title, artist and album come from the file name at once.
        applyFileName(tp);
    } else {
        // The tag's own values come back; what was typed in the other fields stays.
        TagInfo t;
        // The v2 values come from m_tag as loaded, which may be a dropped tag, while v1 and Ogg
        // are read from disk again. Only title, artist and album are set back.
        if (p == InfoPage::TagV1)
            t = readId3v1(currentPath());
        else if (p == InfoPage::TagV2)
            m_tag->fillTagInfo(t, false);
        else
            oggToTagInfo(readOggComments(currentPath()), t);
        tp.fields[InfoField::Title] = t.title;
        tp.fields[InfoField::Artist] = t.artist;
        tp.fields[InfoField::Album] = t.album;
    }
    Q_EMIT changed();
}

void FileInfo::applyFileName(TagPage &p)
{
    const ListSettings s = ListSettings::current();
    // The file name is split under the current list settings.
    const LineFields f = fieldsFromFileName(currentPath(), s);
    // The words shown for a missing artist or album are not values: a tag gets nothing for them.
    auto value = [&](const QString &t) {
        const QString v = trimBlanks(t);
        // Values are compared trimmed, so " Inconnu " and "Inconnu" count alike.
        return (v == trimBlanks(s.unknownArtist) || v == trimBlanks(s.unknownAlbum) || v == unknownValue()) ? QString() : v;
    };
    p.fields[InfoField::Title] = trimBlanks(f.title);
    p.fields[InfoField::Artist] = value(f.artist);
    p.fields[InfoField::Album] = value(f.album);
}

void FileInfo::load()
{
    const QString path = currentPath();
    const QFileInfo fi(path);
    // The facts are reset on each load so that nothing of the previous file remains.
    m_general = GeneralFacts{};
    m_general.name = baseNameOf(path);
    m_general.type = extensionOf(path);
    m_general.location = directoryOf(path);
    QString program, description;
    if (Shell *shell = services().shell) {
        program = shell->defaultApplicationPath(path);
        description = shell->defaultApplicationFor(path);
    }
    // The program falls back to the description, then to "Application inconnu".
    m_general.program = program.isEmpty() ? (description.isEmpty() ? QStringLiteral("Application inconnu") : description) : program;
    m_general.programDescription = description;
    if (fi.isFile()) {
        const qint64 size = fi.size();
        // The size is shown as the grouped byte count followed by mpegSizeText in parentheses.
        m_general.size = groupedByteCount(size) + QStringLiteral(" octets (") + mpegSizeText(size) + u')';
        const QDateTime born = fi.birthTime();
        // The birth time is used when the file system gives one; otherwise the modification time.
        m_general.created = dateOf(born.isValid() ? born : fi.lastModified());
        m_general.modified = dateOf(fi.lastModified());
        m_general.accessed = dateOf(fi.lastRead());
        m_general.drive = driveText(path);
    } else {
        m_general.size = QStringLiteral("Fichier inexistant");
    }

    m_playlistKind.clear();
    m_playlistContent.clear();
    if (pageShown(InfoPage::Content)) {
        m_playlistKind = QStringLiteral("Type playlist : ") + playlistTypeText(playlistTypeOf(path));
        QStringList lines;
        readTextLines(path, lines);
        // Lines "a" and "b" give "a\nb\n<FIN>"; an empty file gives just "<FIN>".
        m_playlistContent = lines.join(u'\n') + (lines.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("<FIN>");
    }
    m_pictureFileSize.clear();
    if (pageShown(InfoPage::Picture) && fi.isFile())
        m_pictureFileSize = readPictureInfo(path).sizeText();
    loadTags();
}

void FileInfo::loadTags()
{
    const QString path = currentPath();
    // The boxes ticked stay ticked from file to file; the values are the new file's.
    for (TagPage *p : {&m_v1, &m_v2, &m_ogg}) {
        // Ticks and fromFileName are kept; only the values and languages are reset.
        p->fields.fill(QString());
        p->commentLanguage.clear();
    }
    m_v1GenreNumber.clear();
    m_v2Version.clear();
    m_v2FrameCount = 0;
    m_frames.clear();
    m_oggExtras.clear();
    m_header.clear();
    m_lyricsLanguage.clear();
    m_lyrics.clear();
    m_lyricsLang.clear();
    m_v1GenreByte = -1;
    m_v2Record = TagInfo{};
    // A new ID3v2 object on each load keeps the frame numbers matched to the current file.
    m_tag = std::make_unique<ID3v2_CLS>();
    m_tag->setSpeedRead(false);
    const bool exists = currentExists();

    if (isMp3(path) && exists) {
        const TagInfo v1 = readId3v1(path);
        fillPage(m_v1, v1);
        m_v1GenreByte = v1.genreNumber;
        // A negative genre number leaves the number text empty.
        if (v1.genreNumber >= 0)
            m_v1GenreNumber = QString::number(v1.genreNumber);
        // The byte of a block without genre shows no genre, and is written back as it is.
        if (v1.genreNumber == kNoId3v1Genre)
            m_v1.fields[InfoField::Genre].clear();
        // With a dropped tag, its bytes stand in for the file's own tag on every page built from
        // m_tag.
        if (m_transplant.isEmpty())
            m_tag->setFullFileName(path);
        else
            m_tag->loadBytes(m_transplant, path);
        m_tag->fillTagInfo(m_v2Record, true);
        fillPage(m_v2, m_v2Record);
        m_v2Version = m_tag->Header_VersionSTR();
        m_v2FrameCount = m_tag->Frames_Count();
        m_lyricsLanguage = lyricsDisplay(m_v2Record.lyrics, m_v2Record.lyricsLang).toolTip;
        m_lyrics = m_v2Record.lyrics;
        m_lyricsLang = m_v2Record.lyricsLang;

        const bool translate = CfgID3v2V1_CLS::flag(u"Frames_InLV_Name_Translate");
        const QStringList bold = CfgID3v2V1_CLS::FrameName_Bold_Items();
        // Frames are numbered from 1 to Frames_Count.
        for (int k = 1; k <= m_tag->Frames_Count(); ++k) {
            FrameRow r;
            r.id = m_tag->FrameX_Name(k);
            r.valid = m_tag->FrameX_Valide(k);
            r.position = QString::number(m_tag->FrameX_Position(k));
            const QByteArray flags = m_tag->FrameX_Flags(k);
            QStringList fl;
            // Each flag byte is shown as an unsigned number and they are joined by "|", so bytes 0
            // and 64 give "0|64".
            for (char c : flags)
                fl << QString::number(quint8(c));
            r.flags = fl.join(u'|');
            r.frame = !r.valid ? QStringLiteral("<INVALIDE>") : translate ? id3v2FrameLabel(r.id) : r.id;
            const int family = id3v2FrameFamily(r.id);
            r.multiple = m_tag->FrameX_DataMultiple_Value(k);
            if (family == Id3v2Family::Picture) {
                // For a picture frame, the first character of the multiple value is the picture
                // type code, shown as its name or as the number.
                const int type = r.multiple.isEmpty() ? -1 : r.multiple.at(0).unicode();
                r.multiple = translate ? id3v2PictureTypes().value(type) : QString::number(type);
            }
            const int enc = m_tag->FrameX_TextEncoding(k);
            // A negative encoding gives an empty text.
            r.encoding = enc < 0 ? QString() : QString::number(enc);
            const qint64 size = m_tag->FrameX_SizeData(k);
            r.size = QString::number(size);
            if (!r.valid) {
                r.value = m_tag->FrameX_Null_Comment(k);
            } else if (family == Id3v2Family::Picture || family == Id3v2Family::Object) {
                // Binary data is told, not shown.
                r.value = (family == Id3v2Family::Picture ? QStringLiteral("<Image, ") : QStringLiteral("<Objet, "))
                    + groupedByteCount(size) + QStringLiteral(" octets>");
            } else {
                QString v = m_tag->FrameX_DataPrincipal(k);
                if (v.isEmpty())
                    v = QString::fromLatin1(m_tag->FrameX_Data(k));
                // A value whose data is over 100 bytes is cut to 100 characters, and NUL
                // characters are shown as blanks.
                if (size > 100)
                    v = v.left(100);
                v.replace(QChar(0), u' ');
                r.value = v;
            }
            // Bold rows are those whose identifier is in the configured list, compared without
            // case.
            r.bold = bold.contains(r.id, Qt::CaseInsensitive);
            m_frames << r;
        }

        // The audio analysis starts past the file's own tag when it has a valid one. With a
        // dropped tag, m_tag holds the dropped header, so the offset comes from a separate read of
        // the file.
        qint64 start = m_tag->Header_Valide() && m_transplant.isEmpty() ? m_tag->Header_SizeDec() + 11 : 1;
        if (!m_transplant.isEmpty()) {
            ID3v2_CLS own;
            own.setFullFileName(path);
            if (own.Header_Valide())
                start = own.Header_SizeDec() + 11;
        }
        const Mp3_Mpeg_CLS mpeg = Mp3_Mpeg_CLS::Analyse(path, true, start);
        m_header = mpeg.propertyList();
        // Pages that follow the file name get title, artist and album from it after the tag was
        // read.
        if (m_v1.fromFileName)
            applyFileName(m_v1);
        if (m_v2.fromFileName)
            applyFileName(m_v2);
    } else if (isOgg(path) && exists) {
        const OggComments ogg = readOggComments(path);
        TagInfo t;
        oggToTagInfo(ogg, t);
        fillPage(m_ogg, t);
        for (const QString &extra : ogg.extras) {
            // Extras are "NAME|value"; without a bar the whole text is the name and the value is
            // empty.
            const qsizetype bar = extra.indexOf(u'|');
            const QString name = extra.left(bar);
            QString value = bar < 0 ? QString() : extra.mid(bar + 1);
            // TLEN is in milliseconds: "215000" becomes "215000 (215 secondes (03:35))". A value
            // that is not a number stays as it is.
            if (name == u"TLEN") {
                bool ok = false;
                const qint64 ms = value.trimmed().toLongLong(&ok);
                if (ok)
                    value += QStringLiteral(" (") + durationText(ms / 1000) + u')';
            }
            m_oggExtras << qMakePair(name, value);
        }
        if (m_ogg.fromFileName)
            applyFileName(m_ogg);
    }
    loadPictures();
}

QString FileInfo::lyricsText() const { return lyricsDisplay(m_lyrics, m_lyricsLang).text; }

void FileInfo::showInFileManager()
{
    // Works only while the supplements are visible; otherwise it does nothing, without a beep.
    if (!supplements)
        return;
    Shell *shell = services().shell;
    // A missing shell, a missing file or a failed call all beep.
    if (!shell || !currentExists() || !shell->showInFileManager(currentPath()))
        beep();
}

// ---------------------------------------------------------------------------------------------- saves

int FileInfo::saveOtherFiles(const std::function<bool(const QString &)> &taken,
                             const std::function<bool(const QString &)> &save)
{
    // The files after the current one, around the list, so that the current file comes last.
    const int n = int(m_files.size());
    // With 3 files and the current one at 1, the walk selects 2, 0, then 1. With more than one
    // file, each select is a change, so the dropped tag and the pictures waiting are cleared.
    const int first = m_current;
    QStringList missing;
    int written = 0;
    for (int k = 1; k <= n; ++k) {
        // Each select reloads the pages, which is why callers copy the page they save from before
        // the walk.
        select((first + k) % n);
        if (progress)
            progress(k, n);
        const QString path = currentPath();
        // Files the filter rejects are neither written nor reported.
        if (!taken(path))
            continue;
        if (!currentExists()) {
            missing << path;
            continue;
        }
        if (save(path))
            ++written;
    }
    // Missing files are reported once, after the walk.
    reportMissing(missing);
    return written;
}

bool FileInfo::askMultiple(const TagPage &p, const QString &extraLine)
{
    const QString title = product::title(QStringLiteral("Modifier tous les TAG"));
    // A page that follows the file name cannot be saved with ticks, and the save is refused
    // outright.
    if (p.fromFileName) {
        showBox(QStringLiteral("Vous êtes en mode TAG avec sélections multiples (Cases cochées).\n"
                               "Y compris Tag suivant Nom de fichier.\n\nOpération annulée."),
                Box::Exclamation, title);
        return false;
    }
    QString text = QStringLiteral("Attention : vous êtes en mode TAG avec sélections multiples (Cases cochées) !\n"
                                  "Cette opération modifiera les anciens TAG cochés de tous les fichiers de la liste.\n\n");
    if (!extraLine.isEmpty())
        text += extraLine + QStringLiteral("\n\n");
    text += QStringLiteral("Voulez-vous réellement continuer ?");
    bool yes = ask(text, Box::Exclamation, title);
    // A ticked track asks a second time, since every file would get the same track.
    if (yes && p.ticked[InfoField::Track])
        yes = ask(QStringLiteral("Attention : la propriété 'piste' est cochée !\n"
                                 "Tous les fichiers de la liste auront la même valeur de piste.\n\n"
                                 "Voulez-vous réellement continuer ?"),
                  Box::Exclamation, title);
    // Any refusal shows the cancelled box before false is returned.
    if (!yes)
        showBox(kCancelled, Box::Information, product::title(QStringLiteral("Modification multiples des TAG")));
    return yes;
}

void FileInfo::reportMissing(const QStringList &missing)
{
    if (missing.isEmpty())
        return;
    showBox(QStringLiteral("Ces fichiers n'existent plus et n'ont pas été modifiés :\n") + missing.join(u'\n'),
            Box::Information, product::title(QStringLiteral("Modification multiples des TAG")));
}

bool FileInfo::saveV1()
{
    if (!currentExists())
        return false;
    // Any ticked box switches the save to multiple mode.
    return m_v1.anyTicked() ? saveV1Multiple() : saveV1Single(true);
}

bool FileInfo::saveV1Single(bool showTrackError)
{
    const QString path = currentPath();
    const bool allow = config().flag(u"GlobSecuEnrTagNoMP3");
    if (!isMp3(path) && !allow)
        return false;
    TagInfo info;
    // Only Title to Comment go into the block; the fields only v2 has are left out.
    for (int f = InfoField::Title; f <= InfoField::Comment; ++f)
        fieldOf(info, f) = m_v1.fields[size_t(f)];
    // The genre number read from the block goes back as it was read.
    info.genreNumber = m_v1GenreByte;
    // When the track check fails, focus goes to the Track field.
    if (!checkId3v1Track(buildId3v1Fixed(info), showTrackError)) {
        Q_EMIT focusField(InfoPage::TagV1, InfoField::Track);
        return false;
    }
    if (!acceptId3v1Losses(info, path))
        return false;
    const TagSaveResult r = SaveTagFm(path, TagFmMp3V1, info, allow);
    // After a failure the page keeps what was typed, for another try.
    if (r.written > 0) {
        // A write reloads the file, so the page shows what was written.
        load();
        Q_EMIT changed();
    }
    return r.written > 0;
}

bool FileInfo::acceptId3v1Losses(const TagInfo &info, const QString &path)
{
    const QList<Id3v1Loss> losses = id3v1Losses(info);
    if (losses.isEmpty())
        return true;
    // Texts from the tag are shown as they are, control characters made visible, long ones cut.
    const auto quoted = [](const QString &t) {
        QString v = visibleControls(t);
        // A 50-character text shows as its first 40 characters and "…".
        if (v.size() > 40)
            v = v.left(40) + QStringLiteral("…");
        return QStringLiteral("« ") + v + QStringLiteral(" »");
    };
    QString text = QStringLiteral("Le TAG v1 ne peut pas enregistrer ces champs tels qu'ils sont écrits :\n");
    int first = -1;
    for (const Id3v1Loss &loss : losses) {
        // Any loss that is not title, artist or album counts as the comment.
        const int field = loss.field == Id3v1Loss::Title    ? InfoField::Title
                          : loss.field == Id3v1Loss::Artist ? InfoField::Artist
                          : loss.field == Id3v1Loss::Album  ? InfoField::Album
                                                            : InfoField::Comment;
        if (first < 0)
            first = field;
        // chopped(2) drops the label's last two characters: "Titre :" becomes "Titre".
        const QString name = fileInfoFieldLabel(field).chopped(2);
        // The plural text is used when the characters lost are more than one code point.
        if (!loss.unencodable.isEmpty())
            text += QStringLiteral("\n- ") + name + QStringLiteral(" : ") + quoted(loss.unencodable)
                + (loss.unencodable.toUcs4().size() > 1 ? QStringLiteral(" n'existent pas dans le TAG v1 et deviendront « ? »")
                                               : QStringLiteral(" n'existe pas dans le TAG v1 et deviendra « ? »"));
        // The limit in the text is 28 for the comment and 30 for the other fields.
        if (!loss.cutOff.isEmpty())
            text += QStringLiteral("\n- ") + name + QStringLiteral(" : limité à ")
                + QString::number(loss.field == Id3v1Loss::Comment ? 28 : 30) + QStringLiteral(" caractères, la fin ")
                + quoted(loss.cutOff) + QStringLiteral(" sera perdue");
    }
    // An empty path means the multiple save, which covers every file of the list.
    text += path.isEmpty() ? QStringLiteral("\n\nCela vaut pour tous les fichiers de la liste.")
                           : QStringLiteral("\n\nFichier : ") + visibleControls(path);
    text += QStringLiteral("\n\nVoulez-vous enregistrer le TAG v1 quand même ?");
    if (ask(text, Box::Exclamation, product::title(QStringLiteral("Enregistrement du TAG v1"))))
        return true;
    // A refusal puts focus on the first field that would lose text.
    Q_EMIT focusField(InfoPage::TagV1, first);
    return false;
}

bool FileInfo::saveV1Multiple()
{
    if (!askMultiple(m_v1, QString()))
        return false;
    // The page is copied before the walk because each select reloads m_v1.
    const TagPage taken = m_v1;
    // The ticked values go into every block: what the block cannot hold of them is said once.
    TagInfo values;
    for (int f : kV1Fields)
        if (taken.ticked[size_t(f)])
            fieldOf(values, f) = taken.fields[size_t(f)];
    // The losses are checked once, on the ticked values only, with an empty path.
    if (!acceptId3v1Losses(values, QString()))
        return false;
    const bool allow = config().flag(u"GlobSecuEnrTagNoMP3");
    const int written = saveOtherFiles([&](const QString &path) { return isMp3(path) || allow; },
                                       [&](const QString &path) {
                                           // Each file keeps its own block, with only the ticked
                                           // fields replaced.
                                           TagInfo info = readId3v1(path);
                                           for (int f : kV1Fields)
                                               if (taken.ticked[size_t(f)])
                                                   fieldOf(info, f) = taken.fields[size_t(f)];
                                           const bool saved = SaveTagFm(path, TagFmMp3V1, info, allow).written > 0;
                                           // Each write reloads, so the dialog follows the walk.
                                           load();
                                           Q_EMIT changed();
                                           return saved;
                                       });
    return written > 0;
}

TagInfo FileInfo::recordOfV2Page() const
{
    // The values the page does not show (lyrics, languages) are the tag's own, so they stay as they are.
    TagInfo info = m_v2Record;
    // The fields Title to EncodedBy come from the page; every other value stays the record's own.
    for (int f = InfoField::Title; f <= InfoField::EncodedBy; ++f)
        fieldOf(info, f) = m_v2.fields[size_t(f)];
    info.lyrics = m_lyrics;
    info.lyricsLang = m_lyricsLang;
    return info;
}

bool FileInfo::currentFreeForV2()
{
    if (!currentExists())
        return false;
    const QString path = currentPath();
    // Without the openInPlayers hook the file counts as free.
    if (tagSaveHooks().openInPlayers && tagSaveHooks().openInPlayers(path)) {
        warnFileBeingPlayed(QStringLiteral("Sauvegarde Tag ID3v2"), path);
        return false;
    }
    return true;
}

bool FileInfo::saveV2()
{
    if (!currentFreeForV2())
        return false;
    return m_v2.anyTicked() ? saveV2Multiple() : saveV2Single();
}

bool FileInfo::saveV2Single()
{
    const QString path = currentPath();
    if (!isMp3(path))
        return false;
    // The check is repeated here because rewriteAll calls this method without currentFreeForV2.
    if (tagSaveHooks().openInPlayers && tagSaveHooks().openInPlayers(path)) {
        warnFileBeingPlayed(QStringLiteral("Sauvegarde Tag ID3v2"), path);
        return false;
    }
    Id3v2TagEdits edits;
    edits.transplant = m_transplant;
    TagInfo record = recordOfV2Page();
    for (int k = 0; k < m_frames.size(); ++k) {
        if (!m_frames[k].marked)
            continue;
        // Frame numbers are 1-based, hence k + 1.
        edits.removeFrames << k + 1;
        edits.removeNames << m_frames[k].id;
        // A frame the page shows would come back with the page's value: unless the value was changed
        // on the page, it goes too.
        const int field = fieldOfFrame(m_frames[k].id);
        // A marked TPE1 whose artist was left unchanged gets an empty artist, so the frame is not
        // written again; an artist typed on the page is still written.
        if (field >= 0 && fieldOf(record, field) == fieldOf(m_v2Record, field))
            fieldOf(record, field).clear();
        if (m_frames[k].id == u"USLT" && record.lyrics == m_v2Record.lyrics)
            record.lyrics.clear();
    }
    // Lyrics in a language that is not a 3-letter code take the default one, and the user is told.
    if (!trimBlanks(record.lyrics).isEmpty() && !record.lyricsLang.isEmpty())
        record.lyricsLang = acceptedLanguage(record.lyricsLang, trimBlanks(record.lyricsLang).toLower(), u"USLT");
    // The pictures wait until a save writes them; a failed save keeps them waiting.
    std::vector<PendingPicture> pictures = m_pending;
    // The pictures are passed as a copy, so a failed save leaves m_pending as it was.
    const TagSaveResult r = SaveTagFm(path, TagFmMp3V2, record, config().flag(u"GlobSecuEnrTagNoMP3"), &pictures, &edits);
    // Only a write clears the dropped tag and the pictures waiting, then reloads.
    if (r.written > 0) {
        m_transplant.clear();
        m_pending.clear();
        load();
        Q_EMIT changed();
    }
    return r.written > 0;
}

bool FileInfo::saveV2Multiple()
{
    QString extra;
    // More than 40 files adds a line about the time it may take.
    if (m_files.size() > 40)
        extra = QStringLiteral("De plus, cette opération peut prendre du temps dans le cas du TAG v2.x.");
    TagPage taken = m_v2;
    // The comment language is checked once, before the confirmation, and its box comes first.
    if (taken.ticked[InfoField::Comment] && !taken.commentLanguage.isEmpty()) {
        taken.commentLanguage = acceptedLanguage(taken.commentLanguage, taken.commentLanguage.trimmed().toLower(), u"COMM");
    }
    // askMultiple is given m_v2, which has the same ticks as the copy.
    if (!askMultiple(m_v2, extra))
        return false;
    // Only mp3 files are taken here, and non-mp3 saving is not allowed.
    const int written = saveOtherFiles(isMp3, [&](const QString &path) {
        TagInfo info = readV2Record(path);
        for (int f : kV2Fields)
            if (taken.ticked[size_t(f)])
                fieldOf(info, f) = taken.fields[size_t(f)];
        if (taken.ticked[InfoField::Comment] && !taken.commentLanguage.isEmpty())
            info.commentLang = taken.commentLanguage;
        const bool saved = SaveTagFm(path, TagFmMp3V2, info, false).written > 0;
        load();
        Q_EMIT changed();
        return saved;
    });
    return written > 0;
}

bool FileInfo::saveBoth()
{
    // Clearing the ticks makes both saves single. v2 is tried even when v1 fails, and the result
    // is true when either one wrote.
    m_v1.ticked.fill(false);
    m_v2.ticked.fill(false);
    const bool v1 = saveV1();
    const bool v2 = saveV2();
    return v1 || v2;
}

bool FileInfo::rewriteAll(InfoPage shownPage)
{
    // With fewer than two files there is nothing to rewrite.
    if (m_files.size() < 2)
        return false;
    if (shownPage != InfoPage::TagV1 && shownPage != InfoPage::TagV2) {
        showBox(QStringLiteral("Procédure : Réécrire tous\nVeuillez sélectionner un onglet correspondant au type de tag à modifier."),
                Box::Information, product::title(QStringLiteral("Opération impossible")));
        return false;
    }
    const bool v1 = shownPage == InfoPage::TagV1;
    // Each tag version has its own permission setting.
    if (!config().flag(v1 ? u"GlobSecuEnrTagMP3V1" : u"GlobSecuEnrTagMP3V2")) {
        permissionBox(v1 ? QStringLiteral("Modifier un TAG ID3v1") : QStringLiteral("Modifier un TAG ID3v2"), QString(),
                      Box::Information, QStringLiteral("Opération annulée"));
        return false;
    }
    const QString title = product::title(QStringLiteral("Modifier tous les TAG"));
    bool others = false;
    // One file that is not mp3 is enough to ask whether to go on with the mp3 files only.
    for (const QString &f : m_files)
        others = others || !isMp3(f);
    if (others
        && !ask(QStringLiteral("Le seul Tag modifiable est celui d'un fichier 'Mp3'.\n"
                               "Or, la liste des fichiers contient d'autres types que le 'Mp3', donc avec Tag non modifiable.\n\n"
                               "Voulez-vous modifier uniquement les Tag 'Mp3' ?"),
                Box::Information, product::title(QStringLiteral("Modifier les TAG")))) {
        showBox(kCancelled, Box::Information, title);
        return false;
    }
    TagPage &p = v1 ? m_v1 : m_v2;
    if (p.fromFileName
        && !ask(QStringLiteral("Attention : vous êtes en mode 'TAG suivant Nom de fichiers' !\n"
                               "Cette opération supprimera tous vos anciens TAG de la liste, "
                               "pour les remplacer par des caractéristiques suivant le nom de fichiers.\n\n"
                               "Voulez-vous réellement continuer ?"),
                Box::Exclamation, title)) {
        showBox(kCancelled, Box::Information, title);
        return false;
    }
    // With no ticks, each file is saved single with its own values as just loaded, or with
    // file-name values on a page that follows the file name.
    p.ticked.fill(false);
    // The path is not used: the single saves work on the current file, which saveOtherFiles has
    // just selected.
    const int written = saveOtherFiles(isMp3, [&](const QString &) { return v1 ? saveV1Single(true) : saveV2Single(); });
    return written > 0;
}

void FileInfo::copyV1ToV2()
{
    for (int f : {InfoField::Title, InfoField::Artist, InfoField::Album, InfoField::Year, InfoField::Comment})
        m_v2.fields[size_t(f)] = m_v1.fields[size_t(f)];
    bool ok = false;
    // "07" gives "7"; zero, a negative number or text that is not a number leaves the track empty.
    const int track = m_v1.fields[InfoField::Track].trimmed().toInt(&ok);
    m_v2.fields[InfoField::Track] = ok && track > 0 ? QString::number(track) : QString();
    // A blank v1 genre leaves the v2 genre as it was.
    if (!trimBlanks(m_v1.fields[InfoField::Genre]).isEmpty())
        m_v2.fields[InfoField::Genre] = m_v1.fields[InfoField::Genre];
    Q_EMIT changed();
}

// When the v2 genre is not in the genre table, the v1 genre keeps its previous value.
void FileInfo::copyV2ToV1()
{
    for (int f : {InfoField::Title, InfoField::Artist, InfoField::Album, InfoField::Year, InfoField::Track,
                  InfoField::Comment})
        m_v1.fields[size_t(f)] = m_v2.fields[size_t(f)];
    // The ID3v1 genre is one of its list or nothing.
    if (genreTable().contains(m_v2.fields[InfoField::Genre]))
        m_v1.fields[InfoField::Genre] = m_v2.fields[InfoField::Genre];
    Q_EMIT changed();
}

bool FileInfo::deleteV2()
{
    if (!currentFreeForV2())
        return false;
    const QString path = currentPath();
    // An empty record is written. The dropped tag is cleared and the file reloaded whether or not
    // the write went through.
    const int r = SaveMp3TagV2(path, TagInfo{}, false);
    m_transplant.clear();
    load();
    Q_EMIT changed();
    if (r == TagSaved) {
        const TagSaveHooks &h = tagSaveHooks();
        // The row is refreshed only when both hooks are set and the list shows v2 tags.
        if (h.displayMode && h.refreshRow && h.displayMode() == TagFmMp3V2)
            h.refreshRow(path);
    }
    return r == TagSaved;
}

// ---------------------------------------------------------------------------------------------- frames

void FileInfo::toggleFrameMark(int row)
{
    // Without the LineCommand_Safe_DeleteFrame setting, a mark cannot be set and the call does
    // nothing.
    if (row < 0 || row >= m_frames.size() || !CfgID3v2V1_CLS::flag(u"LineCommand_Safe_DeleteFrame"))
        return;
    FrameRow &r = m_frames[row];
    r.marked = !r.marked;
    QString name = r.id;
    if (CfgID3v2V1_CLS::flag(u"Frames_InLV_Name_Translate"))
        name += QStringLiteral(" (") + id3v2FrameLabel(r.id) + QStringLiteral(") ");
    const QString text = r.marked ? QStringLiteral("La frame de nom '") + name + QStringLiteral("' sera effacé lors de l'enregistrement du tag")
                                  : QStringLiteral("L'effacement de la frame de nom '") + name + QStringLiteral("' est annulé");
    // changed is sent before the box so that the dialog shows the mark while the box is up.
    Q_EMIT changed();
    standardMessage(QStringLiteral("Effacement d'une frame"), text, QString(), Box::Information,
                    QStringLiteral("Pour information"), QStringLiteral("ID3v2"));
}

bool FileInfo::dropTagFrom(const QString &path)
{
    // Both files must be mp3, and the source must be an existing file.
    if (!isMp3(currentPath()) || !isMp3(path) || !QFileInfo(path).isFile()) {
        beep();
        return false;
    }
    ID3v2_CLS source;
    source.setSpeedRead(false);
    source.setFullFileName(path);
    QByteArray raw;
    QString name;
    // A header that is not valid, an export error or empty bytes all give the "no ID3v2 tag"
    // message.
    if (!source.Header_Valide() || source.Export_Tag_Binary(raw, false, name) != 0 || raw.isEmpty()) {
        standardMessage(QStringLiteral("Importation d'un TAG"), QStringLiteral("Ce fichier n'a pas de TAG ID3v2"),
                        QStringLiteral("Fichier : '") + path + u'\'', Box::Information, QStringLiteral("Commande annulée"),
                        QStringLiteral("ID3v2"));
        return false;
    }
    m_transplant = raw;
    // Only the tags are reloaded. The dropped tag stays until another file is selected or a single
    // v2 save or delete happens.
    loadTags();
    Q_EMIT changed();
    return true;
}

// ---------------------------------------------------------------------------------------------- pictures

void FileInfo::loadPictures()
{
    m_picture = TagPicture{};
    if (!m_tag || !m_tag->Header_Valide())
        return;
    // Image_Get may change type and frame, so a picture is shown only when the frame is positive
    // and the type is the chosen one.
    int type = m_pictureType, frame = -1, enc = 0;
    QString mime, description;
    const QByteArray data = m_tag->Image_Get(&enc, &mime, type, &description, frame);
    // Only a picture of the chosen type is shown for it.
    showPicture(frame > 0 && type == m_pictureType ? frame : -1);
}

void FileInfo::showPicture(int frame)
{
    m_picture = TagPicture{};
    // A picture waiting for the save stands in place of the tag's own.
    for (const PendingPicture &p : m_pending) {
        // One waiting entry per type at most: removePicture and dropPicture replace any older one.
        if (p.type == m_pictureType) {
            m_picture.data = p.data;
            m_picture.mime = p.mime;
            m_picture.description = p.description;
            // Waiting data that is empty marks a removal, so type -1 shows no picture.
            m_picture.type = p.data.isEmpty() ? -1 : p.type;
            m_picture.pending = true;
            m_picture.sizeText = pictureSizeOf(p.data).text();
            return;
        }
    }
    // Without a frame or a tag object, the picture stays empty.
    if (frame <= 0 || !m_tag)
        return;
    int number = frame;
    const QStringList v = m_tag->ID_Data_Get(QString(), number);
    // A number of 0 or less means the frame was not found.
    if (number <= 0)
        return;
    m_picture.frame = number;
    m_picture.mime = v.value(5);
    // The type is the first character's code, or 0 when that field is empty.
    m_picture.type = v.value(6).isEmpty() ? 0 : v.value(6).at(0).unicode();
    m_picture.description = v.value(7);
    m_picture.data = v.value(8).toLatin1();
    m_picture.sizeText = pictureSizeOf(m_picture.data).text();
    const int index = m_tag->Image_TabIndexFrame_Index(number);
    // The position reads "index-count", as in "2-3".
    if (index > 0)
        m_picture.position = QString::number(index) + u'-' + QString::number(m_tag->Image_TabIndexFrame_Count());
}

void FileInfo::setPictureType(int type)
{
    // Only types 0 to 20 are accepted.
    if (type < 0 || type > 20)
        return;
    m_pictureType = type;
    loadPictures();
    Q_EMIT changed();
}

void FileInfo::nextPicture()
{
    if (!m_tag)
        return;
    const int next = m_tag->Image_IndexFrame_Next(m_picture.frame);
    // With no further picture frame, the user hears a beep.
    if (next <= 0) {
        beep();
        return;
    }
    showPicture(next);
    // The chosen type follows the picture shown, so a removal or a drop then applies to it.
    if (m_picture.type >= 0)
        m_pictureType = m_picture.type;
    Q_EMIT changed();
}

bool FileInfo::removePicture()
{
    if (!isMp3(currentPath()) || m_picture.data.isEmpty())
        return false;
    const QString typeName = id3v2PictureTypes().value(m_pictureType);
    if (CfgID3v2V1_CLS::flag(u"Tag_Write_MsgBoxDisplay_APIC_Remove")
        && standardMessage(QStringLiteral("Suppression d'une frame Image"),
                           QStringLiteral("Désirez-vous réellement supprimer cette frame de type '") + typeName
                               + QStringLiteral("' ?"),
                           QString(), Box::Question | Box::YesNo | Box::DefaultButton2, QString(), QStringLiteral("ID3v2"))
               != Answer::Yes)
        return false;
    std::erase_if(m_pending, [&](const PendingPicture &p) { return p.type == m_pictureType; });
    PendingPicture p;
    p.type = m_pictureType;
    // An entry with empty data removes the frame of this type at the next single v2 save.
    m_pending.push_back(p);
    showPicture(-1);
    Q_EMIT changed();
    return true;
}

bool FileInfo::dropPicture(const QString &path)
{
    if (!isMp3(currentPath()) || !CfgID3v2V1_CLS::flag(u"APIC_Safe_Import_ImgForFile")) {
        beep();
        return false;
    }
    // An installed check replaces checkPictureForTag.
    if (pictureCheck() ? !pictureCheck()(path) : !checkPictureForTag(path))
        return false;
    // Files over 64 << 20 bytes (64 MiB) are refused with a beep.
    QFile f(path);
    // A tag holds less than 256 MB; a picture is far smaller.
    if (!f.open(QIODevice::ReadOnly) || f.size() > (64 << 20)) {
        beep();
        return false;
    }
    PendingPicture p;
    p.data = f.readAll();
    p.mime = QStringLiteral("image/jpeg");
    p.type = m_pictureType;
    std::erase_if(m_pending, [&](const PendingPicture &q) { return q.type == m_pictureType; });
    m_pending.push_back(p);
    showPicture(-1);
    Q_EMIT changed();
    return true;
}

QString FileInfo::picturesModifiedText() const
{
    return m_pending.empty() ? QStringLiteral("Image(s) non modifiée(s)") : QStringLiteral("Image(s) modifiée(s)");
}

bool FileInfo::exportPicture()
{
    if (!config().flag(u"SafeFileFM")) {
        showBox(QStringLiteral("\nSuivant la configuration du programme, vous n'avez pas les droits suffisants."),
                Box::Information, product::title(QStringLiteral("Commande annulée")));
        return false;
    }
    if (m_picture.data.isEmpty()) {
        beep();
        return false;
    }
    Prompter *prompter = services().prompter;
    if (!prompter)
        return false;
    const PictureSize size = pictureSizeOf(m_picture.data);
    // The extension comes from the picture's own type when known, otherwise from its MIME type.
    const QString ext = size.known() ? size.type.toLower() : mimeExtension(m_picture.mime);
    // The name a picture import would give.
    QString sep = config().text(u"Media_File_SepField");
    if (sep.isEmpty())
        sep = QStringLiteral(" - ");
    QString artist = trimBlanks(m_v2.fields[InfoField::Artist]);
    const QString album = trimBlanks(m_v2.fields[InfoField::Album]);
    const QString title = trimBlanks(m_v2.fields[InfoField::Title]);
    // The compilation question is asked only when there is an album; a yes sets the artist to
    // "Compil".
    if (!album.isEmpty()
        && ask(QStringLiteral("L'image sélectionnée correspond-elle à une compilation de plusieurs artistes dans un même album ?\n"
                              "Si vous ne savez vraiment pas, cliquez sur 'Non'"),
               Box::Question, product::title()))
        artist = QStringLiteral("Compil");
    // Artist "A" and album "B" with " - " give "A - B"; no album gives "A - title"; no artist
    // gives the title alone.
    QString name = artist.isEmpty() ? title : artist + sep + (album.isEmpty() ? title : album);
    // A name from tag text is one file name: characters a file name cannot hold become blanks.
    for (QChar &c : name)
        if (c == u'/' || c.unicode() < 32)
            c = u' ';
    name = trimBlanks(name);
    if (name.isEmpty())
        name = baseNameOf(currentPath());
    // The folder is the last export's, then Img_Path, then the current file's folder.
    QString dir = m_lastExportDir;
    if (dir.isEmpty())
        dir = config().text(u"Img_Path");
    if (dir.isEmpty())
        dir = directoryOf(currentPath());
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QStringList filters{QStringLiteral("Fichier image (*.") + ext + u')'};
    QString proposed = dir + name + u'.' + ext;
    for (;;) {
        const QString chosen = prompter->saveFile(QStringLiteral("Exporter l'image"), proposed, filters);
        if (chosen.isEmpty())
            return false;
        // A name with another extension beeps and opens the dialog again on that name.
        if (extensionOf(chosen).toLower() != ext) {
            beep();
            proposed = chosen;
            continue;
        }
        if (refuseProgramDirectoryTarget(chosen, QStringLiteral("Exporter l'image")))
            return false;
        int error = 0;
        if (!writeFileAtomic(chosen, m_picture.data, &error)) {
            raiseError(error);
            reportError(QStringLiteral("Exporter l'image"), QStringLiteral("Fichier : ") + chosen);
            return false;
        }
        // The folder is remembered for the next export from this FileInfo.
        m_lastExportDir = directoryOf(chosen);
        return true;
    }
}

// ---------------------------------------------------------------------------------------------- opening

void setFileInfoAsker(FileInfoAsker a) { asker() = std::move(a); }

bool openFileInfo(const QStringList &files, bool standalone)
{
    if (files.isEmpty())
        return false;
    // A single missing file is told; when several files are given, none is checked here.
    if (files.size() == 1 && !QFileInfo::exists(files.first())) {
        showBox(QStringLiteral("Fichier '") + files.first() + QStringLiteral("' inexistant !"), Box::Information,
                product::title(QStringLiteral("Opération impossible")));
        return false;
    }
    // Without an asker nothing opens and false is returned, without a message.
    if (!asker())
        return false;
    // FileInfo lives only during the asker's call, so the dialog must be modal.
    FileInfo info(files);
    info.standalone = standalone;
    // Supplements follow Princip's state when a session exists; otherwise the field keeps its
    // default.
    if (MainSession *session = MainSession::instance())
        info.supplements = session->princip().state().supplementsVisible;
    asker()(info);
    return true;
}

void installFileInfoCommands(MainSession &session)
{
    // The session is captured by reference, so it must outlive the action.
    session.princip().setAction(QStringLiteral("MNEditionInfoFichiers"),
                                [&session] { openFileInfo(session.mediaList().selectedPaths()); });
}

} // namespace au
