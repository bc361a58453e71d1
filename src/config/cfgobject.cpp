/*
 * Configuration objects driven by text. Kinds are registered by name with a factory, and each
 * object exposes named members with a call type and argument counts. LitObjetCfg reads an INI
 * section, takes the kind from its ObjectDefault line, creates that object and hands the section
 * to AppliqueLignesObjet. That function turns each line into a member call through CallType and
 * invoke, and collects every failure as text. CfgSectionWriter builds a section's lines and
 * replaces the whole section on disk.
 */
#include "config/cfgobject.h"

#include "base/product.h"
#include "base/text.h"
#include "config/inifile.h"
#include "config/settings.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace au {

namespace {

ErrorInfo noSuchMember() { return {438, QStringLiteral("Propriété ou méthode non gérée par cet objet")}; }
ErrorInfo argumentMissing() { return {449, QStringLiteral("Argument non facultatif")}; }
ErrorInfo wrongArguments()
{
    return {450, QStringLiteral("Nombre d'arguments incorrect ou affectation de propriété incorrecte")};
}
ErrorInfo typeMismatch() { return {13, QStringLiteral("Type incompatible")}; }
ErrorInfo overflow() { return {6, QStringLiteral("Dépassement de capacité")}; }

QString unquoted(const QString &s)
{
    // Only one pair of surrounding quotes is removed. A lone quote character stays, and inner
    // quotes are kept.
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        return s.mid(1, s.size() - 2);
    return s;
}

// A whole text read as a number, as the old conversions do: "12abc" and "" are not numbers (unlike the
// lenient leading-number reading of basicVal). "&H1F" is hexadecimal.
bool strictNumber(const QString &text, double &out)
{
    const QString t = trimBlanks(text);
    if (t.isEmpty())
        return false;
    // At least one digit must follow "&H". For example, "&H1F" gives 31 and "&HFFFFFFFF" gives -1,
    // while a value above 0xFFFFFFFF is refused.
    if (t.size() > 2 && t[0] == u'&' && (t[1] == u'H' || t[1] == u'h')) {
        bool ok = false;
        const qulonglong v = QStringView(t).mid(2).toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            return false;
        // Eight hex digits are a signed 32-bit value, as colours with the top bit set are written.
        out = v > 0x7FFFFFFFull ? double(qint64(v) - 0x100000000ll) : double(v);
        return true;
    }
    bool ok = false;
    // The C locale makes "." the decimal point whatever the user's locale. Infinities and NaN are
    // refused.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

struct Registry {
    std::vector<CfgKind> kinds;
    // A linear search that ignores case; registerCfgKind keeps the names unique, so the first
    // match is the only one.
    CfgKind *find(QStringView name)
    {
        for (CfgKind &k : kinds)
            if (sameNoCase(k.name, name))
                return &k;
        return nullptr;
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}

void showInternalError(int fieldCount)
{
    if (Prompter *p = services().prompter)
        p->message(QStringLiteral("Erreur interne/ Procédure 'Object_Cfg'\nFieldCount = ") + QString::number(fieldCount),
                   Box::OkOnly | Box::Critical, product::title(QStringLiteral("ERREUR PROGRAMME")));
}

} // namespace

// Only these two words count as true, trimmed and in any case, so "1" or "oui" reads as false.
bool cfgIsTrue(QStringView text)
{
    const QString t = trimBlanks(text);
    return sameNoCase(t, u"vrai") || sameNoCase(t, u"true");
}

// The word parser is tried before numbers. Any number then gives true when it is non-zero, "&H1"
// and "2.5" included. Anything else fails with a type mismatch and leaves out untouched.
bool cfgToBool(const QString &text, bool &out, ErrorInfo &error)
{
    bool ok = false;
    const bool v = parseBooleanText(trimBlanks(text), &ok);
    if (ok) {
        out = v;
        return true;
    }
    double n = 0;
    if (strictNumber(text, n)) { // "&H1" and other number forms the word test does not know
        out = n != 0;
        return true;
    }
    error = typeMismatch();
    return false;
}

namespace {
template <class Int>
bool toWhole(const QString &text, Int &out, ErrorInfo &error)
{
    double v = 0;
    if (!strictNumber(text, v)) {
        error = typeMismatch();
        return false;
    }
    // The range is checked on the double before rounding, so a huge value never reaches the qint64
    // conversion. For qint16, 32767.4 rounds to 32767 while 32767.5 is an overflow. -32768.5
    // passes and rounds half to even to -32768.
    if (v < double(std::numeric_limits<Int>::min()) - 0.5 || v >= double(std::numeric_limits<Int>::max()) + 0.5) {
        error = overflow();
        return false;
    }
    const qint64 r = roundHalfEven(v);
    if (r < std::numeric_limits<Int>::min() || r > std::numeric_limits<Int>::max()) {
        error = overflow();
        return false;
    }
    out = Int(r);
    return true;
}
} // namespace

bool cfgToInteger(const QString &text, qint16 &out, ErrorInfo &error) { return toWhole(text, out, error); }
bool cfgToLong(const QString &text, qint32 &out, ErrorInfo &error) { return toWhole(text, out, error); }

bool cfgToDouble(const QString &text, double &out, ErrorInfo &error)
{
    if (!strictNumber(text, out)) {
        error = typeMismatch();
        return false;
    }
    return true;
}

int CfgObject::CallType(QStringView member) const
{
    const QString name = trimBlanks(member);
    for (const CfgMember &m : members())
        if (sameNoCase(m.name, name))
            return m.callType;
    // An unknown name answers as a property, and invoke then reports it as a missing member.
    return CfgCallProperty;
}

bool CfgObject::invoke(QStringView member, int callType, const QStringList &args, ErrorInfo *error)
{
    const QString name = trimBlanks(member);
    const CfgMember *found = nullptr;
    for (const CfgMember &m : members()) {
        if (sameNoCase(m.name, name)) {
            found = &m;
            break;
        }
    }
    ErrorInfo e;
    // Errors come in a fixed order. First an unknown name or wrong call type, then too few
    // arguments, then too many. Too few arguments is a missing argument for a method and a wrong
    // count for a property. A member that fails without setting a number reads as a type mismatch.
    if (!found || found->callType != callType)
        e = noSuchMember();
    else if (args.size() < found->minArgs)
        e = callType == CfgCallMethod ? argumentMissing() : wrongArguments();
    else if (args.size() > found->maxArgs)
        e = wrongArguments();
    else if (found->apply(*this, args, e))
        return true;
    if (e.number == 0)
        e = typeMismatch();
    if (error)
        *error = e;
    return false;
}

// ---- Registry ----

void registerCfgKind(CfgKind kind)
{
    // A kind registered again under the same name, in any case, replaces the old one in place.
    if (CfgKind *k = registry().find(kind.name))
        *k = std::move(kind);
    else
        registry().kinds.push_back(std::move(kind));
}

void unregisterCfgKind(QStringView name)
{
    auto &kinds = registry().kinds;
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        if (sameNoCase(it->name, name)) {
            kinds.erase(it);
            return;
        }
    }
}

bool isCfgKindRegistered(QStringView name) { return registry().find(name) != nullptr; }

std::shared_ptr<CfgObject> createCfgObject(QStringView name)
{
    const CfgKind *k = registry().find(name);
    if (!k || !k->create)
        return nullptr;
    return k->create();
}

const CfgKind *cfgKindForCommonSection(QStringView section)
{
    // The first kind whose common section matches wins; kinds without one are never found here.
    for (const CfgKind &k : registry().kinds)
        if (!k.commonSection.isEmpty() && sameNoCase(k.commonSection, section))
            return &k;
    return nullptr;
}

// ---- Reader ----

std::shared_ptr<CfgObject> LitObjetCfg(const QString &path, QStringView section, QStringView expectedKind,
                                       std::shared_ptr<CfgObject> objectIn, QStringList &errors)
{
    QStringList lines;
    // Only a missing or empty section returns the object that was passed in. Every later failure
    // returns null, each with CfgObjectNotFound in errors.
    if (GetSectionFI(path, section, lines) <= 0) {
        errors.append(CfgObjectNotFound);
        return objectIn;
    }
    const QString kind = unquoted(GetValeurDansSectionTab(u"ObjectDefault", lines, QString()));
    if (!isCfgKindRegistered(kind)) {
        errors.append(CfgObjectNotFound);
        return nullptr;
    }
    // Refused before any line is applied: a single-object kind would otherwise change the live object
    // for a caller that then reports that nothing was read.
    if (!sameNoCase(kind, expectedKind)) {
        errors.append(CfgObjectNotFound);
        errors.append(QStringLiteral("Objet \"") + kind + QStringLiteral("\" refusé : objet attendu \"")
                      + expectedKind.toString() + u'"');
        return nullptr;
    }
    // A fresh object from the factory receives the lines; objectIn plays no part past the
    // missing-section case.
    std::shared_ptr<CfgObject> object = createCfgObject(kind);
    if (!object) {
        errors.append(CfgObjectNotFound);
        return nullptr;
    }
    AppliqueLignesObjet(*object, lines, errors);
    return object;
}

void AppliqueLignesObjet(CfgObject &object, const QStringList &sectionLines, QStringList &errors)
{
    int fieldCount = 0;
    // LineFieldCount is looked up first, wherever it stands in the section, because it decides how
    // every line becomes arguments. When it is absent or not a number, it is 0.
    for (const QString &l : sectionLines) {
        const IniKeyValue kv = SepareCleValeur(l);
        if (sameNoCase(kv.key, u"LineFieldCount")) {
            qint16 n = 0;
            ErrorInfo ignored;
            fieldCount = cfgToInteger(unquoted(kv.value), n, ignored) ? n : 0;
            break;
        }
    }

    for (const QString &raw : sectionLines) {
        const QString line = trimBlanks(raw);
        // Lines starting with an apostrophe are comments, and those starting with "{" are group
        // headers as EcritGroupe writes them; both are skipped.
        if (line.isEmpty() || line.startsWith(u'\'') || line.startsWith(u'{'))
            continue;
        const IniKeyValue kv = SepareCleValeur(line);
        QString key = trimBlanks(kv.key);
        QString value = kv.value;
        // A line from which no key and no value can be taken is used whole as the key, and is then
        // called with no argument.
        if (key.isEmpty() && value.isEmpty())
            key = line;
        if (key.isEmpty() || sameNoCase(key, u"LineFieldCount") || sameNoCase(key, u"ObjectDefault"))
            continue;
        value = unquoted(value);

        QStringList args;
        // With 0 or 1 fields the value is the single argument, or there is none when it is empty.
        // With 2 fields it comes with an empty second argument. Any other count shows an internal
        // error for each line and applies nothing.
        switch (fieldCount) {
        case 0:
        case 1:
            if (!value.isEmpty())
                args.append(value);
            break;
        case 2:
            args = QStringList{value, QString()};
            break;
        default:
            showInternalError(fieldCount);
            continue;
        }
        ErrorInfo e;
        const int callType = object.CallType(key);
        if (!object.invoke(key, callType, args, &e)) {
            // The call type shown is the one used, so that a failing method reads as a method.
            errors.append(QStringLiteral("Line ") + line + QStringLiteral("\n   Field=") + key
                          + QStringLiteral("\n   Value=") + value + QStringLiteral("\n   CallType=")
                          + QString::number(callType) + QStringLiteral("\n   Error=") + QString::number(e.number)
                          + QStringLiteral(" : ") + e.description);
        }
    }
}

// ---- Writer ----

void CfgSectionWriter::EcritCle(const QString &key, const QString &value, int kind, bool indent)
{
    QString v;
    switch (kind) {
    // Boolean writes TRUE only for what cfgIsTrue accepts, so a value of "1" is written as FALSE.
    case Quoted: v = u'"' + value + u'"'; break;
    case Boolean: v = cfgIsTrue(value) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
    default: v = value; break;
    }
    // Indented keys get three spaces, which the reader trims away.
    m_lines.append((indent ? QStringLiteral("   ") : QString()) + key + u'=' + v);
}

void CfgSectionWriter::EcritCle(const QString &key, bool value, bool indent)
{
    EcritCle(key, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), Plain, indent);
}

void CfgSectionWriter::EcritGroupe(const QString &name)
{
    // The blank line and the "{name}" line are both skipped when the section is read back.
    m_lines.append(QString());
    m_lines.append(u'{' + name + u'}');
}

bool CfgSectionWriter::EcritSectionObjet(const QString &section, const QString &path)
{
    // The pending lines are the object's complete content; a merge would fold repeated method lines
    // (several AddItem=...) into the last one whenever the section already exists.
    const QStringList lines = std::exchange(m_lines, {});
    // exchange has already emptied the pending lines, so the writer starts afresh for its next
    // section whatever the write returns.
    return AddModifSection_FichierTXT(path, section, lines, IniWriteMode::Replace);
}

} // namespace au
