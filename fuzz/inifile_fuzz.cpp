// Arbitrary bytes as an INI file: every reader, the object reader, then the rewrites, which must be
// stable (a second identical write changes nothing) and must never leave a file that reads back wrong.
#include "config/cfgobject.h"
#include "config/cfgobject_shortname.h"
#include "config/inifile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace au;

namespace {

QString workFile()
{
    static const QString path = [] {
        // tmpfs keeps the synced rewrites cheap.
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString dir = base + QStringLiteral("/auralith-inifuzz-") + QString::number(qint64(::getpid()));
        QDir().mkpath(dir);
        return dir + QStringLiteral("/f.ini");
    }();
    return path;
}

void put(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
}

QByteArray get(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Names the broken invariant before stopping, so a crash report says which one failed.
void checkAt(bool ok, int line)
{
    if (!ok) {
        fprintf(stderr, "inifile_fuzz: invariant of line %d broken\n", line);
        abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    IniOptions_Reset();
    registerShortNameKind();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = workFile();
    put(path, data, size);
    CfgMediaPath_ShortNameV1_CLS::clearBannedNames(); // a section may ban names; keep runs independent

    // Readers.
    int error = 0;
    const QStringList lines = FichierINI_Tab(path, &error);
    check((error == 0 || error == 6) && lines.size() <= IniMaxLines);
    QStringList names = ListeSectionsFI(path);
    names << QString() << QStringLiteral("[") << QStringLiteral("][");
    for (const QString &name : names) {
        QStringList section;
        const int count = GetSectionTab(lines, name, section);
        check(count == -2 || count == -1 || count == section.size());
        const IniBounds b = GetBornesSection(name, lines);
        check(b.first == 0 || b.first == -2 || (b.first >= 1 && b.first <= b.last && b.last <= lines.size()));
        for (const QString &l : section) {
            const IniKeyValue kv = SepareCleValeur(l);
            int at = 0;
            GetValeurDansSectionTab(kv.key, section, QStringLiteral("d"), &at);
            check(at >= 0 && at <= section.size());
            // A value read as a list (the tool-bar layout) is written back to the same list.
            const QStringList items = iniListValue(kv.value);
            check(iniListValue(iniListText(items)) == items);
        }
        GetValeurDansSectionTab(u"Count", section, QString());
        QStringList errors;
        LitObjetCfg(path, name, CfgMediaPath_ShortNameV1_CLS::Kind, nullptr, errors);
        CfgMediaPath_ShortNameV1_CLS shortNames;
        AppliqueLignesObjet(shortNames, section, errors);
        NomEnteteSection(name);
        EstEnteteSection(name);
    }
    if (!names.isEmpty())
        GetListeNumeroteeFI(path, names.first(), true);

    // Rewrites: a key written into an existing section (or a new one) reads back, and writing it again
    // changes nothing.
    const QString target = names.size() > 3 ? names.first() : QStringLiteral("Fz");
    if (SetValeurDansSectionFI(path, target, u"zz\u00E9k", QStringLiteral("v a"))) {
        const QByteArray once = get(path);
        check(SetValeurDansSectionFI(path, target, u"zz\u00E9k", QStringLiteral("v a")));
        check(get(path) == once);
        check(once.isEmpty() || once.endsWith("\r\n"));
        check(!once.startsWith("\r\n"));
        check(!once.contains("\r\n\r\n\r\n"));
    }
    CfgSectionWriter w;
    w.EcritCle(QStringLiteral("ObjectDefault"), CfgMediaPath_ShortNameV1_CLS::Kind, CfgSectionWriter::Quoted, false);
    w.EcritGroupe(QStringLiteral("Items"));
    w.EcritCle(QStringLiteral("AddItem"), QStringLiteral("/srv/a/|A"), CfgSectionWriter::Quoted, true);
    w.EcritCle(QStringLiteral("AddItem"), QStringLiteral("/srv/b/|B"), CfgSectionWriter::Quoted, true);
    if (w.EcritSectionObjet(QStringLiteral("Fz_Obj"), path)) {
        QStringList errors;
        auto o = LitObjetCfg(path, u"Fz_Obj", CfgMediaPath_ShortNameV1_CLS::Kind, nullptr, errors);
        auto *n = dynamic_cast<CfgMediaPath_ShortNameV1_CLS *>(o.get());
        check(n && n->GetShortName(QStringLiteral("/srv/b/")) == QStringLiteral("B"));
    }
    SupprimeSectionFI(path, target);
    SupprimeSectionFI(path, u"Fz_Obj");
    return 0;
}
