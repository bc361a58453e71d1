// Settings objects stored as INI sections in a small object format: the key "ObjectDefault" names the
// object's kind, every other line assigns a property or calls a method of the object by name. Used by
// the common settings file (Auralith.cmu) and the exported configuration ("[Config1]").
//
// Section example:
//   [MediaPath_ShortName]
//   ObjectDefault="CfgMediaPath_ShortNameV1"
//
//   {Items}
//      AddItem="/home/moi/Musique/|Musique"
//
// Members are reached through an explicit table per kind (CfgObject::members()), never by reflection.
//
// Registering a kind (for the owners of file types, tree options, lyrics replacements, ID3v2 settings,
// the profile settings object...):
//
//   void registerFileTypeKind()          // called once by start-up, and by the tests that need it
//   {
//       au::CfgKind k;
//       k.name = QStringLiteral("CfgTypeFileV1");
//       k.create = [] { return std::make_shared<CfgTypeFileV1_CLS>(); };
//       k.commonSection = QStringLiteral("CfgTypeFile");       // read by readCommonSettingsFile()
//       k.adopt = [](std::shared_ptr<au::CfgObject> o) { ...keep it as the program's object... };
//       au::registerCfgKind(std::move(k));
//   }
//
// Register from an explicit function, not from a static initialiser: an object file of a static library
// that nothing references is dropped by the linker, and its registration with it. A kind that always
// works on one program-wide object (the lyrics replacement list) returns that same object from create().
#pragma once
#include "base/err.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

namespace au {

// How a member is invoked (the old CallType answers).
enum : int { CfgCallMethod = 1, CfgCallProperty = 4 };

class CfgObject;

// One member of a kind's table. `apply` converts the text arguments and applies them; on failure it
// fills `error` (old error number and description) and returns false.
struct CfgMember {
    QString name;
    int callType = CfgCallProperty;
    int minArgs = 1;
    int maxArgs = 1;
    std::function<bool(CfgObject &self, const QStringList &args, ErrorInfo &error)> apply;
};

class CfgObject {
public:
    virtual ~CfgObject() = default;
    // The registry name of the kind, e.g. "CfgMediaPath_ShortNameV1".
    virtual QString kindName() const = 0;
    // 1 for a method called with the value, 4 for a property assigned (also for names not listed).
    // The default answers from members(); kinds with their own rule override it.
    virtual int CallType(QStringView member) const;
    // Invokes a member (name without case) the way `callType` says, with text arguments. Errors use the
    // old numbers: 438 no such member (or read-only), 449 argument missing for a method, 450 wrong number
    // of arguments or property assigned without a value, 13 value of the wrong type, 6 overflow.
    bool invoke(QStringView member, int callType, const QStringList &args, ErrorInfo *error);

protected:
    // The explicit member table of the kind (settable members only), in member order.
    virtual const std::vector<CfgMember> &members() const = 0;
};

// The Boolean words of the common settings file: true when the trimmed text is "vrai" or "true", in any case.
bool cfgIsTrue(QStringView text);

// Text conversions for members, with the old error numbers (13 wrong type, 6 overflow).
// Booleans: "TRUE"/"FALSE"/"vrai"/"faux" in any case, or a number (0 is false).
bool cfgToBool(const QString &text, bool &out, ErrorInfo &error);
bool cfgToInteger(const QString &text, qint16 &out, ErrorInfo &error); // rounded half to even
bool cfgToLong(const QString &text, qint32 &out, ErrorInfo &error);    // rounded half to even
bool cfgToDouble(const QString &text, double &out, ErrorInfo &error);  // "." decimal point

// Table helpers for the common member shapes of a kind T.
template <class T>
CfgMember cfgProperty(const QString &name, QString T::*field)
{
    return {name, CfgCallProperty, 1, 1, [field](CfgObject &o, const QStringList &a, ErrorInfo &) {
                static_cast<T &>(o).*field = a.at(0);
                return true;
            }};
}
template <class T>
CfgMember cfgProperty(const QString &name, bool T::*field)
{
    return {name, CfgCallProperty, 1, 1, [field](CfgObject &o, const QStringList &a, ErrorInfo &e) {
                return cfgToBool(a.at(0), static_cast<T &>(o).*field, e);
            }};
}
template <class T>
CfgMember cfgProperty(const QString &name, qint16 T::*field)
{
    return {name, CfgCallProperty, 1, 1, [field](CfgObject &o, const QStringList &a, ErrorInfo &e) {
                return cfgToInteger(a.at(0), static_cast<T &>(o).*field, e);
            }};
}
template <class T>
CfgMember cfgProperty(const QString &name, qint32 T::*field)
{
    return {name, CfgCallProperty, 1, 1, [field](CfgObject &o, const QStringList &a, ErrorInfo &e) {
                return cfgToLong(a.at(0), static_cast<T &>(o).*field, e);
            }};
}
template <class T>
CfgMember cfgProperty(const QString &name, double T::*field)
{
    return {name, CfgCallProperty, 1, 1, [field](CfgObject &o, const QStringList &a, ErrorInfo &e) {
                return cfgToDouble(a.at(0), static_cast<T &>(o).*field, e);
            }};
}
template <class T>
CfgMember cfgMethod(const QString &name, void (T::*method)(const QString &))
{
    return {name, CfgCallMethod, 1, 1, [method](CfgObject &o, const QStringList &a, ErrorInfo &) {
                (static_cast<T &>(o).*method)(a.at(0));
                return true;
            }};
}
template <class T>
CfgMember cfgMethod(const QString &name, void (T::*method)())
{
    return {name, CfgCallMethod, 0, 0, [method](CfgObject &o, const QStringList &, ErrorInfo &) {
                (static_cast<T &>(o).*method)();
                return true;
            }};
}

// ---- Registry of kinds (names compared without case) ----

struct CfgKind {
    QString name;                                    // "CfgTypeFileV1"
    std::function<std::shared_ptr<CfgObject>()> create;
    // Section of the common settings file read at start-up for this kind (empty: none), and what to do
    // with the object read there. adopt is not called when the section is absent or refused, so the
    // owner keeps its built-in state.
    QString commonSection;
    std::function<void(std::shared_ptr<CfgObject> object)> adopt;
};
// Registers (or replaces) a kind.
void registerCfgKind(CfgKind kind);
void unregisterCfgKind(QStringView name);
bool isCfgKindRegistered(QStringView name);
// A new object of that kind (or the program-wide one for a single-object kind); nullptr when not registered.
std::shared_ptr<CfgObject> createCfgObject(QStringView name);
// The registered kind read from `section` of the common settings file, or nullptr.
const CfgKind *cfgKindForCommonSection(QStringView section);

// ---- Reader ----

// The first error entry meaning "absent": callers keep their built-in state.
inline const QString CfgObjectNotFound = QStringLiteral("Object not found");

// Reads an object section. `expectedKind` is the registry name the caller works with: a section naming
// any other kind is refused before any line is applied (errors: "Object not found" and a line telling
// both names) and nullptr is returned. A missing section gives "Object not found" and `objectIn`; an
// unregistered kind gives "Object not found" and nullptr. Otherwise the lines are applied to the new object.
std::shared_ptr<CfgObject> LitObjetCfg(const QString &path, QStringView section, QStringView expectedKind,
                                       std::shared_ptr<CfgObject> objectIn, QStringList &errors);
// Applies section lines to an object; each failing line appends one entry to `errors` and the others go
// on. A "LineFieldCount" other than 0, 1, 2 shows the internal-error box once per key line.
void AppliqueLignesObjet(CfgObject &object, const QStringList &sectionLines, QStringList &errors);

// ---- Writer ----

// Builds the lines of an object section, then writes them as the section's whole content.
class CfgSectionWriter {
public:
    enum ValueKind { Quoted = 1, Plain = 2, Boolean = 3 };
    // Appends key "=" value; Quoted puts the value between double quotes, Boolean writes "TRUE" when the
    // text is a true word (cfgIsTrue) and "FALSE" otherwise; `indent` puts three blanks before the key.
    void EcritCle(const QString &key, const QString &value, int kind, bool indent);
    void EcritCle(const QString &key, bool value, bool indent);
    // A blank line, then "{" name "}".
    void EcritGroupe(const QString &name);
    // Writes the pending lines as the section's content and empties the list; false when nothing was written.
    bool EcritSectionObjet(const QString &section, const QString &path);
    const QStringList &pendingLines() const { return m_lines; }

private:
    QStringList m_lines;
};

} // namespace au
