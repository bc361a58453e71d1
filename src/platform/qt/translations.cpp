#include "platform/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace au {

bool installQtFrenchTranslations()
{
    static bool installed = false;
    if (installed)
        return true;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase holds the widgets' texts; qt_fr is the older umbrella catalogue some systems ship alone.
    for (const char *name : {"qtbase_fr", "qt_fr"}) {
        auto *t = new QTranslator(QCoreApplication::instance());
        if (t->load(QString::fromLatin1(name), dir) && QCoreApplication::installTranslator(t)) {
            installed = true;
            continue;
        }
        delete t;
    }
    return installed;
}

} // namespace au
