// Comparison of version texts ("2.7.11" is newer than "2.7.8"), shared by the profile file reader and
// the readers of the common settings file.
#pragma once
#include <QString>

namespace au {

// Both texts are split at "."; parts are compared from the left as whole numbers (a part that is not a
// number counts as 0); when all common parts are equal, the text with fewer parts is the older.
// Returns -1, 0 or 1. An empty text is not a version: `valid` (when given) is false and 0 is returned.
int compareVersions(QStringView a, QStringView b, bool *valid = nullptr);

// "V2.7.11" -> "2.7.11": trimmed, lower-cased, one leading "v" dropped.
QString bareVersion(QStringView text);

// True when the bare text is whole numbers joined by dots ("2.7.11", "V1.6.3"): only such a text says
// which version wrote a file; any other text (a damaged file's first bytes) says nothing.
bool isVersionText(QStringView text);

// The text as a box may show it: every character that does not print becomes "?", and a text longer
// than `maximum` characters is cut there and ends with "...".
QString printableVersion(QStringView text, qsizetype maximum = 40);

} // namespace au
