// Arbitrary bytes as the common settings file "Auralith.cmu": listing and reading the presentation models
// and the list bars must never crash, and a model saved into that file reads back as the record saved.
#include "config/colours.h"
#include "config/commonsettings.h"
#include "config/configuration.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace au;

namespace {

QString workFile()
{
    static const QString file = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString d = base + QStringLiteral("/auralith-cmufuzz-") + QString::number(qint64(::getpid())) + u'/';
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        return d + QStringLiteral("Auralith.cmu");
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "presentationmodels_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const QString cmu = workFile();
    {
        QFile f(cmu);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    config().resetDefaults();
    readCommonPlainKeys(cmu);
    (void)currentColourBars();

    ColourRecord record;
    QString message;
    const QStringList models = presentationModels(cmu);
    for (const QString &m : models)
        readPresentationModel(cmu, m, record, &message);

    // The record read last, saved under a name the page accepts, reads back the same (the panel colours
    // are not part of a model and stay as they were).
    const QString saveName = QStringLiteral("Modèle fuzz");
    if (checkModelNameForSave(saveName, QStringList()).outcome != ModelNameCheck::Ok)
        abort();
    // Only a new model: the keys of an existing section (other capitals, repeated keys) are the file's.
    for (const QString &m : models)
        if (m.trimmed().compare(saveName, Qt::CaseInsensitive) == 0)
            return 0;
    if (!savePresentationModel(cmu, saveName, record))
        return 0; // a file the writer refuses to touch (reported)
    ColourRecord back;
    back.panelBack = record.panelBack;
    back.timeLabels = record.timeLabels;
    back.playerPanel = record.playerPanel;
    if (!readPresentationModel(cmu, saveName, back, &message) || !(back == record)) {
        std::fprintf(stderr, "a saved presentation model does not read back\n");
        abort();
    }
    return 0;
}
