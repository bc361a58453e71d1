/*
 * Keeps the running configuration as a vector of values parallel to the settings table, plus a
 * case-folded hash for names the table does not know. Reads map a name through findSetting to an
 * index into that vector, and writes go through set(), which normalises the value against the
 * table entry and moves the generation counter. A second vector snapshots the values at
 * markLoaded, so that changedSinceLoad can list the settings that moved since a file was read or
 * written.
 */
#include "config/configuration.h"

#include "base/text.h"

namespace au {

namespace {
// The table position of an entry from findSetting, taken by pointer difference from the table's
// start; a null entry gives -1, which sends the callers on to the extra values.
int indexOf(const SettingDef *d) { return d ? int(d - settingsTable().data()) : -1; }
// Extra keys are folded with lowerWord so that reads and writes of run-time values ignore case.
QString extraKey(QStringView name) { return lowerWord(name); }
} // namespace

Configuration::Configuration() { resetDefaults(); }

bool Configuration::has(QStringView name) const
{
    return findSetting(name) != nullptr || m_extra.contains(extraKey(name));
}

QVariant Configuration::value(QStringView name) const
{
    const int i = indexOf(findSetting(name));
    if (i >= 0)
        return m_values[size_t(i)];
    return m_extra.value(extraKey(name));
}

bool Configuration::flag(QStringView name) const { return value(name).toBool(); }
qint64 Configuration::number(QStringView name) const { return value(name).toLongLong(); }
double Configuration::real(QStringView name) const { return value(name).toDouble(); }
QString Configuration::text(QStringView name) const { return value(name).toString(); }

bool Configuration::set(QStringView name, const QVariant &value, QString *refusal)
{
    const SettingDef *d = findSetting(name);
    // An unknown name is stored as given, without any check, and still moves the generation.
    if (!d) {
        m_extra.insert(extraKey(name), value);
        ++m_generation;
        return true;
    }
    const QVariant v = normaliseSettingValue(*d, value, refusal);
    // A refusal comes back as an invalid variant: the stored value stays as it was and the
    // generation does not move.
    if (!v.isValid())
        return false;
    m_values[size_t(indexOf(d))] = v;
    ++m_generation;
    return true;
}

void Configuration::resetDefaults()
{
    const auto &t = settingsTable();
    ++m_generation;
    // Values read before belong to no file any more.
    m_loaded.clear();
    // Sized to the table so that every index from indexOf addresses a slot.
    m_values.assign(t.size(), QVariant());
    for (size_t i = 0; i < t.size(); ++i)
        m_values[i] = t[i].defaultValue();
    m_extra.clear();
}

void Configuration::resetToDefault(QStringView name)
{
    if (const SettingDef *d = findSetting(name)) {
        m_values[size_t(indexOf(d))] = d->defaultValue();
        ++m_generation;
    }
}

void Configuration::resetGroup(SettingGroup group)
{
    const auto &t = settingsTable();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].group == group)
            m_values[i] = t[i].defaultValue();
    ++m_generation;
}

QVariant Configuration::defaultOf(QStringView name) const
{
    const SettingDef *d = findSetting(name);
    return d ? d->defaultValue() : QVariant();
}

double Configuration::slotValue(QStringView name, int slot) const
{
    const QVariantList l = value(name).toList();
    // A slot out of range, or a value that is not a list, reads as 0.0.
    return slot >= 0 && slot < l.size() ? l[slot].toDouble() : 0.0;
}

bool Configuration::setSlotValue(QStringView name, int slot, double v)
{
    QVariantList l = value(name).toList();
    // Only an existing slot is written; the list keeps its length and goes back through set()
    // whole, so it is normalised again.
    if (slot < 0 || slot >= l.size())
        return false;
    l[slot] = v;
    return set(name, l);
}

void Configuration::normaliseColumnWidths()
{
    struct Rule {
        const char16_t *name;
        int below;
        int startUp;
    };
    static const Rule rules[] = {
        {u"LV_ColTitle_Widht", 80, 1800},   {u"LV_ColArtist_Widht", 80, 800},  {u"LV_ColAlbum_Widht", 80, 2000},
        {u"LV_ColGenre_Widht", 80, 800},    {u"LV_ColYear_Widht", 80, 360},    {u"LV_ColTrack_Widht", 80, 360},
        {u"LV_ColComment_Widht", 80, 200},  {u"LV_ColFileLen_Widht", 80, 600}, {u"LV_ColFileExt_Widht", 80, 600},
        {u"LV_ColFileName_Widht", 200, 6800},
    };
    // Example: a title width of 50 is below 80 and becomes 1800; a file-name width of 150 is below
    // its own limit of 200 and becomes 6800.
    for (const Rule &r : rules)
        if (number(r.name) < r.below)
            set(r.name, r.startUp);
    for (const char16_t *m : {u"LV_ColTitle_WidhtMax", u"LV_ColArtist_WidhtMax", u"LV_ColAlbum_WidhtMax"})
        if (real(m) < 80)
            set(m, 40000.0);
}

void Configuration::enforceSelectorPaneMinimum()
{
    if (real(u"TV_FM_Widht") < 2500)
        set(u"TV_FM_Widht", 2500.0);
}

void Configuration::markLoaded() { m_loaded = m_values; }

QStringList Configuration::changedSinceLoad() const
{
    QStringList out;
    // Without a snapshot there is nothing to compare with, so the list is empty.
    if (!loaded())
        return out;
    const auto &t = settingsTable();
    for (size_t i = 0; i < t.size(); ++i)
        if (m_values[i] != m_loaded[i])
            out << t[i].name;
    return out;
}

bool Configuration::changedSinceLoad(QStringView name) const
{
    const int i = indexOf(findSetting(name));
    // A name outside the table, or any name while nothing is loaded, counts as changed.
    return i < 0 || !loaded() || m_values[size_t(i)] != m_loaded[size_t(i)];
}

Configuration &config()
{
    static Configuration c;
    return c;
}

} // namespace au
