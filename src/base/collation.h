// The French order of names that every list a user reads follows (the selector's values, the list's
// column sorts, file and directory listings): a letter with or without its accent is the same letter
// ("É" with "E"), a ligature is spelled out ("Œ" as "OE", "Æ" as "AE", "ß" as "SS"), accents weigh only
// between names otherwise equal, and case only after that (lower case first: "zaz", "Zaz"). Signs and
// digits come before letters. The order does not depend on the locale the process runs under, and two
// different names never compare equal (the last resort is the order of the characters' codes).
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace au {

// < 0, 0 or > 0 as a comes before, is b, or comes after b. For one pair; a sort uses FrenchKeys.
int frenchCompare(QStringView a, QStringView b);
inline bool frenchLess(QStringView a, QStringView b) { return frenchCompare(a, b) < 0; }

// The keys of a list of names, each computed once, so that a sort compares bytes instead of collating
// both names again at every step. compare(i, j) is frenchCompare(names[i], names[j]).
class FrenchKeys {
public:
    explicit FrenchKeys(const QStringList &names);
    ~FrenchKeys();
    FrenchKeys(const FrenchKeys &) = delete;
    FrenchKeys &operator=(const FrenchKeys &) = delete;

    int compare(qsizetype i, qsizetype j) const;
    bool less(qsizetype i, qsizetype j) const { return compare(i, j) < 0; }

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The positions of the names in French order (a stable order: a name never equal to another, this only
// matters for repeated names).
QList<qsizetype> frenchOrder(const QStringList &names);
// Puts the names in French order.
void sortFrench(QStringList &names);

// The letter under which a name is grouped: its first letter without accent, in upper case, a ligature
// giving its first letter ("Édith" "E", "œuvre" "O", "ßa" "S", "Øyvind" "O"). A name that starts with
// something else than a letter (a digit, a sign) gives its first character as it is, upper-cased; an
// empty name gives "".
QString frenchLetter(QStringView name);

} // namespace au
