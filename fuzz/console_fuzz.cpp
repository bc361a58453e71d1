// Arbitrary text as a console line: the parser finds an entry only when the line starts with it without
// regard to case, the value is a piece of the line itself, and a line of queries and settings never
// crashes the interpreter and gets an answer (an empty line alone gets none). Routines, program files
// and the editor are left out: they reach the disk and other programs.
#include "app/console.h"
#include "config/configuration.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace au;

namespace {

void checkAt(bool ok, int line)
{
    if (!ok) {
        fprintf(stderr, "console_fuzz: invariant of line %d broken\n", line);
        abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

QString upperEach(QString s)
{
    for (QChar &c : s)
        c = c.toUpper();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Console console;
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    QString entry, value;
    parseSetCommand(console.commandList(), line, &entry, &value);
    if (entry.isEmpty()) {
        check(value.isEmpty());
    } else {
        check(console.commandList().contains(entry));
        check(upperEach(line).startsWith(upperEach(entry)));
        check(line.mid(entry.size()).contains(value));
    }

    const QString upper = upperEach(line);
    if (upper.contains(QStringLiteral("SUB ")) || upper.contains(QStringLiteral("EDIT"))
        || upper.contains(QStringLiteral("CALLPRG")))
        return 0;
    const QString reply = console.execute(line);
    check(line.isEmpty() == reply.isEmpty());
    return 0;
}
