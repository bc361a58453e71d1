#include "platform/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace au {

namespace {
// Texts of Qt that its French catalogue does not hold: the kinds of files in the file dialogs' "Type"
// column (the file icon provider's context, newer than the catalogue).
class MissingFrenchTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct {
            const char *source;
            const char *french;
        } texts[] = {{"Drive", "Lecteur"}, {"Folder", "Dossier"}, {"File", "Fichier"},
                     {"%1 File", "Fichier %1"}, {"Unknown", "Inconnu"}};
        for (const auto &t : texts)
            if (qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.french);
        return QString();
    }
};
} // namespace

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
    QCoreApplication::installTranslator(new MissingFrenchTexts(QCoreApplication::instance()));
    return installed;
}

} // namespace au
