// The reference of the two programs' command lines, kept in one place: `--help` prints it and the build
// makes the manual pages auralith(1) and auralith-cli(1) from it (src/manpage.cpp). It needs QtCore only,
// so that the build-time tool compiles it alone. Texts are French, plain text (no markup): the help
// prints them as they are and the manual page writer escapes them.
#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace au::usage {

// A name and its explanation: an option ("--mode 0|1|2"), an exit status ("2"), a file, a variable, a JSON
// key. An option whose name holds a blank takes a value (the next argument).
struct Item {
    const char *name;
    const char *text;
};

// A subcommand of auralith-cli.
struct Command {
    const char *name;                     // "list"
    const char *summary;                  // one line, for the list of subcommands
    std::vector<const char *> synopses;   // after "auralith-cli ": "list [--mode 0|1|2] ... REPERTOIRE"
    std::vector<const char *> paragraphs; // what it does
    std::vector<Item> options;            // its own options ("--profil", "--help" are general)
    std::vector<Item> exitStatus;         // "0", "1", "2"
    // The "SORTIE JSON" section: what --json prints (empty when the command has no --json) and its keys.
    std::vector<const char *> json;
    std::vector<Item> jsonKeys;
    // True when every argument after the first operand is an operand ("tag": a file named "--help").
    bool operandsEndOptions = false;
};

// A program: its page's header parts and sections.
struct Program {
    const char *name;    // "auralith-cli"
    const char *summary; // the line of NOM
    std::vector<const char *> synopses;
    std::vector<const char *> paragraphs;
    std::vector<Item> options;
    std::vector<Item> exitStatus;
    std::vector<Item> files;
    std::vector<Item> environment;
    std::vector<const char *> notes; // NOTES: the file names, their quoting
    std::vector<const char *> seeAlso;
};

const Program &windowProgram();    // auralith
const Program &cliProgram();       // auralith-cli
const std::vector<Command> &cliCommands();
const Command *cliCommand(QStringView name);

// "2.7.11", the build's version (CMake's project version).
QString version();
// "<program> 2.7.11\n"
QString versionText(const char *program);

// The blanks French typography binds (before : ; ! ? », after «) made no-break spaces (U+00A0), so that
// no line of the help or the manual starts with such a sign.
QString bindFrenchSpaces(QString text);

// The texts of --help, each ending with a line end.
QString windowHelp();
QString cliHelp();
QString cliCommandHelp(const Command &command);
// The synopses ("usage : auralith-cli ..."), of one subcommand or, for an empty name, of them all.
QString cliSynopsis(QStringView command = {});

// A usage error of auralith-cli: the synopsis of the subcommand (of every one for an empty or unknown
// name) and a pointer to the help, on standard error. Returns 2, the status of a usage error.
int cliUsageError(QStringView command = {});

// Whether the arguments of a subcommand ask for its help: "--help" or "-h" where it cannot be a file or
// a value, that is before a "--", not after a value-taking option, and not after the first operand of a
// command whose operands end the options.
bool asksForHelp(const Command &command, const QStringList &args);

} // namespace au::usage
