// The checks and texts of the media-file fields that both the configuration dialog and the configuration
// wizard edit: the field separator test with its boxes, the clean-up of a file filter, the example and
// album-directory captions that follow the separator as it is typed, and the program chooser's question.
#pragma once
#include <QString>

#include <optional>

namespace au {

enum class SeparatorVerdict { Accepted, Empty, TooShort, ForbiddenCharacter };

// The verdict on a separator as typed: empty once trimmed of blanks; fewer than three characters as typed;
// any of the nine characters file names cannot hold (\ / : * ? " < > |), a control character or NUL
// anywhere in the text (a separator becomes part of every file name the program builds from fields).
SeparatorVerdict separatorVerdict(const QString &text);
// The box text of a refusal (empty for Accepted).
QString separatorRefusalText(SeparatorVerdict verdict);
QString separatorBoxTitle(); // "<program title> : Séparateur de champs"
// Runs the test and, on a refusal, shows its box; true when the separator is accepted.
bool checkSeparator(const QString &text);

// The filter after its box lost the focus: trimmed, cut at ";", patterns trimmed and empty ones dropped,
// joined again with ";" in their order; "*.mp3" when no pattern is left. Case is kept (the setting is
// lower-cased when stored).
QString cleanFileFilter(const QString &text);

// "Artiste" + separator + "Album" + separator + "Chanson".
QString separatorExample(const QString &separator);
// "Afficher les sous-répertoires de niveau 1, du genre : /Artiste<sep>Album[.ext]/Chanson".
QString albumDirectoryCaption(const QString &separator, const QString &albumExtension);

// The open-file dialog for an external program: every file of the chosen directory, starting in the
// directory of `current` when it has one, else in the system's program directory. nullopt when cancelled.
std::optional<QString> chooseProgramFile(const QString &current);
// A setting path shown in red: a program or file that is no regular file, a directory that does not exist.
bool programMissing(const QString &path);
bool directoryMissing(const QString &path);

} // namespace au
