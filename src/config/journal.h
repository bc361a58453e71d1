// The command journal (cmd.log), to which every command that changes files adds one record, and the
// menu actions around it and the error log (show, clear, delete).
#pragma once
#include <QString>

namespace au {

// The session's right to write the journal: only the first running session (session number 1) holds it.
// Decided once at start, whatever the journal setting was then.
void setJournalRight(bool right);
bool journalRight();

// The profile named in header lines (and the profile whose rights are borrowed, when there is one).
void setJournalProfile(const QString &profile, const QString &borrowedFrom = QString());

bool journalOn();          // setting ConfigWriteJournalCmd
bool journalExists();
bool errorLogExists();

// "<begin>date|time|version|suffix|command|||parameters|description[ Erreur n°code]|</begin>"
// A record is one line whatever the names in it hold: in the command, parameters and description a line
// end becomes a blank, "|" becomes "¦" and "<begin>" / "</begin>" lose their angle brackets.
void writeJournalRecord(const QString &command, const QString &parameters, const QString &description, int errorCode = 0);
// "' *** <text><date> - <time> [<profile>] ***"; replace rewrites the file (only when it exists).
bool writeJournalHeader(const QString &text, bool replace, const QString &procedure, const QString &context);
// Changes ConfigWriteJournalCmd, announcing the change in the journal when asked; returns the new value.
bool setConfigWriteJournalCmd(bool on, bool announce);
void clearJournal();
void showJournal();
// The error log in the text viewer; a box says so when there is none.
void showErrorLog();
// A text file in the text viewer of the configuration (`ProgExtern_TXT_ASCII`), else the desktop's editor or
// default application; a box says so when nothing starts.
void showTextFile(const QString &path);
void deleteErrorLog();

} // namespace au
