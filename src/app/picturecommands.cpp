/*
 * Drives the associated-picture area beside the media file list, along with the picture commands.
 * PictureCommands keeps one Shown record (picture path, whether it is the default picture, the
 * names tried, panel and area visibility) and emits shownChanged after each change. List clicks,
 * the player's current file and the "ImgAssociated" setting all lead to showFor, which builds
 * artist, album and title with pictureNameParts and asks findAssociatedPicture. importPicture
 * copies a chosen image into the picture directory under a name built from those parts. The
 * searches scan the list and show their matches through ListCoordinator. installPictureCommands
 * fills Princip's actions and the lower hooks, and removePictureCommands empties the same ones.
 */
#include "app/picturecommands.h"

#include "app/fileinfo.h"
#include "app/listcoordinator.h"
#include "app/searchcommands.h"
#include "app/princip.h"
#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/report.h"
#include "fileops/fileops.h"
#include "library/associatedpicture.h"
#include "library/mediainfo.h"
#include "library/pictureinfo.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "platform/eventpump.h"
#include "platform/services.h"
#include "platform/waitcursor.h"
#include "playback/ctlplayer.h"
#include "playback/playercontroller.h"
#include "playback/playerprobe.h"
#include "tags/id3v2.h"
#include "tags/tagsave.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <climits>

namespace au {

namespace {

const QString kImport = QStringLiteral("Procédure : ImporteImage_DD\n");

QString cancelledTitle() { return product::title() + QStringLiteral(" : Opération annulée"); }

// Every import refusal carries the procedure header and the "Opération annulée" title.
void importRefused(const QString &text) { showBox(kImport + text, Box::Information, cancelledTitle()); }

void pump()
{
    if (EventPump *p = services().pump)
        p->processPending();
}

// The same directory, whatever the spelling of the path ("/a/b/", "/a/./b", a link to it).
bool sameDirectory(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a path that does not exist. The fallback then compares
    // cleaned spellings only, which does not resolve links.
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

void nothingFound(const QString &procedure)
{
    showBox(QStringLiteral("Procédure : ") + procedure + QStringLiteral("\nAucun fichier n'a été trouvé."), Box::Information,
            product::title());
}

} // namespace

PictureNameParts pictureNameParts(const QString &path, int mode)
{
    const ListSettings s = ListSettings::current();
    QString artist, album, title;
    // File-name mode splits the file name into fields; the other modes read the tags, and a failed
    // read leaves all three parts empty.
    if (mode == ModeFileName) {
        const LineFields f = fieldsFromFileName(path, s);
        artist = f.artist, album = f.album, title = f.title;
    } else {
        TagInfo info;
        if (readListTags(path, mode, info))
            artist = info.artist, album = info.album, title = info.title;
    }
    // Placeholder values for an unknown artist or album are cleared, so they never end up in a
    // picture name or lookup.
    if (artist == s.unknownArtist || artist == unknownValue())
        artist.clear();
    if (album == s.unknownAlbum || album == unknownValue())
        album.clear();
    return {trimBlanks(artist), trimBlanks(album), trimBlanks(title)};
}

PictureCommands::PictureCommands(Princip &princip, MediaList &list, PlayerController &player, ListCoordinator &lists,
                                 QObject *parent)
    : QObject(parent), m_princip(princip), m_list(list), m_player(player), m_lists(lists)
{
    // The area starts out matching the setting. An empty path makes setShown fall back to the
    // default picture, and five empty strings stand for "nothing tried".
    m_shown.areaVisible = config().flag(u"ImgAssociated");
    if (m_shown.areaVisible)
        setShown(QString(), QStringList(5, QString()), false);
    connect(&m_list, &MediaList::lineClicked, this, &PictureCommands::lineClicked);
    // The settings are read again after every change the rules see (a profile opened, a dialog's OK).
    connect(&m_princip, &Princip::commandsChanged, this, &PictureCommands::syncArea);
}

void PictureCommands::syncArea()
{
    // Acts only when the setting changed since it was last applied. Turning it off resets the
    // whole record; turning it on shows the picture of the first selected line, or the default
    // picture.
    const bool on = config().flag(u"ImgAssociated");
    if (on == m_shown.areaVisible)
        return;
    if (!on) {
        hideArea();
        return;
    }
    m_shown.areaVisible = true;
    const QStringList selected = m_list.selectedPaths();
    if (selected.isEmpty())
        setShown(QString(), QStringList(5, QString()), false);
    else
        showFor(selected.first());
}

PictureCommands::~PictureCommands() = default;

bool PictureCommands::playerFree() const
{
    // Any state other than playing or paused counts as free, so list clicks do not replace the
    // picture of a file being played.
    const int state = m_player.MonPlayer().PlayState();
    return state != StatePlaying && state != StatePaused;
}

void PictureCommands::setShown(const QString &path, const QStringList &tried, bool panel)
{
    m_shown.path = path;
    m_shown.isDefault = false;
    // With no picture found, the default picture is shown. isDefault is set only when a default
    // exists, and pictureDoubleClicked ignores it.
    if (path.isEmpty()) {
        m_shown.path = defaultPicture();
        m_shown.isDefault = !m_shown.path.isEmpty();
    }
    m_shown.tried = tried;
    m_shown.panelVisible = panel;
    Q_EMIT shownChanged();
}

void PictureCommands::hideArea()
{
    // Shown{} resets every field, areaVisible included.
    m_shown = Shown{};
    Q_EMIT shownChanged();
}

void PictureCommands::showFor(const QString &mediaPath)
{
    // Nothing is shown while the setting is off; showPlayed and showCurrent go through this same
    // check.
    if (!config().flag(u"ImgAssociated"))
        return;
    m_shown.areaVisible = true;
    PictureNameParts p = pictureNameParts(mediaPath, m_list.displayMode());
    // A file without a title tag is named by its file name, as the list shows it and as an imported
    // picture takes its name.
    if (p.title.isEmpty())
        p.title = trimBlanks(baseNameOf(mediaPath));
    const PictureLookup r = findAssociatedPicture(p.artist, p.album, p.title, mediaPath, PictureSettings::current());
    setShown(r.path, r.tried, r.showPanel);
}

void PictureCommands::lineClicked(const QString &mediaPath)
{
    if (m_list.count() == 0 || mediaPath.isEmpty())
        return;
    // Clicks count only when the list's first column is the title column and the player is free.
    if (m_list.columns().isEmpty() || m_list.columns().first().id != ListColumn::Title || !playerFree())
        return;
    showFor(mediaPath);
}

void PictureCommands::showPlayed(const QString &mediaPath) { showFor(mediaPath); }

void PictureCommands::toggleAssociated()
{
    // Flips the stored setting, applies it to the area, then lets Princip refresh its commands.
    const bool on = !config().flag(u"ImgAssociated");
    config().set(u"ImgAssociated", on);
    syncArea();
    m_princip.refreshCommands();
}

void PictureCommands::showCurrent()
{
    const QString file = m_player.MonPlayer().Filename();
    if (!file.isEmpty())
        showFor(file);
}

void PictureCommands::pictureDoubleClicked()
{
    // The default picture has no file info to open. A missing file is ignored silently, except the
    // temporary tag picture, which gets a message.
    if (m_shown.path.isEmpty() || m_shown.isDefault)
        return;
    if (!QFileInfo(m_shown.path).isFile()) {
        if (m_shown.path == PictureSettings::current().tagPictureFile)
            showBox(QStringLiteral("Image temporaire non accessible."), Box::Information,
                    product::title() + QStringLiteral(" : Opération impossible"));
        return;
    }
    if (m_openInfo)
        m_openInfo(m_shown.path);
}

bool PictureCommands::importPicture(const QString &mediaPath, int mode)
{
    // Each check below refuses the import. True comes back only after a successful copy.
    if (!config().flag(u"SafeFileFM")) {
        permissionBox(QStringLiteral("ImporteImage_DD"), QString(), Box::Information, QStringLiteral("Opération annulée"));
        return false;
    }
    if (trimBlanks(mediaPath).isEmpty() || !QFileInfo(mediaPath).isFile())
        return false;
    // The directory is given a trailing slash, so that pictureDir + newName later forms the full
    // path.
    const QString pictureDir = withSlash(trimBlanks(config().text(u"Img_Path")));
    if (pictureDir.isEmpty() || !QFileInfo(pictureDir).isDir()) {
        showBox(kImport + QStringLiteral("Le chemin d'accès aux fichiers images n'existe pas ou n'est pas configuré."),
                Box::Information, product::title() + QStringLiteral(" : Opération impossible"));
        return false;
    }
    const QString ext = extensionOf(mediaPath);
    if (!EstAudio(ext) && !EstVideo(ext)) {
        importRefused(QStringLiteral("Le fichier '") + mediaPath + QStringLiteral("' n'est pas un fichier audio/vidéo."));
        return false;
    }
    // TagCurrent resolves to the list's display mode. After that, only file-name, ID3v1 and ID3v2
    // modes can name a picture; any other mode is refused.
    if (mode == TagCurrent)
        mode = m_list.displayMode();
    if (mode == TagCurrent || mode == TagFmInconnu || (mode != TagFmFileName && mode != TagFmMp3V1 && mode != TagFmMp3V2)) {
        importRefused(QStringLiteral("Pas assez d'informations pour caractériser le nom de l'image.(") + TagModeText(mode, true)
                      + u')');
        return false;
    }
    // Tag modes need confirmation. The default button is No, and any answer but Yes stops the
    // import.
    if (mode != TagFmFileName
        && showBox(QStringLiteral("Vous êtes en ") + TagModeText(mode, true)
                       + QStringLiteral(".\nLe nom du fichier image sera basé sur les caractéristiques de ce mode, \net non pas le ")
                       + TagModeText(TagFmFileName, true) + QStringLiteral(".\n\nSouhaitez-vous continuer ?"),
                   Box::YesNo | Box::Question | Box::DefaultButton2, product::title())
               != Answer::Yes)
        return false;

    PictureNameParts parts = pictureNameParts(mediaPath, mode);
    if (parts.title.isEmpty())
        parts.title = trimBlanks(baseNameOf(mediaPath));
    if (parts.title.isEmpty()) {
        importRefused(QStringLiteral("Pas assez d'informations pour caractériser le nom de l'image."));
        return false;
    }

    const QString filter = trimBlanks(config().text(u"Img_Filter"));
    PictureSettings settings;
    settings.filter = filter;
    const QString filterExt = settings.filterExtension();
    Prompter *prompter = services().prompter;
    // The first import of a run starts in the user's pictures folder.
    QString startDir = m_importDir;
    // m_importDir lasts for this run. Before the first import it is empty, and the dialog starts
    // in the user's pictures folder, else the home directory.
    if (startDir.isEmpty()) {
        startDir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (startDir.isEmpty() || !QFileInfo(startDir).isDir())
            startDir = QDir::homePath();
    }
    const QString picture = prompter ? prompter->openFile(QStringLiteral("Importer une image associée"), startDir,
                                                          {QStringLiteral("Fichier image configuré (") + filter + u')'})
                                     : QString();
    if (picture.isEmpty())
        return false;
    // A picture already inside the picture directory is refused before m_importDir changes.
    if (sameDirectory(directoryOf(picture), pictureDir)) {
        importRefused(QStringLiteral("L'image sélectionnée fait déjà parti du chemin d'accès configuré."));
        return false;
    }
    // Remembered even when the extension check just below then refuses the picture.
    m_importDir = directoryOf(picture);
    if (extensionOf(picture).compare(filterExt, Qt::CaseInsensitive) != 0) {
        importRefused(QStringLiteral("L'extention de l'image sélectionnée ne correspond pas au filtre de sélection."));
        return false;
    }

    QString artist = parts.artist;
    // The compilation question is asked only when the album is known. Yes replaces the artist with
    // "Compil".
    if (!parts.album.isEmpty()
        && showBox(QStringLiteral("L'image sélectionnée correspond-elle à une compilation de plusieurs artistes dans un même "
                                  "album ?\nSi vous ne savez vraiment pas, cliquez sur 'Non'"),
                   Box::YesNo | Box::Question | Box::DefaultButton2, product::title())
               == Answer::Yes)
        artist = QStringLiteral("Compil");
    const QString sep = fieldSeparator();
    // With artist "A", album "B" and separator S the name is "A" S "B". Without an album it is "A"
    // S title, and without an artist it is the title alone, even if an album is known.
    const QString name = artist.isEmpty() ? parts.title
                                          : artist + sep + (parts.album.isEmpty() ? parts.title : parts.album);
    if (trimBlanks(name).isEmpty())
        return false;
    // Tag text becomes a file name: it must stay one name inside the picture directory.
    const QString target = importedPicturePath(pictureDir, name, filterExt);
    if (target.isEmpty()) {
        importRefused(QStringLiteral("Pas assez d'informations pour caractériser le nom de l'image."));
        return false;
    }
    const QString newName = fileNameOf(target);

    CopyOptions o;
    o.interactive = true;
    o.askBefore = true;
    o.mustExist = true;
    o.newName = newName;
    o.journal = true;
    // Status zero is success, a negative status is a copy error with its own text, and a positive
    // one is reported as unexpected.
    const int status = CopieFichier(picture, pictureDir, o);
    if (status < 0) {
        showBox(QStringLiteral("Procédure : ImporteImage_DD\n\nImage source=") + picture + QStringLiteral("\nImage destination=")
                    + newName + QStringLiteral("\n\nErreur n°") + QString::number(status) + QStringLiteral("\nDescription=")
                    + copyStatusText(status),
                Box::Information, cancelledTitle());
        return false;
    }
    if (status > 0) {
        showBox(kImport + QStringLiteral("Erreur inattendue !\n"), Box::Exclamation, product::title());
        return false;
    }
    showBox(kImport + QStringLiteral("Opération achevée avec succés:\nImage importée sous ") + pictureDir + newName,
            Box::Information, product::title());
    // The new picture is shown at once when the area is on.
    if (config().flag(u"ImgAssociated")) {
        m_shown.areaVisible = true;
        setShown(pictureDir + newName, QStringList(5, QString()), false);
    }
    return true;
}

// Panel 4 of the list's status bar shows progress; callers save its text first and put it back
// afterwards.
void PictureCommands::setStatus(const QString &text) { m_list.setPanel(4, text); }

void PictureCommands::copySelectedPictures()
{
    const QString procedure = QStringLiteral("Copier image(s) associée(s)");
    if (!config().flag(u"SafeFileFM")) {
        permissionBox(procedure, QString(), Box::Information, QStringLiteral("Opération annulée"));
        return;
    }
    const QStringList selected = m_list.selectedPaths();
    if (selected.isEmpty())
        return;
    Prompter *prompter = services().prompter;
    const QString target = prompter ? prompter->chooseFolder(procedure, QString()) : QString();
    if (target.isEmpty())
        return;
    const QString before = m_list.panel(4);
    PictureSettings settings = PictureSettings::current();
    // Lookups run with the panel off, so the copy loop stays silent.
    settings.showPanel = false;
    WaitCursor wait;
    const int n = int(selected.size());
    for (int i = 0; i < n; ++i) {
        const PictureNameParts p = pictureNameParts(selected[i], TagFmFileName);
        // Without the media file only the picture directory's pictures count; the path keeps its case.
        const QString picture = findAssociatedPicture(p.artist, p.album, p.title, QString(), settings).path;
        if (picture.isEmpty())
            continue;
        // Shown as "Copie 3/10" followed directly by the picture path. Lines without a picture are
        // skipped but still count in the total.
        setStatus(QStringLiteral("Copie %1/%2").arg(i + 1).arg(n) + picture);
        pump();
        CopyOptions o;
        o.interactive = false;
        o.overwrite = true;
        o.mustExist = true;
        const int status = CopieFichier(picture, withSlash(target), o);
        // The first failed copy is raised and reported, and the loop stops; the status text is
        // restored either way.
        if (status != 0) {
            raiseError(status, status < 0 ? copyStatusText(status) : QString());
            reportError(QStringLiteral("MNCopieImageAsso_Click"),
                        QStringLiteral("Image source=") + picture + QStringLiteral("\nRépertoire destination=") + target);
            break;
        }
    }
    setStatus(before);
}

void PictureCommands::searchWithoutPicture()
{
    const QStringList paths = m_list.paths();
    QStringList found;
    {
        WaitCursor wait;
        PictureSettings settings = PictureSettings::current();
        settings.showPanel = false;
        settings.tagPictureCheckOnly = true;
        for (int i = 0; i < paths.size(); ++i) {
            const PictureNameParts p = pictureNameParts(paths[i], TagFmFileName);
            // Lines whose lookup finds no picture are collected. Events are pumped after every 50
            // files (i = 49, 99, …).
            if (findAssociatedPicture(p.artist, p.album, p.title, paths[i], settings).path.isEmpty())
                found << paths[i];
            if (i % 50 == 49)
                pump();
        }
    }
    if (found.isEmpty()) {
        showBox(QStringLiteral("Procédure : Recherche de fichier média sans image\nFélicitation : Aucun fichier n'est sans "
                               "image !"),
                Box::Information, product::title());
        return;
    }
    // The files without a picture replace the list's contents.
    m_lists.showFiles(found, QString(), true);
}

void PictureCommands::searchTagPictures()
{
    const QStringList paths = m_list.paths();
    const QString before = m_list.panel(4);
    QStringList found;
    {
        WaitCursor wait;
        // The busy state and the status text span the whole scan and are restored inside the wait
        // cursor's scope.
        m_princip.setBusy(true);
        for (const QString &path : paths) {
            // Only ".mp3" files, in any case, are examined; the others are neither read nor
            // listed.
            if (extensionOf(path).compare(QLatin1String("mp3"), Qt::CaseInsensitive) != 0)
                continue;
            setStatus(fileNameOf(path));
            pump();
            ID3v2_CLS tag;
            tag.setFullFileName(path);
            int type = -1, frame = -1;
            // All outputs are discarded; a file counts when the tag then reports at least one
            // picture frame.
            tag.Image_Get(nullptr, nullptr, type, nullptr, frame);
            if (tag.Image_TabIndexFrame_Count() > 0)
                found << path;
        }
        m_princip.setBusy(false);
        setStatus(before);
    }
    if (found.isEmpty()) {
        nothingFound(QStringLiteral("Recherche d'image dans ID3v2"));
        return;
    }
    m_lists.showFiles(found, QString(), true);
}

void PictureCommands::searchFrame()
{
    Prompter *prompter = services().prompter;
    if (!prompter)
        return;
    const std::optional<QString> answer = prompter->input(QStringLiteral("Inscrire le nom de la frame (4 lettres majuscules) :"),
                                                          QStringLiteral("Recherche frame spécifique dans l'ID3v2"), m_lastFrame);
    // A cancelled prompt or an answer that is not exactly four characters ends the search.
    if (!answer || answer->size() != 4)
        return;
    m_lastFrame = *answer;
    // m_lastFrame keeps the text as typed for the next prompt, but the match is made in upper
    // case, so "apic" finds "APIC".
    const QString name = answer->toUpper();
    const QStringList paths = m_list.paths();
    QStringList found;
    {
        WaitCursor wait;
        for (int i = 0; i < paths.size(); ++i) {
            ID3v2_CLS tag;
            tag.setFullFileName(paths[i]);
            // Frames are numbered from 1 to Frames_Count().
            for (int k = 1; k <= tag.Frames_Count(); ++k)
                if (tag.FrameX_Name(k) == name)
                    found << paths[i];
            if (i % 50 == 49)
                pump();
        }
    }
    if (found.isEmpty()) {
        nothingFound(QStringLiteral("Recherche frame spécifique dans l'ID3v2"));
        return;
    }
    m_lists.showFiles(found, QString(), true);
}

void installPictureCommands(Princip &princip, PictureCommands &pictures)
{
    PictureCommands *c = &pictures;
    // Fills three menu actions, three other-search actions, the info opener for double clicks, and
    // the hooks for picture sizes, tag picture checks and fourcc names.
    princip.setAction(QStringLiteral("MNAffichageImageAssociee"), [c] { c->toggleAssociated(); });
    princip.setAction(QStringLiteral("MNAffichageImageEnCours"), [c] { c->showCurrent(); });
    princip.setAction(QStringLiteral("MNCopieImageAsso"), [c] { c->copySelectedPictures(); });
    setOtherSearchAction(OtherSearch::WithoutPicture, [c] { c->searchWithoutPicture(); });
    setOtherSearchAction(OtherSearch::PictureInTag, [c] { c->searchTagPictures(); });
    setOtherSearchAction(OtherSearch::FrameInTag, [c] { c->searchFrame(); });
    c->setInfoOpener([](const QString &path) { openFileInfo({path}); });
    setPictureSizeReader([](const QByteArray &bytes) {
        const PictureInfo i = pictureInfoFromBytes(bytes);
        // The picture's width and height are clamped to INT_MAX before narrowing to int.
        return PictureSize{i.type, int(std::min<qint64>(i.width, INT_MAX)), int(std::min<qint64>(i.height, INT_MAX))};
    });
    setTagPictureCheck([](const QString &path) { return checkPictureForTag(path); });
    setFourccNamer([](const QString &code) { return fourccDisplayName(code); });
}

void removePictureCommands(Princip &princip)
{
    // Each name installPictureCommands filled gets an empty action or hook again.
    for (const char *name : {"MNAffichageImageAssociee", "MNAffichageImageEnCours", "MNCopieImageAsso"})
        princip.setAction(QString::fromLatin1(name), {});
    for (OtherSearch which : {OtherSearch::WithoutPicture, OtherSearch::PictureInTag, OtherSearch::FrameInTag})
        setOtherSearchAction(which, {});
    setPictureSizeReader({});
    setTagPictureCheck({});
    setFourccNamer({});
}

} // namespace au
