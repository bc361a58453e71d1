/*
 * Start-up's reading of the common settings file: each object section is handed to the kind
 * registered for it, then the plain keys are parsed with their defaults and bounds and stored in
 * the running configuration. CmuSection copies one section's lines once and answers key lookups as
 * text, flag, bounded whole number or signed 32-bit colour. readCommonSettingsFile walks the fixed
 * section list, then every other section header of the file. It remembers names without case, so
 * each section is adopted at most once, and it ends with the plain keys. A file that cannot be
 * read stores only the defaults, through an empty line list.
 */
#include "config/commonsettings.h"

#include "base/product.h"
#include "base/text.h"
#include "config/appdirs.h"
#include "config/cfgobject.h"
#include "config/cfgobject_shortname.h"
#include "config/configuration.h"
#include "config/inifile.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QSet>
#include <cmath>
#include <limits>

namespace au {

namespace {

// Object sections of the common settings file, in the order start-up reads them.
const char16_t *const objectSections[] = {u"CfgTypeFile", u"CfgTV1", u"MediaPath_ShortName",
                                          u"Tag_Parole_ReplaceText", u"ID3v2"};

// Bounds of the song count: a number from 1 to 999 is raised to 1000, and anything unparsed or not
// positive gives 32730.
constexpr qint64 countMaxiLow = 1000;
constexpr qint64 countMaxiHigh = 32730;

// The lines of one section of a file read once.
class CmuSection {
public:
    // The section is cut out of the file's lines once, so each lookup below scans only its lines.
    CmuSection(const QStringList &fileLines, QStringView section) { GetSectionTab(fileLines, section, m_lines); }
    QString text(QStringView key, const QString &def) const { return GetValeurDansSectionTab(key, m_lines, def); }
    bool flag(QStringView key, bool def) const
    {
        // The default goes through the same text test as a read value, so an absent key yields
        // `def` unchanged.
        return iniIsTrue(text(key, def ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    }
    qint64 whole(QStringView key, qint64 def, qint64 lo, qint64 hi) const
    {
        // Rounds halves to even, then clamps: in a 1..10 range "12.5" becomes 12, then 10, and "0"
        // becomes 1.
        return qBound(lo, roundHalfEven(basicVal(text(key, QString::number(def)))), hi);
    }
    // A colour value: 32-bit signed, so that "&H80000005" (a system colour, top bit set) stays that
    // colour instead of being cut to the largest positive value.
    qint32 colour(QStringView key, qint32 def) const
    {
        const QString t = text(key, QString::number(def));
        qint32 v = 0;
        ErrorInfo e;
        // The integer reading is tried first; the real-number path below handles text it refuses.
        if (cfgToLong(t, v, e))
            return v;
        double d = basicVal(t);
        // A value between 2^31 and 2^32 keeps its bit pattern as a negative number: 2147483653
        // becomes 2147483653 - 4294967296 = -2147483643.
        if (d >= 2147483648.0 && d < 4294967296.0)
            d -= 4294967296.0;
        // Whatever is still outside the signed range, such as 2^32 and above or very negative
        // values, is clamped to the nearest limit.
        return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), roundHalfEven(d),
                             qint64(std::numeric_limits<qint32>::max())));
    }

private:
    QStringList m_lines;
};

qint64 mediaCountMaxi(const QString &text)
{
    // A 16-bit whole number; anything else (not a number, out of range) gives the upper bound.
    qint16 n = 0;
    ErrorInfo e;
    // Examples: "500" gives 1000, "3600" stays 3600, and "0" or a value too large for 16 bits
    // gives 32730.
    if (!cfgToInteger(text, n, e) || n <= 0)
        return countMaxiHigh;
    return qBound(countMaxiLow, qint64(n), countMaxiHigh);
}

void adoptSection(const QString &path, const CfgKind &kind, QStringView section)
{
    QStringList errors;
    std::shared_ptr<CfgObject> object = LitObjetCfg(path, section, kind.name, nullptr, errors);
    // A missing object, or a first error saying the object was not found, leaves the owner with
    // its current state.
    if (!object || (!errors.isEmpty() && errors.first() == CfgObjectNotFound))
        return;
    // A kind may have no adopt function; the object is then read and dropped.
    if (kind.adopt)
        kind.adopt(std::move(object));
}

} // namespace

QString NomFichierCmu()
{
    // The stored directory comes first, and the common config directory of appDirs is the
    // fallback.
    QString dir = config().text(cmu::Rep_FichierCmu);
    if (dir.isEmpty())
        dir = appDirs().commonCfgDir;
    if (dir.isEmpty()) {
        // Without a prompter, as in tests, the empty name is returned with no box.
        if (Prompter *p = services().prompter)
            p->message(QStringLiteral("Procédure : GetCfgCmu_NomFichier\nRépertoire du fichier encore non affecté"),
                       Box::OkOnly | Box::Exclamation, product::title(QStringLiteral("Erreur programme")));
        return QString();
    }
    // A slash is added only when it is missing, so "dir/" and "dir" give the same full name.
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + cmu::FileName;
}

bool readNotUsePathUserOS(const QString &path)
{
    return iniIsTrue(GetValeurDansSectionFI(path, u"FilesCfgUser", u"NotUsePathUserOS", QStringLiteral("FALSE")));
}

namespace {

void storePlainKeys(const QStringList &lines)
{
    // Each key falls back to its default when absent, so an empty line list stores every default.
    Configuration &c = config();

    c.set(cmu::NotUsePathUserOS, CmuSection(lines, u"FilesCfgUser").flag(u"NotUsePathUserOS", false));
    // The text is passed raw to mediaCountMaxi; the default "3600" lies inside the bounds and is
    // kept.
    c.set(cmu::NbMaxiChansons, mediaCountMaxi(CmuSection(lines, u"Memory").text(u"Media_View_CountMaxi", QStringLiteral("3600"))));

    const CmuSection font(lines, u"Frms\\Font\\General");
    c.set(cmu::FontGeneral_SetConfig, font.flag(u"SetConfig", true));
    c.set(cmu::FontGeneral_Name, font.text(u"Name", QStringLiteral("MS Sans Serif")));

    const CmuSection bars(lines, u"LV_MultiColorLine");
    c.set(cmu::MultiColor_Enabled, bars.flag(u"Enabled", false));
    c.set(cmu::MultiColor_Bar1_Color, bars.colour(u"Bar1_Color", 15920876));
    c.set(cmu::MultiColor_Bar1_CountLines, bars.whole(u"Bar1_CountLines", 1, 1, 10));
    c.set(cmu::MultiColor_Bar2_Color, bars.colour(u"Bar2_Color", 213 + 218 * 256 + 227 * 65536));
    c.set(cmu::MultiColor_Bar2_CountLines, bars.whole(u"Bar2_CountLines", 1, 1, 10));
    c.set(cmu::MultiColor_OfficeThinBorder, bars.flag(u"OfficeThinBorder", false));
    c.set(cmu::MultiColor_FlatHeader, bars.flag(u"FlatHeader", false));

    const CmuSection player(lines, u"Player");
    c.set(cmu::Play_HomeForward_Enabled, player.flag(u"Play_CurrentPositionAudioHomeForward_Enabled", true));
    c.set(cmu::Play_HomeForward_Step,
          std::max(0.0, basicVal(player.text(u"Play_CurrentPositionAudioHomeForward_Step", QStringLiteral("0.1")))));
    c.set(cmu::Play_Video_BackColor, player.colour(u"Play_Video_BackColor", 0));

    c.set(cmu::MediaPicture_ID3EnabledInMainForm, CmuSection(lines, u"MediaPicture").flag(u"ID3EnabledInMainForm", true));
}

} // namespace

void readCommonPlainKeys(const QString &path) { storePlainKeys(FichierINI_Tab(path)); }

void readCommonSettingsFile(const QString &path)
{
    // The short names are this file's own kind: they are read even when start-up registered no kind yet.
    if (!isCfgKindRegistered(CfgMediaPath_ShortNameV1_CLS::Kind))
        registerShortNameKind();
    // The ban is set before the short-name section is adopted, so it applies while that section is
    // read.
    CfgMediaPath_ShortNameV1_CLS::ShortNameBaned_Add(QStringLiteral("Tous"));
    int error = 0;
    const QStringList lines = FichierINI_Tab(path, &error);
    if (error != 0) { // the box has been shown once; every owner keeps its built-in state
        storePlainKeys(QStringList());
        return;
    }
    QSet<QString> done;
    // Each fixed section is marked done even when no kind is registered for it, so the header scan
    // below skips it.
    for (const char16_t *s : objectSections) {
        const QString section = QString::fromUtf16(s);
        done.insert(section.toLower());
        if (const CfgKind *kind = cfgKindForCommonSection(section)) {
            const CfgKind copy = *kind; // adopt() may register kinds of its own
            adoptSection(path, copy, section);
        }
    }
    // Kinds that joined later with a section of their own.
    for (const QString &line : lines) {
        if (!EstEnteteSection(line))
            continue;
        const QString section = NomEnteteSection(line);
        // Names are compared lower-cased, so "[id3v2]" in the file matches the fixed "ID3v2" and
        // is not adopted twice.
        if (done.contains(section.toLower()))
            continue;
        done.insert(section.toLower());
        if (const CfgKind *kind = cfgKindForCommonSection(section)) {
            const CfgKind copy = *kind;
            adoptSection(path, copy, section);
        }
    }
    // Plain keys are stored last, after every object section has been handed over.
    storePlainKeys(lines);
}

} // namespace au
