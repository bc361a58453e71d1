// Arbitrary bytes as a profile list file: read without a crash or a read past the bytes; the table always
// starts with the default profile at full rights; every name can be one directory and fits its field; no
// two names differ only by case; levels are 1..3; the last-opened mark names a profile; and the table
// written back reads back the same.
#include "base/paths.h"
#include "config/profiledirs.h"
#include "config/profiles.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace au;

namespace {

void checkAt(bool ok, int line)
{
    if (!ok) {
        fprintf(stderr, "utl_fuzz: invariant of line %d broken\n", line);
        abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    int dropped = -1;
    const ProfileTable t = decodeProfileTable(bytes, &dropped);
    check(dropped >= 0 && dropped <= int(size / ProfileRecordSize));
    check(!t.entries.isEmpty());
    check(t.entries.first().name == DefaultProfileName && t.entries.first().level == 1);
    for (int i = 0; i < t.entries.size(); ++i) {
        const ProfileEntry &e = t.entries[i];
        check(isSafeComponent(e.name));
        check(e.name.toUtf8().size() <= ProfileFieldLength);
        check(e.level >= 1 && e.level <= 3);
        check(t.indexOfIgnoringCase(e.name) == i);
    }
    check(t.lastOpened.isEmpty() || t.indexOf(t.lastOpened) >= 0);

    const QByteArray written = encodeProfileTable(t);
    check(written.size() == t.entries.size() * ProfileRecordSize);
    for (char c : written)
        check(uchar(c) <= 9);
    const ProfileTable back = decodeProfileTable(written);
    check(back.entries.size() == t.entries.size());
    check(back.lastOpened == t.lastOpened);
    for (int i = 0; i < t.entries.size(); ++i) {
        check(back.entries[i].name == t.entries[i].name);
        check(back.entries[i].level == t.entries[i].level);
        // A password of an older file keeps its text when it fits; longer ones are hashed before a store.
        if (t.entries[i].password.toUtf8().size() <= ProfileFieldLength)
            check(back.entries[i].password == t.entries[i].password);
    }
    return 0;
}
