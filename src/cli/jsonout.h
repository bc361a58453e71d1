// The machine-readable forms of the subcommands' results: one JSON document (--json) or the raw names of
// files each ended by a NUL byte (--null). Every subcommand writes them through here, so the documents have
// one layout (indented, UTF-8, keys in camelCase English, sorted) and a path one form everywhere.
#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace au::cli {

enum class OutputForm { Text, Json, Null };

// The options --json and --null met in a subcommand's option loop.
class OutputChoice {
public:
    // True when `arg` is --json, or --null where the subcommand prints files, and was taken.
    bool take(const QString &arg, bool nullAllowed = true);
    // The form asked for; false, said on standard error, when both options were given (a usage error).
    bool resolve(const QString &command, OutputForm &form) const;

private:
    bool m_json = false, m_null = false;
};

// The name of a file as the file system holds it. Names that are not UTF-8 reach the program with
// U+FFFD in place of their bad bytes; their true bytes are looked up in the directory, component by
// component, and taken when one entry answers to the name (an exact UTF-8 name first, else the first
// entry read). Other paths are their UTF-8 form.
QByteArray pathBytes(const QString &path);

// Puts a path under `key` as text, and, when its true bytes are not that text in UTF-8 (a name that is
// not UTF-8), those bytes in base64 under `key` + "Base64".
void insertPath(QJsonObject &object, const QString &key, const QString &path);
// An object holding the path alone.
QJsonObject pathObject(const QString &path);

// Writes the document (an object or an array) to standard output, indented, UTF-8, ended by a line end.
// Names and tags go in as they are: JSON's escapes keep their controls out of the text.
// Both writers answer false, said on standard error, when standard output cannot take the bytes: the
// command then ends with status 1.
bool writeJson(const QJsonValue &document);

// Writes the true bytes of each path, each followed by a NUL byte, and nothing else.
bool writeNullPaths(const QStringList &paths);

} // namespace au::cli
