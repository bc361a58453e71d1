// A playlist shown in the media file list, and the view shown in random order.
#pragma once
#include <QString>
#include <functional>

namespace au {

class MediaList;
class NowPlaying;

// Empties the list and, when the playlist exists, shows its entries in order up to `capacity` lines
// (missing files with their marker), the count panel showing "..." then "...shown/total" every k
// entries (k = total / 60, kept between 100 and 500); `setListMode` receives the playlist's file name.
// A missing playlist leaves the list empty with the count "0". At the end the count shows the lines and
// the fourth panel is emptied. Returns the number of lines shown.
int showPlaylist(MediaList &list, const QString &path, int capacity,
                 const std::function<void(const QString &)> &setListMode);

// The progress step of a playlist of `total` entries.
int playlistProgressStep(int total);

// "&Afficher aléatoirement": the lines of the view in a shuffled order (at least 2 lines); the playlist
// file is not changed. `random` draws uniformly in [0, 1).
bool showShuffled(MediaList &list, const std::function<double()> &random);

// "Mon&ter"/"&Descendre la sélection d'un enregistrement" change the order of the lines only. When the
// lines are those of a playlist (`listMode` its file name, or "/2"), the fourth panel says that the
// playlist file keeps its own order. True when it said so.
bool noteOrderNotSaved(MediaList &list, const QString &listMode);
// The text of that panel for the playlist file `name`.
QString orderNotSavedText(const QString &name);

// `JouePlaylist`: the playlist's entries become the now-playing list (up to its capacity) and it starts
// at its first entry (the external player receives the whole list); with the internal player the fourth
// panel shows the playlist's file name. A playlist without entries does nothing and gives false.
bool playPlaylist(NowPlaying &nowPlaying, MediaList &list, const QString &path);

} // namespace au
