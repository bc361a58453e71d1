// The hierarchical selector (`TreeView1`): the tree of playlists, media directories, media types,
// artists, albums, genres, years and CD drives on the left of the main window, as a Qt item model
// that the window's view only draws. Each node has a text, an optional key unique in the tree (a kind
// word, "|" and the value), an icon number (closed and selected) and a colour.
//
// A build reads the collection in one pass (CollectionScan): every directory listed once, every file
// opened once for its artist, album, genre and year together.
#pragma once
#include "selector/collectionscan.h"

#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace au {

// Texts of the part nodes. Each ends with a blank so it never equals a value: a space for some, a
// no-break space (U+00A0) for the others.
namespace seltext {
QString root();          // "Global "
QString playlists();     // "PlayList "
QString directories();   // "Répertoire" U+00A0
QString allDirectories(); // "Tous" U+00A0
QString mediaTypes();    // "Type média" U+00A0
QString audio();         // "Audio" U+00A0
QString video();         // "Vidéo" U+00A0
QString other();         // "Autres" U+00A0
QString allAudio();      // "Tous les Audios" U+00A0
QString allVideo();      // "Toutes les Vidéos" U+00A0
QString allOther();      // "Tous les Autres" U+00A0
QString artists();       // "Artiste" U+00A0
QString albums();        // "Album" U+00A0
QString genres();        // "Genres "
QString years();         // "Années "
QString cdDrives();      // "CD Rom "
} // namespace seltext

// Kind words that begin the keys of value nodes.
namespace selkey {
inline constexpr char16_t MediaPath[] = u"MediaPathTVNom";
inline constexpr char16_t AudioExt[] = u"TypeMediaAudio_ItemNomExt";
inline constexpr char16_t AudioAll[] = u"TypeMediaAudio_ItemTousExt";
inline constexpr char16_t VideoExt[] = u"TypeMediaVideo_ItemNomExt";
inline constexpr char16_t VideoAll[] = u"TypeMediaVideo_ItemTousExt";
inline constexpr char16_t OtherExt[] = u"TypeMediaAutre_ItemNomExt";
inline constexpr char16_t OtherAll[] = u"TypeMediaAutre_ItemTousExt";
inline constexpr char16_t ArtistRoot[] = u"ArtisteTVRacineNom";
inline constexpr char16_t ArtistLetter[] = u"ArtisteTVLettre";
inline constexpr char16_t Artist[] = u"ArtisteTVNom";
inline constexpr char16_t AlbumRoot[] = u"AlbumTVRacineNom";
inline constexpr char16_t AlbumLetter[] = u"AlbumTVLettre";
inline constexpr char16_t Album[] = u"AlbumTVNom";
} // namespace selkey

// False when either is empty; true when equal, or when `key` contains `globKey`.
bool TVKeyEgal(const QString &key, const QString &globKey);
// Everything after the first "|" of a key.
QString keyValue(const QString &key);

// Everything a build depends on, read once.
struct SelectorOptions {
    int mode = 0;                 // `Media_View_File`
    bool viewPath = true;         // `Media_View_Path` 1
    QStringList mediaDirs;        // in list order
    QString filter;               // `Media_File_Filter`
    QString playlistDir;          // `Playlist_Path`
    bool groupArtists = true;     // `TV_FM_FirstTrie_Artist`
    bool groupAlbums = true;      // `TV_FM_FirstTrie_Album`
    bool artistSave = false;      // `TV_FM_Artist_Save`
    bool albumSave = false;       // `TV_FM_Album_Save`
    bool cdMenu = false;          // the CD audio menu is shown
    QStringList cdDrives;
    quint32 nodeColor = 16711680;    // `TV_Node_ColorF`
    quint32 fileColor = 0;           // `TV_File_ColorF`
    quint32 notAllowedColor = 0;     // `TV_FileNotAutorise_ColorF`
    quint32 notSavedColor = 8421376; // `TV_FileNotSave_ColorF`
    bool playlistsMayChange = true;  // `SafePlaylist`
    // The rights on one playlist file, when the caller knows them; without it every playlist may be
    // changed while `playlistsMayChange` holds.
    enum class PlaylistRight { MayChange, Protected, NotAllowed };
    std::function<PlaylistRight(const QString &path)> playlistRight;
    QString savedBranches;        // the saved branches file; empty: none read nor written
    ListSettings list;            // separator, unknown values, parental filter

    static SelectorOptions current();
};

class SelectorModel : public QStandardItemModel {
    Q_OBJECT
public:
    // PathRole: a playlist node's file. ColorRole: the old colour value, also given as Qt::ForegroundRole.
    enum Role { KeyRole = Qt::UserRole + 1, IconRole, SelectedIconRole, ColorRole, CountRole, PathRole };
    static constexpr quint32 kRed = 255; // old colour value: red in the low byte

    explicit SelectorModel(QObject *parent = nullptr);
    ~SelectorModel() override;

    // `RacineTreeView`. With `noActualise` only the part nodes are made; with `forceSearch` false the
    // artist and album values may come from the saved branches file. False when the user stopped it (the
    // parts hold what was found, and the saved branches are marked stale).
    bool build(const SelectorOptions &options, bool noActualise, bool forceSearch);
    const SelectorOptions &options() const { return m_options; }

    QStandardItem *root() const;
    // The part node with that text directly under the root, or null.
    QStandardItem *part(const QString &text) const;
    QModelIndex findKey(const QString &key) const;
    // "select node": the node with that key when a key is given; else the first node after the root whose
    // text and parent's text match; with an empty parent text, the root. Invalid when none.
    QModelIndex findNode(const QString &text, const QString &parentText, const QString &key = QString()) const;
    // The node of a playlist file under "PlayList ", added in name order when it is missing (a playlist
    // just saved). Invalid when the tree has no playlists part.
    QModelIndex playlistNode(const QString &path);
    static QString keyOf(const QStandardItem *item);
    // The value nodes under a part (letter nodes skipped), in tree order.
    QList<QStandardItem *> valueNodes(const QString &partText) const;
    // The artist or album values of the tree (from the keys), in node order.
    QStringList keyValues(const QString &partText) const;

    // The files a node stands for (artist, album, genre, year, extension, directory), read from the disk
    // again: each media directory listed once, and for a value node each file opened once.
    QStringList filesOf(const QStandardItem *node) const;
    const CollectionScan *lastScan() const { return m_scan.get(); }

    // The index toggles: grouping under first letters on or off, values kept.
    void setGrouping(bool artists, bool on);

    // `drop artist`: after a file was deleted, removes the artist node directly under "Artiste" when no
    // file of the media directories is still named after it. Only file names carry the artist in
    // file-name mode; in the tag modes the node stays until the next build.
    bool dropArtist(const QString &artist);

    // `TreeViewVerifIntegRep`: the directory part holds each configured media directory exactly once,
    // then the node "Tous".
    bool directoriesMatch(const QStringList &configured) const;

    // `TreeViewVerifIntegRep1`: when the directory part no longer matches the configured directories, tells
    // the user (`force`) or asks whether to bring the tree up to date, then rebuilds it as a refresh does
    // (every value scanned). True when the tree matches afterwards.
    bool bringUpToDate(const SelectorOptions &current, bool force);

    // Removal of the media directory of a node under "Répertoire" from the configuration. Needs the
    // right to change the configuration (`SafeConfig`; else the refusal box and nothing changes).
    // Nothing happens either with fewer than two directories or a path that is not configured (compared
    // exactly). The current directory moves to the first one when it was the one removed. Returns the
    // node of the current media directory, to be selected and listed; invalid when nothing was removed.
    QModelIndex removeMediaDirectory(const QStandardItem *node);

    // Saved branches of this tree (the mode of the last build, or -2 when asked to keep a stale mark).
    bool saveBranches(bool keepStale);

private:
    QStandardItem *addNode(QStandardItem *parent, const QString &text, const QString &key, int icon,
                           int selectedIcon = 0, qint64 color = -1);
    void fillPlaylists(QStandardItem *p);
    QStandardItem *addPlaylist(QStandardItem *p, const QString &path);
    void fillDirectories(QStandardItem *p);
    void fillTypes(QStandardItem *p);
    void fillValues(QStandardItem *p, const QStringList &sortedValues, bool grouped, const QString &letterKind,
                    const QString &valueKind, const ValueSet *counts);
    void fillPlain(QStandardItem *p, const QStringList &values, const ValueSet &counts, int icon);
    void status(const QString &partText);
    // Drops the keys of the nodes under `item` (and its own) before they go.
    void forgetKeys(const QStandardItem *item, bool itself);

    SelectorOptions m_options;
    std::unique_ptr<CollectionScan> m_scan;
    QHash<QString, QStandardItem *> m_keys;
    bool m_stale = false;
};

} // namespace au
