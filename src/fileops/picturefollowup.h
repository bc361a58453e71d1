// The pictures that follow a renamed media file: pictures of the picture directory named after the
// file's artist, album or title ("Artiste - Titre", "Artiste - Album", "Compil - Album", "Artiste",
// "Titre") are offered under the new names. Names on disk are found without regard to case and renamed
// from their real spelling. Pictures the user no longer wants offered are kept, one full path a line, in
// the profile's file "Auralith-ImagesIgnorees.txt".
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

// Artist, album and title of a media file as its name gives them (the display mode's reading).
struct NameParts {
    QString artist, album, title;
};
using NamePartsReader = std::function<NameParts(const QString &mediaPath)>;

struct PictureOffer {
    QString oldPath;  // the picture as it is on disk
    QString newPath;  // its directory + the new name + its own extension
    QString newName;  // without directory and extension
};

// The five pairs of picture names (old, new) for two namings of a media file, without the pairs whose
// parts are empty (the unknown value counts as empty) or whose names are equal ignoring case. With
// `cdVolumeText` not empty, that text and the `cdVolumeDigits` characters after it leave both albums.
QList<QPair<QString, QString>> pictureNamePairs(const NameParts &oldParts, const NameParts &newParts,
                                                const QString &separator, const QString &cdVolumeText = QString(),
                                                int cdVolumeDigits = 0);

// The never-offer list of the open profile.
QString neverOfferFile();
QStringList neverOfferList();           // trimmed, lower case
bool addToNeverOffer(const QStringList &paths); // false (reported) when the file could not be written

// The pictures to offer for a rename from `oldMedia` to `newMedia` (settings `Img_Path`, `Img_Filter`,
// `MediaFile_CDA_Vol_*` and the file-name separator), the never-offer list left out.
QList<PictureOffer> pictureOffers(const QString &oldMedia, const QString &newMedia, const NamePartsReader &parts);

// The dialog "Renommer une image correspondant à un titre média" without its widgets.
class PictureFollowUp {
public:
    explicit PictureFollowUp(QList<PictureOffer> offers);

    static QString title();
    static QString explanation();  // the three lines above the list
    static QString columnHeader(); // "Titre de l'image"
    static QString neverAgainCaption();
    static QString okCaption();     // "O&K"
    static QString cancelCaption(); // "Annu&ler"

    int rowCount() const { return int(m_offers.size()); }
    const PictureOffer &offer(int row) const { return m_offers[row]; }
    QString rowText(int row) const; // the picture's file name without extension
    QString rowKey(int row) const;  // its full name in lower case
    bool checked(int row) const { return m_checked[row]; }
    void setChecked(int row, bool on);
    // A click on a row: the preview shows it and the status says its new name.
    void select(int row);
    int selected() const { return m_selected; }
    QString statusText() const;     // "Nouveau nom image : " + new name
    bool neverAgain() const { return m_neverAgain; }
    void setNeverAgain(bool on) { m_neverAgain = on; }
    bool okEnabled() const;

    // "O&K": the unchecked pictures join the never-offer list when asked, the checked ones are renamed.
    // Returns how many were renamed.
    int ok();

private:
    QList<PictureOffer> m_offers;
    QList<bool> m_checked;
    int m_selected = -1;
    bool m_neverAgain = false;
};

using PictureFollowUpAsker = std::function<void(PictureFollowUp &)>;
void setPictureFollowUpAsker(PictureFollowUpAsker asker);
bool hasPictureFollowUpAsker();

// The follow-up step of a rename: the dialog when pictures are found (nothing without an asker).
void offerPictureRenames(const QString &oldMedia, const QString &newMedia, const NamePartsReader &parts);

} // namespace au
