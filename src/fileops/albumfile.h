// The album file of an album directory ("Artiste - Album.ini", lines key=value without sections): its
// reading, the order it gives to the directory's files, and the two changes the file operations make to
// it (a song renamed, a song moved out). Every rewrite goes through writeTextLinesAtomic, so a failure
// leaves the previous file as it was.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace au {

struct AlbumIni {
    QString path;
    QStringList lines; // the file's lines without the blank ones
    int numTracks = 0; // "numtracks", bounded by the number of lines (a damaged count cannot run past them)
};

// The album file at `iniPath`. A missing file gives no lines; any other read error goes to the error
// report under "RepAlbumIni_Tab".
AlbumIni readAlbumIni(const QString &iniPath);
// The trimmed value of `key` (without case), empty when absent.
QString albumIniValue(const AlbumIni &ini, const QString &key);
// The track entries "0" .. numTracks - 1, in play order.
QStringList albumTrackEntries(const AlbumIni &ini);
// True for a key that holds a track entry: one starting with "0", or a number from 1 to numTracks - 1.
bool isAlbumTrackKey(const QString &key, int numTracks);

// The order of an album directory's files: for each track entry the first file of `listed` whose name
// without extension equals it exactly, then the files left in their listing order.
QStringList albumOrder(const AlbumIni &ini, const QStringList &listed);

// A song renamed or moved: the track entries of the old file's album file that name it (without case)
// name the new file. Does nothing outside an album directory or when the file lists no track. False when
// the rewrite failed (reported under "RepAlbumINI_ModifNomChanson").
bool renameSongInAlbumIni(const QString &oldPath, const QString &newPath);

// A song moved out of its album: its entry leaves the album file, the following ones move up, the track
// count follows. Nothing changes when the file has fewer than 3 lines or does not list the song. False
// when the rewrite failed (reported under "SaveTab_FichierTexte").
bool removeSongFromAlbumIni(const QString &iniPath, const QString &songName);

// The album file's bytes: each general line key=value, then each title as its index from 0, CR LF after
// every line.
struct AlbumKey {
    QString key;
    QString value;
};
QByteArray albumIniBytes(const QList<AlbumKey> &general, const QStringList &titles);

// Fills the album file's slot of the rename follow-up.
void installAlbumFileUpdater();

} // namespace au
