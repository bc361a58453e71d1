/*
 * Looks in the configured picture directory for pictures named after a media file's old artist,
 * album and title, and offers to rename them after the new ones. pictureNamePairs builds the
 * candidate names, pictureOffers matches them against the directory listing and leaves out the
 * never-offer list, and PictureFollowUp keeps the dialog's check marks and selection until ok()
 * writes that list and renames the checked files. offerPictureRenames hands the dialog to the
 * asker held in g_asker; with no asker set, nothing is looked up.
 */
#include "fileops/picturefollowup.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "fileops/fileops.h"
#include "fileops/renamebytag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

namespace au {

namespace {

PictureFollowUpAsker g_asker;

// Cuts the first occurrence of `text` and the `digits` characters after it. No occurrence, or one
// at position 0, leaves the album as it is. Example: album "Best CD2", text "CD" and digits 1 find
// "CD" at 5, and left(5) + mid(8) gives "Best ".
QString withoutCdVolume(const QString &album, const QString &text, int digits)
{
    if (text.isEmpty() || digits <= 0)
        return album;
    const qsizetype at = album.indexOf(text);
    if (at < 1)
        return album;
    return album.left(at) + album.mid(at + text.size() + digits);
}

// The picture directory's entry named `name` + "." + `extension` without regard to case (the exact
// spelling first); empty when there is none. An extension "*" stands for any.
QString findPicture(const QStringList &entries, const QString &dir, const QString &name, const QString &extension)
{
    const bool anyExtension = extension.isEmpty() || extension == u"*";
    const QString wanted = name + u'.' + extension;
    // The exact spelling is tried first, so when several entries differ only by case, the one
    // spelled like the wanted name is chosen. Otherwise the first case-insensitive match in
    // listing order wins. With any extension, only the base name is compared, and the entry must
    // have some extension.
    if (!anyExtension && entries.contains(wanted))
        return dir + wanted;
    for (const QString &entry : entries) {
        const bool match = anyExtension
                               ? baseNameOf(entry).compare(name, Qt::CaseInsensitive) == 0 && !extensionOf(entry).isEmpty()
                               : entry.compare(wanted, Qt::CaseInsensitive) == 0;
        if (match)
            return dir + entry;
    }
    return QString();
}

// The new name must pass isValidNewFileName and, encoded for the file system, fit within NAME_MAX
// bytes, so names too long for one directory entry are never offered.
bool acceptablePictureName(const QString &name, const QString &extension)
{
    const QString whole = name + u'.' + extension;
    return isValidNewFileName(whole) && QFile::encodeName(whole).size() <= NAME_MAX;
}

} // namespace

QList<QPair<QString, QString>> pictureNamePairs(const NameParts &o, const NameParts &n, const QString &separator,
                                                const QString &cdVolumeText, int cdVolumeDigits)
{
    const QString oa = nameValue(o.artist), ot = nameValue(o.title), na = nameValue(n.artist), nt = nameValue(n.title);
    const QString ol = nameValue(withoutCdVolume(nameValue(o.album), cdVolumeText, cdVolumeDigits));
    const QString nl = nameValue(withoutCdVolume(nameValue(n.album), cdVolumeText, cdVolumeDigits));
    // Two parts are joined only when both are non-empty, so an artist without a title gives an
    // empty name and the pair is dropped below. Example: "A", "T" and separator " - " give "A -
    // T".
    const auto joined = [&](const QString &a, const QString &b) {
        return a.isEmpty() || b.isEmpty() ? QString() : a + separator + b;
    };
    const QPair<QString, QString> all[] = {
        {joined(oa, ot), joined(na, nt)},
        {joined(oa, ol), joined(na, nl)},
        {joined(QStringLiteral("Compil"), ol), joined(QStringLiteral("Compil"), nl)},
        {oa, na},
        {ot, nt},
    };
    QList<QPair<QString, QString>> pairs;
    // A pair that differs only by case is dropped as well as one with an empty side.
    for (const auto &p : all)
        if (!p.first.isEmpty() && !p.second.isEmpty() && p.first.compare(p.second, Qt::CaseInsensitive) != 0)
            pairs << p;
    return pairs;
}

QString neverOfferFile() { return profileFile(QString(), QStringLiteral("-ImagesIgnorees.txt")); }

QStringList neverOfferList()
{
    QStringList lines, list;
    const QString path = neverOfferFile();
    if (path.isEmpty() || !QFileInfo(path).isFile() || !readTextLines(path, lines))
        return list;
    for (const QString &line : std::as_const(lines)) {
        const QString t = trimBlanks(line).toLower();
        if (!t.isEmpty())
            list << t;
    }
    return list;
}

bool addToNeverOffer(const QStringList &paths)
{
    const QString file = neverOfferFile();
    // With no paths the call succeeds without writing. With paths but no profile file it fails
    // without a report.
    if (file.isEmpty() || paths.isEmpty())
        return paths.isEmpty();
    QStringList lines;
    if (QFileInfo(file).isFile()) {
        int error = 0;
        if (!readTextLines(file, lines, &error)) {
            raiseError(error);
            reportError(QStringLiteral("Renommer une image média"), QStringLiteral("Fichier : ") + file);
            return false;
        }
    }
    const QStringList known = neverOfferList();
    // A path is skipped when its trimmed lower-case form is already listed or the same text is
    // among the lines read, so each new path is added once.
    for (const QString &p : paths)
        if (!known.contains(trimBlanks(p).toLower()) && !lines.contains(p))
            lines << p;
    int error = 0;
    if (!writeTextLinesAtomic(file, lines, &error)) {
        raiseError(error);
        reportError(QStringLiteral("Renommer une image média"), QStringLiteral("Fichier : ") + file);
        return false;
    }
    return true;
}

QList<PictureOffer> pictureOffers(const QString &oldMedia, const QString &newMedia, const NamePartsReader &parts)
{
    QList<PictureOffer> offers;
    const QString dir = withSlash(trimBlanks(config().text(u"Img_Path")));
    if (dir.isEmpty() || !parts || !QFileInfo(dir).isDir())
        return offers;
    const QString extension = extensionOf(trimBlanks(config().text(u"Img_Filter")));
    const bool cd = config().flag(u"MediaFile_CDA_Vol_Enabled");
    const QString cdText = cd && !trimBlanks(config().text(u"MediaFile_CDA_Vol_Text")).isEmpty()
                               ? config().text(u"MediaFile_CDA_Vol_Text") : QString();
    // Without the volume setting, the text and the digit count are empty and zero, so
    // withoutCdVolume returns both albums unchanged.
    const int cdDigits = cd ? int(config().number(u"MediaFile_CDA_Vol_NumberCount")) : 0;
    const auto pairs = pictureNamePairs(parts(oldMedia), parts(newMedia), fieldSeparator(), cdText, cdDigits);
    if (pairs.isEmpty())
        return offers;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const QStringList never = neverOfferList();
    for (const auto &[oldName, newName] : pairs) {
        const QString found = findPicture(entries, dir, oldName, extension);
        if (found.isEmpty() || never.contains(found.toLower()))
            continue;
        const QString ext = extensionOf(found);
        if (!acceptablePictureName(newName, ext))
            continue;
        // Two pairs may find the same file; only the first pair's new name is offered for it.
        bool already = false;
        for (const PictureOffer &o : std::as_const(offers))
            already = already || o.oldPath == found;
        if (!already)
            offers << PictureOffer{found, dir + newName + u'.' + ext, newName};
    }
    return offers;
}

// ---- The dialog ----

PictureFollowUp::PictureFollowUp(QList<PictureOffer> offers) : m_offers(std::move(offers))
{
    // Every offer starts checked, and the first row is selected when there is one; m_checked
    // always has the same length as m_offers.
    for (int i = 0; i < m_offers.size(); ++i)
        m_checked << true;
    if (!m_offers.isEmpty())
        m_selected = 0;
}

QString PictureFollowUp::title() { return QStringLiteral("Renommer une image correspondant à un titre média"); }

QString PictureFollowUp::explanation()
{
    return QStringLiteral("Auralith a trouvé le(s) fichier(s) 'Image' suivant(s), en rapport avec le changement de nom "
                          "du fichier média à renommer :\n"
                          "- Cochez le(s) fichier(s) 'image' que vous désirez adapter en fonction du fichier média. "
                          "Puis validez par le bouton 'OK'.\n"
                          "- Pour ne modifier aucun nom de fichier 'image', cliquez sur le bouton 'Annuler'.");
}

QString PictureFollowUp::columnHeader() { return QStringLiteral("Titre de l'image"); }

QString PictureFollowUp::neverAgainCaption()
{
    return QStringLiteral("Ne plus afficher cette fenêtre pour les images non cochées de la liste ci-dessus "
                          "(ne plus demander la modification de leur nom)");
}

QString PictureFollowUp::okCaption() { return QStringLiteral("O&K"); }
QString PictureFollowUp::cancelCaption() { return QStringLiteral("Annu&ler"); }

QString PictureFollowUp::rowText(int row) const { return baseNameOf(m_offers[row].oldPath); }
QString PictureFollowUp::rowKey(int row) const { return m_offers[row].oldPath.toLower(); }

void PictureFollowUp::setChecked(int row, bool on)
{
    if (row >= 0 && row < m_offers.size())
        m_checked[row] = on;
}

void PictureFollowUp::select(int row)
{
    if (row >= 0 && row < m_offers.size())
        m_selected = row;
}

QString PictureFollowUp::statusText() const
{
    return m_selected < 0 ? QString() : QStringLiteral("Nouveau nom image : ") + m_offers[m_selected].newName;
}

// The never-again box alone enables OK, so every row can be unchecked just to record them all.
bool PictureFollowUp::okEnabled() const { return m_neverAgain || m_checked.contains(true); }

int PictureFollowUp::ok()
{
    // The never-offer list is written before any rename, with the old paths of the unchecked
    // pictures. A write failure is reported there and does not stop the renames.
    if (m_neverAgain) {
        QStringList unchecked;
        for (int i = 0; i < m_offers.size(); ++i)
            if (!m_checked[i])
                unchecked << m_offers[i].oldPath;
        addToNeverOffer(unchecked);
    }
    int renamed = 0;
    // A picture counts only when RenommeFichier returns 0; one failure does not stop the others.
    for (int i = 0; i < m_offers.size(); ++i)
        if (m_checked[i]
            && RenommeFichier(m_offers[i].oldPath, m_offers[i].newPath, true, QStringLiteral("Renommer une image média")) == 0)
            ++renamed;
    return renamed;
}

void setPictureFollowUpAsker(PictureFollowUpAsker asker) { g_asker = std::move(asker); }
bool hasPictureFollowUpAsker() { return bool(g_asker); }

void offerPictureRenames(const QString &oldMedia, const QString &newMedia, const NamePartsReader &parts)
{
    if (!g_asker)
        return;
    QList<PictureOffer> offers = pictureOffers(oldMedia, newMedia, parts);
    if (offers.isEmpty())
        return;
    PictureFollowUp dialog(std::move(offers));
    g_asker(dialog);
}

} // namespace au
