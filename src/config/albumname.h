// Album directories ("Répertoire-Album"): a sub-directory named "Artiste - Album[.ext]" that holds one
// album. These pure functions recognise such directories and take artist, album and title from a path;
// the file list, the scans, the selector and the file operations all rely on the same rules.
#pragma once
#include <QString>

namespace au {

// "<Inconnu>" followed by a no-break space (U+00A0), which trimming keeps.
QString unknownValue();
// The texts shown for an empty artist or album: the console may change them ("LangValArtisteNul",
// "LangValAlbumNul"); the unknown value otherwise.
QString unknownArtistText();
QString unknownAlbumText();

// `Media_File_SepField`, or " - " when it is empty.
QString fieldSeparator();
// `RepAlbum_Ext` (empty: album directories are recognised by their album INI and album playlist).
QString albumDirExtension();

struct SplitText {
    QString left;
    QString right;
    bool found = false;
};
// Splits at the first separator found from the second character on; the right part keeps any later
// separator. A text shorter than the separator plus two characters, or without one, gives two empty parts.
SplitText splitAtSeparator(const QString &text, const QString &separator);

struct AlbumPath {
    QString artist;     // left part of the directory name, as written
    QString album;      // right part, as written
    QString title;      // file name without directory and extension
    QString extension;  // extension of the directory's own name (never of a parent's)
    QString directory;  // the directory itself, ending with "/"
    QString parent;     // its parent, ending with "/"
};
// Reads a file path (or a directory path ending with "/") as a path inside an album directory.
AlbumPath parseAlbumPath(const QString &path, const QString &separator);

// True when the directory of `path` is an album directory; `parent` receives its parent directory.
bool isAlbumDirectory(const QString &path, QString *parent = nullptr);

struct AlbumFields {
    QString artist;  // trimmed; the unknown artist text when empty
    QString album;   // trimmed; the unknown album text when empty
    QString title;
};
// The fields of a file that lies in an album directory; false (fields untouched) otherwise.
bool albumFields(const QString &path, AlbumFields &fields);

// artist + separator + album + separator + title, or empty when the path is not in an album directory or
// one of the three (trimmed) is empty.
QString fullSongName(const QString &path);

// "Artiste - Album.ini", and its path inside an album directory (given by any path in it).
QString albumIniName(const QString &artist, const QString &album);
QString albumIniPath(const QString &path);
QString albumPlaylistPath(const QString &path);

} // namespace au
