// What the subcommands share: boxes written as lines on standard error, and the user's settings read as
// the window reads them at start-up.
#pragma once
#include "platform/prompter.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace au::cli {

// Writes the text as UTF-8 and flushes. Tab and line end pass; CR LF becomes a line end and every other
// control character is written visibly (base/text.h visibleControls). Values from files and tags are
// passed through visibleControls before they are put into the text, so that their own line ends and
// tabs cannot make lines or columns either.
void writeTo(std::FILE *stream, const QString &text);

// The program's boxes become lines on standard error ("title :" then the text); questions get their
// default answer and file dialogs are cancelled.
class StderrPrompter final : public HeadlessPrompter {
public:
    int shown = 0;
    Answer message(const QString &text, int style, const QString &title) override;
};

// Installs a StderrPrompter for the life of the object unless a prompter is already there.
class StderrBoxes {
public:
    StderrBoxes();
    ~StderrBoxes();
    StderrBoxes(const StderrBoxes &) = delete;
    StderrBoxes &operator=(const StderrBoxes &) = delete;
    int shown() const { return m_prompter.shown; }

private:
    StderrPrompter m_prompter;
    bool m_installed = false;
};

class OutputChoice;

// The file arguments of a subcommand that takes no option but, when `output` is given, --json or --null:
// "--" ends the options, an unknown option is said on standard error and gives nothing; an empty result
// means a usage error.
QStringList fileArguments(const QString &command, const QStringList &args, OutputChoice *output = nullptr);

// A password typed on the terminal without echo (never from the command line); nullopt when there is
// no terminal.
std::optional<QString> askTerminalPassword(const QString &prompt);

// Removes "--profil NOM" (or "--profil=NOM") from the options, those before a "--", and keeps the name
// for loadUserSettings. False, said on standard error, when the name is missing or given twice.
bool takeProfileOption(QStringList &args);

// The settings of a start of the window, without the window: configuration directories, defaults,
// common settings file with its file types, then the profile — `requested`, else the one given by
// --profil, else the one opened last, its password asked on the terminal — with its rights, and its file
// (the automatic configuration when there is none). Nothing is written. False, with the reason on
// standard error, when the profile cannot be opened: the command then stops, nothing changed.
bool loadUserSettings(const QString &requested = QString());

// The start of every subcommand: the operations a stop interrupted are finished or undone and said on
// standard error, then the temporaries that killed writers left are removed from the records' directory
// and from the directories of the files and directories named in `args`. False when a file could not be
// given back a real name (the command goes on all the same).
bool recoverAtCliStart(const QStringList &args);

} // namespace au::cli
