/*
 * Builds the genre table once, on first use, and answers three lookups on it: number to name, name
 * to number compared exactly, and name to number compared without case. Each lookup goes through
 * genreTable(), so whichever call comes first builds the table.
 */
#include "tags/genres.h"

#include "base/text.h"

namespace au {

const QStringList &genreTable()
{
    // A function-local static filled by an immediately called lambda, so the list is built on the
    // first call only, and C++ runs that initialisation once even when threads reach it together.
    static const QStringList table = [] {
        // The array is sized by kGenreCount, so at most 148 names fit, and each name's position is
        // its ID3v1 genre number.
        static const char *const names[kGenreCount] = {
            // 0..79: the ID3v1 list
            "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
            "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
            "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
            "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
            "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
            "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
            "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
            "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave",
            "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
            "Rock & Roll", "Hard Rock",
            // 80..147: the Winamp extensions, in the program's own spellings
            "Folk", "Folk/Rock", "National Folk", "Swing", "Fast -Fusion", "Bebob", "Latin", "Revival", "Celtic",
            "Blue Grass", "Avantegarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
            "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
            "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
            "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
            "Punk Rock", "Drum Solo", "A Capella", "Euro -House", "Dance Hall", "Goa", "Drum & Bass", "Club -House",
            "Hardcore", "Terror", "Indie", "Brit Pop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
            "Heavy Metal", "Black Metal", "Crossover", "Comteporary Christian", "Christian Rock", "Merengue",
            "Salsa", "Trash Metal", "Anime", "JPop", "Synth Pop",
        };
        QStringList l;
        l.reserve(kGenreCount);
        for (const char *n : names)
            l.append(QString::fromLatin1(n));
        return l;
    }();
    return table;
}

QString genreName(int number)
{
    const QStringList &t = genreTable();
    // Any number outside 0..147 falls back to entry 12, "Other": both 200 and -1 give "Other".
    return (number >= 0 && number < kGenreCount) ? t.at(number) : t.at(12);
}

int genreNumberExact(QStringView name)
{
    const QString n = trimBlanks(name);
    const int i = genreTable().indexOf(n);
    // indexOf compares with case after trimming blanks, so " Rock " gives 17, while "rock" gives
    // 0, the same as "Blues" itself.
    return i < 0 ? 0 : i;
}

int genreIndexNoCase(QStringView name)
{
    const QStringList &t = genreTable();
    // A linear walk in table order that returns the first match, without trimming: "ROCK" gives
    // 17, " rock" gives -1.
    for (int i = 0; i < kGenreCount; ++i)
        if (name.compare(t.at(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace au
