// The running configuration: one process-wide record of every setting, addressed by its name. Every
// write path (profile file, settings objects, console, configuration dialog) goes through set(), which
// converts and checks the value against the settings table (config/settings.h).
#pragma once
#include "config/settings.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <vector>

namespace au {

class Configuration {
public:
    Configuration();

    // Names are the table's names or any console or dialog name, without regard to case. A name the
    // table does not know is kept as a run-time value (never stored, never exported).
    bool has(QStringView name) const;
    QVariant value(QStringView name) const;
    bool flag(QStringView name) const;
    qint64 number(QStringView name) const;
    double real(QStringView name) const;
    QString text(QStringView name) const;
    // Normalises and stores; false (with a French reason) when the value is refused.
    bool set(QStringView name, const QVariant &value, QString *refusal = nullptr);
    // Every setting back to its built-in default; the values read from a file are forgotten.
    void resetDefaults();

    void resetToDefault(QStringView name);
    void resetGroup(SettingGroup group);
    // The value a setting would take from resetDefaults() now.
    QVariant defaultOf(QStringView name) const;

    // Media directories (`Media_Path`) and the current one (`ConfigCheminSon`).
    QStringList mediaPaths() const { return value(u"Media_Path").toStringList(); }
    // External-window slots 0..9 of `FrmMedia_Locate_Left`, `_Top`, `_Width`, `_Height`.
    double slotValue(QStringView name, int slot) const;
    bool setSlotValue(QStringView name, int slot, double v);

    // Column-width normalisation, run after every load and import: a width below 80 returns to its
    // start-up value (comment 200, track 360, file name below 200 to 6800); a maximum below 80 becomes 40000.
    void normaliseColumnWidths();
    // The selector pane is never narrower than 2500 twips.
    void enforceSelectorPaneMinimum();

    // Moves on at every change, so that readers may keep values they derived until it moves.
    quint64 generation() const { return m_generation; }

    // The values as the profile file gave them, kept when it is read (markLoaded), so that a save writes
    // only what this program changed since, over what the file holds by then: another program's change
    // to another setting stays. Without a mark (nothing read, or a file that could not be), a save
    // writes every setting.
    void markLoaded();
    void forgetLoaded() { m_loaded.clear(); }
    bool loaded() const { return !m_loaded.empty(); }
    // The table's names of the settings whose value is no longer the one read.
    QStringList changedSinceLoad() const;
    bool changedSinceLoad(QStringView name) const;

private:
    quint64 m_generation = 0;
    std::vector<QVariant> m_values;
    std::vector<QVariant> m_loaded;
    QHash<QString, QVariant> m_extra;
};

Configuration &config();

} // namespace au
