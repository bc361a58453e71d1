// Audio CD tracks: the "TrackNN.cda" lines of a drive from its table of contents, the CD title database
// (`MediaFile_CDA_DataBase`, a sectioned file: one section per disc with its artist, title, number of
// tracks and track titles) and the names it gives to the tracks. The player never plays a ".cda" line.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace au {

class MediaList;

// ---- Table of contents ----

// A disc holds at most 99 tracks.
inline constexpr int kCdMaxTracks = 99;

struct CdTocTrack {
    int number = 0;   // 1..99
    bool data = false; // a data track (control bit 2), never listed
    quint32 lba = 0;
};

// Reads the answer of a READ TOC (format 0, addresses as LBA) as the drive gives it: a big-endian data
// length, the first and last track numbers, then 8-byte descriptors (reserved, ADR/control, track number,
// reserved, address). Every length is checked against the bytes given; the lead-out (0xAA) and any
// number outside 1..99 are skipped. False when the bytes are not such an answer.
bool parseCdToc(const QByteArray &bytes, QList<CdTocTrack> &tracks);

// The names of the audio tracks: "Track01.cda", "Track02.cda"... by track number, in disc order.
QStringList cdTrackFileNames(const QList<CdTocTrack> &tracks);

// Lists a CD drive (`drive`: "/dev/sr0") into `list` from the bytes of its table of contents, replacing
// the lines with "<drive>/TrackNN.cda", and the list mode becomes "/5". A drive without a disc or without
// an audio track (empty or unreadable bytes) lists nothing: the lines and the list mode stay as they
// were. Returns the number of tracks listed.
int listCdDrive(MediaList &list, const QString &drive, const QByteArray &toc);

// ---- CD title database ----

struct CdDisc {
    QString id;     // the section's name
    QString artist;
    QString title;
    QStringList tracks; // title of track 1, 2...; a missing line gives an empty title
};

// The discs of the database's lines, in the file's order of sections. A file of fewer than 5 lines
// gives nothing, and so does a disc whose number of tracks is not above 0; a number of tracks above
// 99 is taken as 99.
QList<CdDisc> parseCdDatabase(const QStringList &lines);

// "<cda*MsId=<id>*T=<ttt>>artist - disc title - track title.cda" for track `t` (1-based); on a disc of
// "various artists" (any case), a track title "singer - song" gives the singer as artist.
QString cdTrackName(const CdDisc &disc, int t);

// Every track name of the database's lines, disc after disc.
QStringList cdDatabaseTrackNames(const QStringList &lines);

// Lists the database file into `list` (appended). Missing file: with `message`, the box "Fichier de
// données inexistant." and its path; nothing else. For the main window (`mainWindow`), the shown view
// is stored first when `storeScreen` (unless it shows the now-playing list or the juke box) and the list
// emptied; the count shows "..." and the fourth panel "Recherche chansons des Cda..." meanwhile, then
// the count and the panel's previous text, and the new view is stored. Returns the lines added, or -1
// when the file is missing.
int listCdDatabase(MediaList &list, const QString &path, bool mainWindow, bool storeScreen, bool message);

} // namespace au
