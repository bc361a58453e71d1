// The genre table shared by every tag format: the 148 names of the ID3v1 list and its Winamp extensions,
// with the spellings the program has always stored and shown (so existing tags and lists still match).
#pragma once
#include <QString>
#include <QStringList>

namespace au {

constexpr int kGenreCount = 148;

// The 148 names in table order (index = ID3v1 genre number); the order of every genre choice list.
const QStringList &genreTable();

// Name of a genre byte 0..255: the table entry below 148, else "Other" (entry 12).
QString genreName(int number);

// Index of a name compared exactly after trimming blanks; a name not in the table gives 0 ("Blues").
// Used when an ID3v1 block is written.
int genreNumberExact(QStringView name);

// Index of a name compared without case, or -1; used for the numeric form of the ID3v2 genre frame.
int genreIndexNoCase(QStringView name);

} // namespace au
