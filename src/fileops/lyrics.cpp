#include "fileops/lyrics.h"

#include "base/text.h"

#include <algorithm>

namespace au {

namespace {

// Search text and replacement, split at the first separator.
struct Entry {
    QString search;
    QString replacement;
};

Entry splitEntry(const QString &entry, const QString &separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : entry.indexOf(separator);
    if (at <= 0)
        return {entry, QString()};
    return {entry.left(at), entry.mid(at + separator.size())};
}

} // namespace

int CfgReplaceTxtV1_CLS::CallType(QStringView member) const
{
    const QString n = trimBlanks(member);
    for (QStringView m : {u"AddItem", u"RemoveItem", u"ClearItems", u"DefaultItems"})
        if (sameNoCase(n, m))
            return CfgCallMethod;
    return CfgCallProperty;
}

QString CfgReplaceTxtV1_CLS::Item(int index) const
{
    return index >= 1 && index <= m_items.size() ? m_items.at(index - 1) : QString();
}

void CfgReplaceTxtV1_CLS::AddItem(const QString &entry)
{
    if (!m_items.contains(entry))
        m_items << entry;
}

void CfgReplaceTxtV1_CLS::RemoveItem(const QString &entry) { m_items.removeAll(entry); }

void CfgReplaceTxtV1_CLS::setDelimited(const QString &separator) { m_delimited = trimBlanks(separator); }

void CfgReplaceTxtV1_CLS::DefaultItems()
{
    static const char16_t *const pairs[][2] = {
        {u"\"", u"'"}, {u", ", u","}, {u",", u" "},
        {u"à", u"a"}, {u"â", u"a"}, {u"ä", u"a"}, {u"À", u"A"}, {u"Â", u"A"}, {u"Ä", u"A"},
        {u"ç", u"c"}, {u"Ç", u"C"},
        {u"é", u"e"}, {u"è", u"e"}, {u"ê", u"e"}, {u"ë", u"e"},
        {u"É", u"E"}, {u"È", u"E"}, {u"Ê", u"E"}, {u"Ë", u"E"},
        {u"ô", u"o"}, {u"ö", u"o"}, {u"Ô", u"O"}, {u"Ö", u"O"},
        {u"ù", u"u"}, {u"û", u"u"}, {u"Ù", u"U"}, {u"Û", u"U"},
        {u"_-_", u" - "}, {u"œ", u"oe"},
    };
    ClearItems();
    for (const auto &p : pairs)
        AddItem(QString::fromUtf16(p[0]) + m_delimited + QString::fromUtf16(p[1]));
}

const std::vector<CfgMember> &CfgReplaceTxtV1_CLS::members() const
{
    using T = CfgReplaceTxtV1_CLS;
    static const std::vector<CfgMember> table = [] {
        std::vector<CfgMember> t;
        t.push_back(cfgMethod<T>(QStringLiteral("AddItem"), &T::AddItem));
        t.push_back(cfgMethod<T>(QStringLiteral("RemoveItem"), &T::RemoveItem));
        t.push_back(cfgMethod<T>(QStringLiteral("ClearItems"), &T::ClearItems));
        t.push_back(cfgMethod<T>(QStringLiteral("DefaultItems"), &T::DefaultItems));
        t.push_back({QStringLiteral("Delimited"), CfgCallProperty, 1, 1,
                     [](CfgObject &o, const QStringList &a, ErrorInfo &) {
                         static_cast<T &>(o).setDelimited(a.at(0));
                         return true;
                     }});
        return t;
    }();
    return table;
}

CfgReplaceTxtV1_CLS &lyricsReplacements()
{
    static CfgReplaceTxtV1_CLS list;
    return list;
}

QString replaceText(const QString &text, const QStringList &entries, const QString &separator, bool capitalise)
{
    QString out;
    if (text.isEmpty() || entries.isEmpty()) {
        out = text;
    } else {
        std::vector<Entry> split;
        split.reserve(size_t(entries.size()));
        for (const QString &e : entries) {
            Entry s = splitEntry(e, separator);
            if (!s.search.isEmpty())
                split.push_back(std::move(s));
        }
        // The text changes as it goes, but a replacement is never searched again at a later position:
        // after the entries were tried at j, j moves past what they put there, so every character of the
        // original is looked at once and an entry such as "a|ba" ends. At one position the entries still
        // act in list order on the text the earlier ones left (", " then "," gives one blank).
        out = text;
        qsizetype j = 0;
        while (j < out.size()) {
            qsizetype produced = 0; // characters at j that are replacements
            bool matched = false;
            for (const Entry &e : split) {
                if (!QStringView(out).mid(j).startsWith(e.search))
                    continue;
                out.replace(j, e.search.size(), e.replacement);
                produced = e.replacement.size() + std::max<qsizetype>(0, produced - e.search.size());
                matched = true;
            }
            j += matched ? produced : 1;
        }
        out.squeeze();
    }
    if (capitalise) {
        out = out.toLower();
        if (!out.isEmpty() && out.at(0) >= u'a' && out.at(0) <= u'z')
            out[0] = out.at(0).toUpper();
    }
    return out;
}

LyricsDisplay lyricsDisplay(const QString &lyrics, const QString &language)
{
    const CfgReplaceTxtV1_CLS &list = lyricsReplacements();
    const QString shown = replaceText(lyrics, list.items(), list.Delimited(), false);
    if (trimBlanks(shown).isEmpty())
        return {};
    return {shown + QStringLiteral("<FIN>"), language};
}

void registerLyricsReplacementKind()
{
    CfgKind k;
    k.name = CfgReplaceTxtV1_CLS::Kind;
    // The lines of the section apply to the program's own list, never to a copy.
    k.create = [] { return std::shared_ptr<CfgObject>(&lyricsReplacements(), [](CfgObject *) {}); };
    k.commonSection = QStringLiteral("Tag_Parole_ReplaceText");
    k.adopt = [](std::shared_ptr<CfgObject>) {};
    registerCfgKind(std::move(k));
}

} // namespace au
