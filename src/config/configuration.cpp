#include "config/configuration.h"

#include <QHash>

// Interim store until the settings table lands: holds whatever was set, no defaults.
namespace au {

namespace {
QHash<QString, QVariant> &store()
{
    static QHash<QString, QVariant> s;
    return s;
}
} // namespace

bool Configuration::has(QStringView name) const { return store().contains(name.toString()); }
QVariant Configuration::value(QStringView name) const { return store().value(name.toString()); }
bool Configuration::flag(QStringView name) const { return value(name).toBool(); }
qint64 Configuration::number(QStringView name) const { return value(name).toLongLong(); }
double Configuration::real(QStringView name) const { return value(name).toDouble(); }
QString Configuration::text(QStringView name) const { return value(name).toString(); }

bool Configuration::set(QStringView name, const QVariant &value, QString *)
{
    store().insert(name.toString(), value);
    return true;
}

void Configuration::resetDefaults() { store().clear(); }

Configuration &config()
{
    static Configuration c;
    return c;
}

} // namespace au
