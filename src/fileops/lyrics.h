// The replacement list applied to lyrics when they are shown: one program-wide list of entries
// "search|replacement", filled from the section "Tag_Parole_ReplaceText" of the common settings file
// (kind "CfgTag_Parole_ReplaceTextV1"). The stored tag is never changed; only the text shown is.
#pragma once
#include "config/cfgobject.h"

#include <QString>
#include <QStringList>

namespace au {

class CfgReplaceTxtV1_CLS : public CfgObject {
public:
    static inline const QString Kind = QStringLiteral("CfgTag_Parole_ReplaceTextV1");
    QString kindName() const override { return Kind; }
    // "AddItem", "RemoveItem", "ClearItems" and "DefaultItems" (without case) are methods, every other
    // name a property.
    int CallType(QStringView member) const override;

    int Count() const { return int(m_items.size()); }
    // Index from 1; out of range gives an empty text.
    QString Item(int index) const;
    const QStringList &items() const { return m_items; }
    // Ignored when an equal entry (case counts) is there already.
    void AddItem(const QString &entry);
    // Removes every equal entry.
    void RemoveItem(const QString &entry);
    void ClearItems() { m_items.clear(); }
    // The 29 built-in entries, after clearing the list.
    void DefaultItems();
    // The separator inside an entry, "|" at creation; a value set is trimmed.
    QString Delimited() const { return m_delimited; }
    void setDelimited(const QString &separator);

protected:
    const std::vector<CfgMember> &members() const override;

private:
    QStringList m_items;
    QString m_delimited = QStringLiteral("|");
};

// The program's one list.
CfgReplaceTxtV1_CLS &lyricsReplacements();

// One pass from left to right: at each position the entries are tried in list order, each on the text
// the earlier ones left there, then the pass goes on after what they put in; a replacement is never
// searched again further on, so an entry such as "a|ba" ends. An entry without separator, or starting
// with it, has its whole text as search text and an empty replacement. With `capitalise`, the result is
// lower-cased and a first letter a..z upper-cased.
QString replaceText(const QString &text, const QStringList &entries, const QString &separator, bool capitalise = false);

struct LyricsDisplay {
    QString text;    // the lyrics after the list, followed by "<FIN>"; empty when blank
    QString toolTip; // the lyrics' language, empty with an empty text
};
// What the ID3v2 page shows for lyrics: the program's list with its own separator, without capitalise.
LyricsDisplay lyricsDisplay(const QString &lyrics, const QString &language);

// Registers the kind for the section "Tag_Parole_ReplaceText": its lines apply to the program's list.
void registerLyricsReplacementKind();

} // namespace au
