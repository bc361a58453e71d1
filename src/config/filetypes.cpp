/*
 * Sorts files into the eight categories by their extension. The audio and video extension lists
 * live in a function-local static that buildFileTypeLists replaces whole, while the image,
 * playlist and ini lists stay fixed. TypeFichier checks CDA first, then the lists in the order
 * audio, video, image, playlist, ini, and only then the selection patterns of the running
 * configuration, which configPatterns parses again only when the filter text changes.
 * FiltresParType removes duplicate patterns, sorts them, groups them by the category TypeFichier
 * gives each one, and keeps only those that match a file in some media directory. It also decides
 * whether a file is a program, asks the platform shell for the file's associated application, and
 * holds the icon settings object that the adopt hook of registerFileTypeKind stores and
 * AppliqueIconesTypes turns into a plan.
 */
#include "config/filetypes.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/inifile.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <algorithm>

namespace au {

namespace {

// buildFileTypeLists always starts from these fixed entries, so extra entries can add extensions
// but can never remove one.
const QStringList kAudioFixed = {QStringLiteral("mid"), QStringLiteral("midi"), QStringLiteral("wav"), QStringLiteral("mp2"),
                                 QStringLiteral("mp3"), QStringLiteral("wvx"), QStringLiteral("wma"), QStringLiteral("ogg")};
const QStringList kVideoFixed = {QStringLiteral("mov"), QStringLiteral("qt"), QStringLiteral("asf"),
                                 QStringLiteral("wm"), QStringLiteral("avi"), QStringLiteral("wmv"),
                                 QStringLiteral("mpeg"), QStringLiteral("mpg"), QStringLiteral("rmvb")};
const QStringList kImg = {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),
                          QStringLiteral("ico"), QStringLiteral("wmf"), QStringLiteral("dib")};
const QStringList kPlaylist = {QStringLiteral("m3u")};
const QStringList kIni = {QStringLiteral("ini")};
// selectionPatterns cuts the split filter to this many entries; a text of 150 patterns keeps only
// its first 100.
constexpr int kMaxPatterns = 100; // Maxi_FiltresFichiers

// The default member initialisers copy the fixed lists, so a default-constructed Lists is the
// state before any build.
struct Lists {
    QStringList audio = kAudioFixed;
    QStringList video = kVideoFixed;
};

// Created on first use, so calls made before buildFileTypeLists see only the fixed entries.
Lists &lists()
{
    static Lists l;
    return l;
}

// Empty until setTypeIconSettings stores an object, which the adopt hook of registerFileTypeKind
// does.
std::shared_ptr<CfgTypeFileV1_CLS> &iconSettings()
{
    static std::shared_ptr<CfgTypeFileV1_CLS> s;
    return s;
}

// Each extra item is trimmed and lower-cased, blanks are skipped, and items already present in any
// case are skipped; extra {" FLAC", "flac", "MP3"} adds only "flac" to the audio list, since "mp3"
// is already there.
void extend(QStringList &list, const QStringList &extra)
{
    for (const QString &item : extra) {
        const QString ext = trimBlanks(item).toLower();
        if (ext.isEmpty())
            continue;
        if (std::none_of(list.cbegin(), list.cend(), [&](const QString &e) { return sameNoCase(e, ext); }))
            list << ext;
    }
}

bool inList(const QStringList &list, QStringView ext)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const QString &e) { return sameNoCase(e, ext); });
}

// The parsed filter of the running configuration, kept while its text does not change (TypeFichier runs
// for every line of a listing).
const QStringList &configPatterns()
{
    static QString text;
    static QStringList patterns;
    static bool parsed = false;
    // The filter text is read on every call but parsed only when it differs from the cached text;
    // the parsed flag forces the first parse even when the first text equals the cache's initial
    // empty value.
    const QString now = config().text(u"Media_File_Filter");
    if (!parsed || now != text) {
        text = now;
        patterns = selectionPatterns(now);
        parsed = true;
    }
    return patterns;
}

} // namespace

QString categoryKey(int category)
{
    // The category is 1-based, so it is shifted before indexing: categoryKey(3) reads keys[2],
    // "Video". Both 0 and 9 give an empty string.
    static const char *const keys[] = {"Inconnu", "Audio", "Video", "CDA", "Img", "Playlist", "INI", "Autre"};
    return category >= 1 && category <= 8 ? QString::fromLatin1(keys[category - 1]) : QString();
}

void buildFileTypeLists(const QStringList &extraAudio, const QStringList &extraVideo)
{
    // A fresh Lists built from the fixed entries is assigned at the end, so a second call replaces
    // the earlier extras instead of adding to them.
    Lists l;
    extend(l.audio, extraAudio);
    extend(l.video, extraVideo);
    lists() = l;
}

void buildFileTypeLists(const QString &commonSettingsPath)
{
    buildFileTypeLists(GetListeNumeroteeFI(commonSettingsPath, u"TypeFM_Audio", true),
                       GetListeNumeroteeFI(commonSettingsPath, u"TypeFM_Video", true));
}

QStringList ListeExtAudio() { return lists().audio; }
QStringList ListeExtVideo() { return lists().video; }
// The two lists are joined without removing duplicates across them; extend only removes duplicates
// within one list.
QStringList ListeExtMedia() { return lists().audio + lists().video + kPlaylist; }
QStringList ListeExtImg() { return kImg; }
QStringList ListeExtPlaylist() { return kPlaylist; }
QStringList ListeExtIni() { return kIni; }

bool EstAudio(QStringView extension)
{
    // The extension is trimmed before the empty test, so "  " is neither audio nor video.
    const QString ext = trimBlanks(extension);
    return !ext.isEmpty() && inList(lists().audio, ext);
}

bool EstVideo(QStringView extension)
{
    const QString ext = trimBlanks(extension);
    return !ext.isEmpty() && inList(lists().video, ext);
}

QStringList selectionPatterns(const QString &filterText)
{
    // The whole text is lower-cased before splitting, and pieces are not trimmed. "*.mp3;;*.xyz"
    // keeps an empty middle entry, which callers skip after trimming.
    QStringList out = filterText.toLower().split(QLatin1Char(';'));
    if (out.size() > kMaxPatterns)
        out.resize(kMaxPatterns);
    return out;
}

QString patternExtension(const QString &pattern)
{
    // The last dot is used, so "*.tar.gz" gives "gz" and "*" gives an empty string.
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : pattern.mid(dot + 1);
}

int TypeFichier(const QString &fileName)
{
    return TypeFichier(fileName, configPatterns());
}

int TypeFichier(const QString &fileName, const QStringList &patterns)
{
    const QString name = trimBlanks(fileName);
    if (name.isEmpty())
        return CatInconnu;
    const QString ext = extensionOf(name);
    // CDA is tested before the lists, so "cda" stays CatCDA even when an extra audio or video
    // entry names it.
    if (sameNoCase(ext, u"cda"))
        return CatCDA;
    // A name without an extension skips the lists and goes straight to the pattern loop.
    if (!ext.isEmpty()) {
        if (inList(lists().audio, ext))
            return CatAudio;
        if (inList(lists().video, ext))
            return CatVideo;
        if (inList(kImg, ext))
            return CatImg;
        if (inList(kPlaylist, ext))
            return CatPlaylist;
        if (inList(kIni, ext))
            return CatINI;
    }
    // Patterns are reached only when no list matched. A pattern counts when the text after its
    // last dot equals the extension; with the filter "*.flac" and no extra audio entry for it,
    // "a.FLAC" gives CatAutre.
    for (const QString &p : patterns)
        if (!trimBlanks(p).isEmpty() && sameNoCase(patternExtension(p), ext))
            return CatAutre;
    return CatInconnu;
}

FiltersByType FiltresParType(const QStringList &mediaDirectories)
{
    return FiltresParType(mediaDirectories, config().text(u"Media_File_Filter"));
}

FiltersByType FiltresParType(const QStringList &mediaDirectories, const QString &filterText)
{
    QStringList patterns;
    // Exact duplicates, compared after lower-casing, are dropped, as are patterns that are blank
    // after trimming; a kept pattern keeps its own spacing.
    for (const QString &p : selectionPatterns(filterText))
        if (!trimBlanks(p).isEmpty() && !patterns.contains(p))
            patterns << p;
    // The sort makes each of the three output lists come out in alphabetical order.
    std::sort(patterns.begin(), patterns.end());

    FiltersByType out;
    for (const QString &p : patterns) {
        // Each pattern is classified as if it were a file name. "*.mp3" gives CatAudio, "*.jpg"
        // gives CatImg and is dropped, and "*.xyz" gives CatAutre because it matches itself in the
        // pattern list.
        const int category = TypeFichier(p, patterns);
        if (category != CatAudio && category != CatVideo && category != CatAutre)
            continue;
        bool found = false;
        for (const QString &dir : mediaDirectories) {
            // Regular files only (no hidden file, no FIFO that would block), not recursive, any case.
            QDirIterator it(dir, {p}, QDir::Files);
            // One match in any directory is enough, so the search stops at the first directory
            // holding one.
            if (it.hasNext()) {
                found = true;
                break;
            }
        }
        // A pattern that matches no file in any media directory is left out of the result.
        if (!found)
            continue;
        (category == CatAudio ? out.audio : category == CatVideo ? out.video : out.other) << p;
    }
    return out;
}

bool isProgramFile(const QString &path)
{
    static const char *const programTypes[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
        "application/x-msdownload", "application/vnd.microsoft.portable-executable", "application/x-msi",
        "application/x-perl", "text/x-python", "text/x-python3", "application/x-ruby", "application/x-php",
        "application/javascript", "text/javascript", "application/x-csh", "application/x-appimage",
        "application/x-java-archive", "application/x-executable-script",
    };
    // The MIME type is judged by name and content, and inherits() also accepts subtypes of each
    // listed type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const char *t : programTypes)
        if (type.inherits(QLatin1String(t)))
            return true;
    // The content decides too: a script or an executable under a media name is still a program.
    QFile f(path);
    // A file that cannot be opened skips the content test and is judged by its extension alone.
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray head = f.read(64);
        // The first 64 bytes are checked for a shebang, an ELF or MZ header, or a desktop entry
        // heading after leading whitespace.
        if (head.startsWith("#!") || head.startsWith("\x7F" "ELF") || head.startsWith("MZ")
            || head.trimmed().startsWith("[Desktop Entry]"))
            return true;
    }
    return sameNoCase(extensionOf(path), u"desktop");
}

QString ProgrammeAssocie(const QString &fileName)
{
    Shell *shell = services().shell;
    // The result is empty when there is no shell service, when the name is blank, or when the file
    // is a program, so that a program is never opened "with its default application".
    if (!shell || trimBlanks(fileName).isEmpty() || isProgramFile(fileName))
        return QString();
    return shell->defaultApplicationPath(fileName);
}

QString ProgrammeExterne(const QString &fileName)
{
    const QString associated = ProgrammeAssocie(fileName);
    if (!associated.isEmpty())
        return associated;
    // Prog_Player is the fallback only when it names an existing regular file; isFile() is false
    // for a directory.
    const QString player = config().text(u"Prog_Player");
    if (!trimBlanks(player).isEmpty() && QFileInfo(player).isFile())
        return player;
    return QString();
}

const std::vector<CfgMember> &CfgTypeFileV1_CLS::members() const
{
    using C = CfgTypeFileV1_CLS;
    // The table is built once, on the first call, and lists each property under its settings-file
    // name.
    static const std::vector<CfgMember> table = {
        cfgProperty<C>(QStringLiteral("ImgList_ImageWidth"), &C::ImgList_ImageWidth),
        cfgProperty<C>(QStringLiteral("ImgList_ImageHeight"), &C::ImgList_ImageHeight),
        cfgProperty<C>(QStringLiteral("ImgList_UseMaskColor"), &C::ImgList_UseMaskColor),
        cfgProperty<C>(QStringLiteral("ImgList_MaskColor"), &C::ImgList_MaskColor),
        cfgProperty<C>(QStringLiteral("Audio_Picture"), &C::Audio_Picture),
        cfgProperty<C>(QStringLiteral("Audio_Key"), &C::Audio_Key),
        cfgProperty<C>(QStringLiteral("Video_Picture"), &C::Video_Picture),
        cfgProperty<C>(QStringLiteral("Video_Key"), &C::Video_Key),
        cfgProperty<C>(QStringLiteral("CdAudio_Picture"), &C::CdAudio_Picture),
        cfgProperty<C>(QStringLiteral("CdAudio_Key"), &C::CdAudio_Key),
        cfgProperty<C>(QStringLiteral("Img_Picture"), &C::Img_Picture),
        cfgProperty<C>(QStringLiteral("Img_Key"), &C::Img_Key),
        cfgProperty<C>(QStringLiteral("Playlist_Picture"), &C::Playlist_Picture),
        cfgProperty<C>(QStringLiteral("Playlist_Key"), &C::Playlist_Key),
        cfgProperty<C>(QStringLiteral("Ini_Picture"), &C::Ini_Picture),
        cfgProperty<C>(QStringLiteral("Ini_Key"), &C::Ini_Key),
        cfgProperty<C>(QStringLiteral("Over_Picture"), &C::Over_Picture),
        cfgProperty<C>(QStringLiteral("Over_Key"), &C::Over_Key),
    };
    return table;
}

void registerFileTypeKind()
{
    CfgKind k;
    k.name = QStringLiteral("CfgTypeFileV1");
    k.create = [] { return std::make_shared<CfgTypeFileV1_CLS>(); };
    k.commonSection = QStringLiteral("CfgTypeFile");
    // dynamic_pointer_cast gives null for an object of another type, which clears the stored
    // settings.
    k.adopt = [](std::shared_ptr<CfgObject> o) { setTypeIconSettings(std::dynamic_pointer_cast<CfgTypeFileV1_CLS>(o)); };
    registerCfgKind(std::move(k));
}

std::shared_ptr<CfgTypeFileV1_CLS> typeIconSettings() { return iconSettings(); }

void setTypeIconSettings(std::shared_ptr<CfgTypeFileV1_CLS> settings) { iconSettings() = std::move(settings); }

TypeIconPlan iconSetPlan(qint16 width, qint16 height, bool useMaskColor, qint32 maskColor,
                         std::initializer_list<std::pair<int, QString>> candidates)
{
    TypeIconPlan plan;
    plan.apply = true;
    // The size is set only when both values are positive; width 32 with height 0 leaves the plan's
    // width at 0, so the current size is kept.
    if (width > 0 && height > 0) {
        plan.width = width;
        plan.height = height;
    }
    plan.useMaskColor = useMaskColor;
    plan.maskColor = maskColor;
    // A candidate is kept only when its path is non-blank and names an existing regular file. A
    // repeated position replaces the earlier picture in the map.
    for (const auto &[position, picture] : candidates)
        if (!trimBlanks(picture).isEmpty() && QFileInfo(picture).isFile())
            plan.pictures.insert(position, picture);
    return plan;
}

TypeIconPlan AppliqueIconesTypes()
{
    const auto s = iconSettings();
    // Without a settings object the plan is default-constructed, so apply stays false.
    if (!s)
        return {};
    // Only the audio and video pictures are offered as candidates; the object's other pictures and
    // keys are not used here.
    return iconSetPlan(s->ImgList_ImageWidth, s->ImgList_ImageHeight, s->ImgList_UseMaskColor, s->ImgList_MaskColor,
                       {{CatAudio, s->Audio_Picture}, {CatVideo, s->Video_Picture}});
}

} // namespace au
