// The running configuration: one process-wide record of every setting, addressed by its name. Every
// write path (profile file, settings objects, console, configuration dialog) goes through set().
#pragma once
#include <QString>
#include <QVariant>

namespace au {

class Configuration {
public:
    bool has(QStringView name) const;
    QVariant value(QStringView name) const;
    bool flag(QStringView name) const;
    qint64 number(QStringView name) const;
    double real(QStringView name) const;
    QString text(QStringView name) const;
    // Normalises and stores; false (with a French reason) when the value is refused.
    bool set(QStringView name, const QVariant &value, QString *refusal = nullptr);
    // Every setting back to its built-in default.
    void resetDefaults();
};

Configuration &config();

} // namespace au
