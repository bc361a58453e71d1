/*
 * Builds and keeps up to date the hierarchical selector as a Qt item model: a root, fixed part
 * nodes beneath it, and under the parts the playlists, media directories, file types, artists,
 * albums, genres, years and CD drives found from the configuration and a collection scan. build
 * grows the whole tree in a detached holder item and swaps it into the model at the end. m_keys
 * maps each keyed node's kind|value key to its item; lookups and duplicate checks go through it,
 * and each removal forgets the removed keys before the rows go. filesOf, setGrouping, dropArtist
 * and removeMediaDirectory work on a built tree and use the m_scan and m_options that build sets,
 * and artist and album values go to and come from a saved-branches file.
 */
#include "selector/selectormodel.h"

#include "base/collation.h"
#include "base/paths.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/report.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "base/product.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "selector/savedbranches.h"

#include <QFileInfo>
#include <algorithm>

namespace au {

namespace seltext {
// Node kinds and part lookups compare texts with these functions, so the trailing space or
// no-break space is part of every match.
QString root() { return QStringLiteral("Global "); }
QString playlists() { return QStringLiteral("PlayList "); }
QString directories() { return QStringLiteral("Répertoire\u00A0"); }
QString allDirectories() { return QStringLiteral("Tous\u00A0"); }
QString mediaTypes() { return QStringLiteral("Type média\u00A0"); }
QString audio() { return QStringLiteral("Audio\u00A0"); }
QString video() { return QStringLiteral("Vidéo\u00A0"); }
QString other() { return QStringLiteral("Autres\u00A0"); }
QString allAudio() { return QStringLiteral("Tous les Audios\u00A0"); }
QString allVideo() { return QStringLiteral("Toutes les Vidéos\u00A0"); }
QString allOther() { return QStringLiteral("Tous les Autres\u00A0"); }
QString artists() { return QStringLiteral("Artiste\u00A0"); }
QString albums() { return QStringLiteral("Album\u00A0"); }
QString genres() { return QStringLiteral("Genres "); }
QString years() { return QStringLiteral("Années "); }
QString cdDrives() { return QStringLiteral("CD Rom "); }
} // namespace seltext

namespace {

QString kind(const char16_t *word) { return QString::fromUtf16(word); }
// Keys read kind|value; keyValue splits at the first bar, so a value may itself contain bars.
QString keyFor(const char16_t *word, const QString &value) { return kind(word) + u'|' + value; }

enum class Group { Audio, Video, Other };

} // namespace

// False when either side is empty; otherwise true on equality or when globKey occurs anywhere in
// key, so a kind followed by its bar matches every key of that kind.
bool TVKeyEgal(const QString &key, const QString &globKey)
{
    if (key.isEmpty() || globKey.isEmpty())
        return false;
    return key == globKey || key.contains(globKey);
}

// A key without a bar, or ending right at its bar, gives an empty value.
QString keyValue(const QString &key)
{
    const qsizetype bar = key.indexOf(u'|');
    return bar < 0 ? QString() : key.mid(bar + 1);
}

// Each setting is read without a fallback; playlistRight, cdMenu and cdDrives are not set here.
SelectorOptions SelectorOptions::current()
{
    SelectorOptions o;
    const Configuration &c = config();
    o.mode = int(c.number(u"Media_View_File"));
    o.viewPath = c.number(u"Media_View_Path") == 1;
    o.mediaDirs = mediaDirectories();
    o.filter = c.text(u"Media_File_Filter");
    o.playlistDir = c.text(u"Playlist_Path");
    o.groupArtists = c.flag(u"TV_FM_FirstTrie_Artist");
    o.groupAlbums = c.flag(u"TV_FM_FirstTrie_Album");
    o.artistSave = c.flag(u"TV_FM_Artist_Save");
    o.albumSave = c.flag(u"TV_FM_Album_Save");
    o.nodeColor = quint32(c.number(u"TV_Node_ColorF"));
    o.fileColor = quint32(c.number(u"TV_File_ColorF"));
    o.notAllowedColor = quint32(c.number(u"TV_FileNotAutorise_ColorF"));
    o.notSavedColor = quint32(c.number(u"TV_FileNotSave_ColorF"));
    o.playlistsMayChange = c.flag(u"SafePlaylist");
    o.savedBranches = SavedBranches::defaultPath();
    o.list = ListSettings::current();
    return o;
}

SelectorModel::SelectorModel(QObject *parent) : QStandardItemModel(parent) {}
SelectorModel::~SelectorModel() = default;

// A non-empty key is registered in m_keys, replacing any item already under that key, which is why
// the fill steps check m_keys first. selectedIcon 0 falls back to icon. A negative color stores no
// colour role; a colour the list cannot show sets no foreground. The parent takes the new item.
QStandardItem *SelectorModel::addNode(QStandardItem *parent, const QString &text, const QString &key, int icon,
                                      int selectedIcon, qint64 color)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    if (!key.isEmpty()) {
        item->setData(key, KeyRole);
        m_keys.insert(key, item);
    }
    item->setData(icon, IconRole);
    item->setData(selectedIcon ? selectedIcon : icon, SelectedIconRole);
    if (color >= 0) {
        item->setData(color, ColorRole);
        const QColor shown = listColour(quint32(color));
        if (shown.isValid())
            item->setData(shown, Qt::ForegroundRole);
    }
    parent->appendRow(item);
    return item;
}

// Null while the model has no rows.
QStandardItem *SelectorModel::root() const { return item(0); }

// Exact caption match among the root's children; null with no root or no match.
QStandardItem *SelectorModel::part(const QString &text) const
{
    QStandardItem *r = root();
    if (!r)
        return nullptr;
    for (int i = 0; i < r->rowCount(); ++i)
        if (r->child(i)->text() == text)
            return r->child(i);
    return nullptr;
}

QString SelectorModel::keyOf(const QStandardItem *item) { return item ? item->data(KeyRole).toString() : QString(); }

QModelIndex SelectorModel::findKey(const QString &key) const
{
    QStandardItem *i = m_keys.value(key);
    return i ? i->index() : QModelIndex();
}

// A non-empty key wins over the texts; with no key and no parentText the root is returned.
// Otherwise the first node in tree order whose text and parent's text both match; children are
// pushed in reverse so takeLast visits them first to last. The root itself is never compared.
QModelIndex SelectorModel::findNode(const QString &text, const QString &parentText, const QString &key) const
{
    if (!key.isEmpty())
        return findKey(key);
    QStandardItem *r = root();
    if (!r)
        return {};
    if (parentText.isEmpty())
        return r->index();
    // Depth first, in tree order, from the root's first child on.
    QList<QStandardItem *> stack;
    for (int i = r->rowCount() - 1; i >= 0; --i)
        stack << r->child(i);
    while (!stack.isEmpty()) {
        QStandardItem *n = stack.takeLast();
        if (n->text() == text && n->parent() && n->parent()->text() == parentText)
            return n->index();
        for (int i = n->rowCount() - 1; i >= 0; --i)
            stack << n->child(i);
    }
    return {};
}

void SelectorModel::status(const QString &partText)
{
    if (selectorHooks().status)
        selectorHooks().status(CollectionScan::statusText(m_options.mode) + QStringLiteral("\nObjet ") + partText);
}

// A blank or unreadable playlist directory leaves the part empty; only *.m3u files are listed.
void SelectorModel::fillPlaylists(QStandardItem *p)
{
    if (trimBlanks(m_options.playlistDir).isEmpty())
        return;
    DirectoryEntries e;
    if (!readDirectory(m_options.playlistDir, {QStringLiteral("*.m3u")}, e))
        return;
    for (const QString &f : e.files)
        addPlaylist(p, f);
}

// The right comes from the playlistRight callback when set, otherwise from SafePlaylist alone,
// giving MayChange or NotAllowed but never Protected. Playlists get no key: playlistNode finds
// them through PathRole.
QStandardItem *SelectorModel::addPlaylist(QStandardItem *p, const QString &path)
{
    using Right = SelectorOptions::PlaylistRight;
    const Right right = m_options.playlistRight ? m_options.playlistRight(path)
                        : m_options.playlistsMayChange ? Right::MayChange : Right::NotAllowed;
    const quint32 color = right == Right::NotAllowed ? m_options.notAllowedColor
                          : right == Right::Protected ? m_options.notSavedColor : m_options.fileColor;
    QStandardItem *node = addNode(p, baseNameOf(path), QString(), 4, 5, color);
    node->setData(path, PathRole);
    return node;
}

// Returns the node with that path, or adds one. Example: children A and C, new B: B is appended at
// row 2, the scan stops at row 1 because C compares greater than B, and B moves to row 1.
QModelIndex SelectorModel::playlistNode(const QString &path)
{
    QStandardItem *p = part(seltext::playlists());
    if (!p)
        return {};
    for (int row = 0; row < p->rowCount(); ++row)
        if (p->child(row)->data(PathRole).toString() == path)
            return p->child(row)->index();
    // A new playlist takes its place in name order, as a build would list it.
    addPlaylist(p, path);
    const QString name = baseNameOf(path);
    int at = 0;
    // The bound leaves the appended row itself out of the comparison.
    while (at < p->rowCount() - 1 && frenchCompare(p->child(at)->text(), name) <= 0)
        ++at;
    const QList<QStandardItem *> row = p->takeRow(p->rowCount() - 1);
    p->insertRow(at, row);
    return row.first()->index();
}

void SelectorModel::fillDirectories(QStandardItem *p)
{
    QList<ScannedDirectory> dirs = m_scan->directories();
    // Sorted by path in French order; equal paths keep the scan's order. A configured label
    // replaces the path as caption, a missing directory is drawn red, and sub-directories appear
    // only with viewPath.
    std::stable_sort(dirs.begin(), dirs.end(),
                     [](const ScannedDirectory &a, const ScannedDirectory &b) { return frenchLess(a.path, b.path); });
    for (const ScannedDirectory &d : dirs) {
        const QString label = mediaDirectoryLabel(d.path);
        QStandardItem *node = addNode(p, label.isEmpty() ? d.path : label, keyFor(selkey::MediaPath, d.path), 2, 3,
                                      d.exists ? -1 : qint64(kRed));
        if (m_options.viewPath)
            for (const QString &sub : d.albumDirs)
                addNode(node, fileNameOf(sub.chopped(1)), keyFor(selkey::MediaPath, sub), 7);
    }
    // The all node stays last; directoriesMatch checks it in that place.
    addNode(p, seltext::allDirectories(), QString(), 2, 3, m_options.nodeColor);
}

void SelectorModel::fillTypes(QStandardItem *p)
{
    // Blank and repeated patterns are dropped and the rest sorted; a pattern stays only if it
    // falls in one of the three categories and the scan found files for it.
    QStringList patterns;
    for (const QString &x : selectionPatterns(m_options.filter))
        if (!trimBlanks(x).isEmpty() && !patterns.contains(x))
            patterns << x;
    std::sort(patterns.begin(), patterns.end());
    QStringList audio, video, other;
    for (const QString &x : patterns) {
        const int category = TypeFichier(x, patterns);
        if (category != CatAudio && category != CatVideo && category != CatAutre)
            continue;
        if (!m_scan->patternHasFiles(x))
            continue;
        (category == CatAudio ? audio : category == CatVideo ? video : other) << patternExtension(x);
    }
    // A group without extensions gets no node; its all node is added only with two extensions or
    // more. An extension key already present is skipped, so two patterns with the same extension
    // give one node.
    const auto group = [&](const QStringList &exts, const QString &text, int icon, const char16_t *extKind,
                           const char16_t *allKind, const QString &allText) {
        if (exts.isEmpty())
            return;
        QStandardItem *g = addNode(p, text, QString(), icon, 0, m_options.nodeColor);
        for (const QString &e : exts)
            if (!m_keys.contains(keyFor(extKind, e)))
                addNode(g, e, keyFor(extKind, e), icon);
        if (exts.size() > 1)
            addNode(g, allText, keyFor(allKind, allText), icon, 0, m_options.nodeColor);
    };
    group(audio, seltext::audio(), 11, selkey::AudioExt, selkey::AudioAll, seltext::allAudio());
    group(video, seltext::video(), 12, selkey::VideoExt, selkey::VideoAll, seltext::allVideo());
    group(other, seltext::other(), 10, selkey::OtherExt, selkey::OtherAll, seltext::allOther());
}

// Each valueKind|value key is added once; a value already in m_keys is skipped. When grouped,
// consecutive values with the same first letter share a letter node taken from m_keys or created.
// Example: Abba, Adele, Beck give letter A with two children and letter B with one. All nodes take
// the part's icon.
void SelectorModel::fillValues(QStandardItem *p, const QStringList &sortedValues, bool grouped,
                               const QString &letterKind, const QString &valueKind, const ValueSet *counts)
{
    const int icon = p->data(IconRole).toInt();
    QStandardItem *letterNode = nullptr;
    QString letter;
    for (const QString &v : sortedValues) {
        const QString key = valueKind + u'|' + v;
        if (m_keys.contains(key))
            continue;
        QStandardItem *parent = p;
        if (grouped) {
            const QString first = frenchLetter(v); // "Édith" under "E", "Œuvre" under "O"
            if (!letterNode || first != letter) {
                letter = first;
                const QString lk = letterKind + u'|' + letter;
                letterNode = m_keys.value(lk);
                if (!letterNode)
                    letterNode = addNode(p, letter, lk, icon);
            }
            parent = letterNode;
        }
        QStandardItem *n = addNode(parent, v, key, icon);
        if (counts)
            n->setData(counts->countOf(v), CountRole);
    }
}

// Genres and years carry no key; filesOf finds them by text under their part.
void SelectorModel::fillPlain(QStandardItem *p, const QStringList &values, const ValueSet &counts, int icon)
{
    for (const QString &v : values)
        addNode(p, v, QString(), icon)->setData(counts.countOf(v), CountRole);
}

// Returns false when reading the values stopped early. noActualise keeps only the root and part
// nodes; forceSearch ignores the saved branches. Genres and years exist only in the tag modes, the
// CD part only with cdMenu and at least one drive.
bool SelectorModel::build(const SelectorOptions &options, bool noActualise, bool forceSearch)
{
    m_options = options;
    m_stale = false;
    if (selectorHooks().running)
        selectorHooks().running(true);
    if (selectorHooks().status)
        selectorHooks().status(CollectionScan::statusText(m_options.mode));
    // The new tree grows apart from the model: while the build lets window events run, a view still
    // draws the previous tree whole; the new one replaces it at the end in one step.
    m_keys.clear();
    ListSettings ls = m_options.list;
    ls.displayMode = m_options.mode;
    ls.viewPath = m_options.viewPath;
    ls.filterPatterns = splitFilter(m_options.filter);
    // Kept after the build for filesOf, directory labels and type checks.
    m_scan = std::make_unique<CollectionScan>(ls.filterPatterns, ls);
    const bool tagMode = m_options.mode != ModeFileName;

    auto holder = std::make_unique<QStandardItem>();
    QStandardItem *r = addNode(holder.get(), seltext::root(), QString(), 1, 0, m_options.nodeColor);
    const qint64 nc = m_options.nodeColor;
    QStandardItem *playlists = addNode(r, seltext::playlists(), QString(), 4, 0, nc);
    QStandardItem *dirs = addNode(r, seltext::directories(), QString(), 2, 0, nc);
    QStandardItem *types = addNode(r, seltext::mediaTypes(), QString(), 10, 0, nc);
    QStandardItem *artists = addNode(r, seltext::artists(), kind(selkey::ArtistRoot), 6, 0, nc);
    QStandardItem *albums = addNode(r, seltext::albums(), kind(selkey::AlbumRoot), 7, 0, nc);
    QStandardItem *genres = tagMode ? addNode(r, seltext::genres(), QString(), 8, 0, nc) : nullptr;
    QStandardItem *years = tagMode ? addNode(r, seltext::years(), QString(), 9, 0, nc) : nullptr;
    QStandardItem *cd = m_options.cdMenu && !m_options.cdDrives.isEmpty()
                            ? addNode(r, seltext::cdDrives(), QString(), 7, 0, nc) : nullptr;

    bool complete = true;
    if (!noActualise) {
        status(seltext::playlists());
        fillPlaylists(playlists);
        status(seltext::directories());
        m_scan->listDirectories(m_options.mediaDirs);
        fillDirectories(dirs);
        status(seltext::mediaTypes());
        fillTypes(types);

        // Artists and albums may come from the saved branches; the rest comes from one read of the files.
        SavedBranches saved(m_options.savedBranches);
        QStringList savedArtists, savedAlbums;
        // Each branch falls back on its own: example, in file-name mode with saved artists but no
        // saved albums, only Album is read from the files. Genres and years always come from the
        // scan.
        const bool useSaved = !forceSearch && !m_options.savedBranches.isEmpty();
        const bool haveArtists = useSaved && m_options.artistSave && saved.load(QStringLiteral("Artist"), m_options.mode, savedArtists);
        const bool haveAlbums = useSaved && m_options.albumSave && saved.load(QStringLiteral("Album"), m_options.mode, savedAlbums);
        int fields = 0;
        if (!haveArtists)
            fields |= CollectionScan::Artist;
        if (!haveAlbums)
            fields |= CollectionScan::Album;
        if (tagMode)
            fields |= CollectionScan::Genre | CollectionScan::Year;
        status(seltext::artists());
        complete = m_scan->readValues(fields);
        const auto fromSaved = [](const QStringList &values) {
            ValueSet s;
            for (const QString &v : values)
                s.add(v);
            return s.sorted();
        };
        // Saved values carry no counts, so CountRole is set only for scanned values.
        fillValues(artists, haveArtists ? fromSaved(savedArtists) : m_scan->artists.sorted(), m_options.groupArtists,
                   kind(selkey::ArtistLetter), kind(selkey::Artist), haveArtists ? nullptr : &m_scan->artists);
        status(seltext::albums());
        fillValues(albums, haveAlbums ? fromSaved(savedAlbums) : m_scan->albums.sorted(), m_options.groupAlbums,
                   kind(selkey::AlbumLetter), kind(selkey::Album), haveAlbums ? nullptr : &m_scan->albums);
        if (genres) {
            status(seltext::genres());
            fillPlain(genres, m_scan->genres.sorted(), m_scan->genres, 8);
        }
        if (years) {
            status(seltext::years());
            fillPlain(years, m_scan->years.sorted(), m_scan->years, 9);
        }
        if (cd) {
            status(seltext::cdDrives());
            for (const QString &d : m_options.cdDrives)
                addNode(cd, d, QString(), 7);
        }
    }
    clear();
    // Clearing and appending the holder's single row swaps trees in one step; the holder leaves
    // scope empty.
    appendRow(holder->takeRow(0));

    // A stopped build holds part of the values: the file says they are stale, so the next start scans.
    if (!noActualise && !m_options.savedBranches.isEmpty()) {
        // m_stale is set before saveBranches, which writes mode -2 while stale.
        m_stale = !complete;
        saveBranches(false);
    }
    if (selectorHooks().running)
        selectorHooks().running(false);
    return complete;
}

// Flattens letter nodes: a child whose key contains TVLettre| gives its children instead of
// itself. Example: A(Abba, Adele) and B(Beck) give Abba, Adele, Beck.
QList<QStandardItem *> SelectorModel::valueNodes(const QString &partText) const
{
    QList<QStandardItem *> out;
    QStandardItem *p = part(partText);
    if (!p)
        return out;
    for (int i = 0; i < p->rowCount(); ++i) {
        QStandardItem *c = p->child(i);
        const QString k = keyOf(c);
        if (k.contains(u"TVLettre|")) {
            for (int j = 0; j < c->rowCount(); ++j)
                out << c->child(j);
        } else {
            out << c;
        }
    }
    return out;
}

// Uses valueNodes, so letter nodes are never among the values.
QStringList SelectorModel::keyValues(const QString &partText) const
{
    QStringList out;
    for (const QStandardItem *n : valueNodes(partText))
        out << keyValue(keyOf(n));
    return out;
}

// Lists files from a fresh scan of the media directories, so files added since the build show;
// patterns and settings still come from the build's scan. Without a prior build it returns
// nothing. A media directory gives its album sub-directories' files first, then its own.
QStringList SelectorModel::filesOf(const QStandardItem *node) const
{
    QStringList out;
    if (!node || !m_scan)
        return out;
    CollectionScan fresh(m_scan->patterns(), m_scan->settings());
    fresh.listDirectories(m_options.mediaDirs);
    const CollectionScan *const scan = &fresh;
    const QString key = keyOf(node);
    const QStandardItem *parent = node->parent();
    const QString parentText = parent ? parent->text() : QString();
    if (key.startsWith(kind(selkey::MediaPath) + u'|')) {
        const QString dir = keyValue(key);
        for (const ScannedDirectory &d : scan->directories())
            if (d.path == dir)
                for (const QString &sub : d.albumDirs)
                    out += scan->filesOf(sub);
        return out + scan->filesOf(dir);
    }
    // The all node has no key and is recognised by its caption and its parent's.
    if (node->text() == seltext::allDirectories() && parentText == seltext::directories())
        return scan->files();
    // Appends the files whose extension passes take to out and returns out.
    const auto byExt = [&](const std::function<bool(const QString &)> &take) {
        for (const QString &f : scan->files())
            if (take(extensionOf(f)))
                out << f;
        return out;
    };
    if (key.startsWith(kind(selkey::AudioExt) + u'|') || key.startsWith(kind(selkey::VideoExt) + u'|')
        || key.startsWith(kind(selkey::OtherExt) + u'|')) {
        const QString ext = keyValue(key);
        return byExt([&](const QString &e) { return sameNoCase(e, ext); });
    }
    if (key.startsWith(kind(selkey::AudioAll) + u'|'))
        return byExt([](const QString &e) { return EstAudio(e); });
    if (key.startsWith(kind(selkey::VideoAll) + u'|'))
        return byExt([](const QString &e) { return EstVideo(e); });
    if (key.startsWith(kind(selkey::OtherAll) + u'|')) {
        // Takes the extension keys of the sibling nodes rather than a category test.
        QStringList exts;
        if (parent)
            for (int i = 0; i < parent->rowCount(); ++i)
                if (keyOf(parent->child(i)).startsWith(kind(selkey::OtherExt) + u'|'))
                    exts << keyValue(keyOf(parent->child(i)));
        return byExt([&](const QString &e) {
            return std::any_of(exts.begin(), exts.end(), [&](const QString &x) { return sameNoCase(x, e); });
        });
    }
    // Artist and album compare without regard to case on both sides; so does genre, like the gathering
    // of the values; a year compares as written.
    const QString wanted = trimBlanks(node->text(), true);
    std::function<bool(const LineFields &)> match;
    if (key.startsWith(kind(selkey::Artist) + u'|'))
        match = [&](const LineFields &f) { return ValueSet::foldKey(f.artist) == ValueSet::foldKey(wanted); };
    else if (key.startsWith(kind(selkey::Album) + u'|'))
        match = [&](const LineFields &f) { return ValueSet::foldKey(f.album) == ValueSet::foldKey(wanted); };
    else if (key.isEmpty() && parentText == seltext::genres())
        match = [&](const LineFields &f) { return ValueSet::foldKey(f.genre) == ValueSet::foldKey(wanted); };
    else if (key.isEmpty() && parentText == seltext::years())
        match = [&](const LineFields &f) { return f.year == wanted; };
    // A node matching none of these cases gives an empty list.
    if (!match)
        return out;
    for (const QString &f : scan->files())
        if (!hiddenByParentalFilter(f, m_options.list) && match(scan->fieldsOf(f)))
            out << f;
    return out;
}

// Rebuilds one part with or without letter nodes and keeps the counts. Values are gathered from
// the keys, a duplicate value skipped with its count; the part's descendants are forgotten (the
// part keeps its key), its rows removed, fillValues rebuilds, and counts are put back by node
// text, which equals the key value.
void SelectorModel::setGrouping(bool artists, bool on)
{
    (artists ? m_options.groupArtists : m_options.groupAlbums) = on;
    const QString partText = artists ? seltext::artists() : seltext::albums();
    QStandardItem *p = part(partText);
    if (!p)
        return;
    QHash<QString, int> counts;
    ValueSet values;
    for (const QStandardItem *n : valueNodes(partText)) {
        const QString v = keyValue(keyOf(n));
        if (values.add(v) && n->data(CountRole).isValid())
            counts.insert(v, n->data(CountRole).toInt());
    }
    forgetKeys(p, false);
    p->removeRows(0, p->rowCount());
    fillValues(p, values.sorted(), on, kind(artists ? selkey::ArtistLetter : selkey::AlbumLetter),
               kind(artists ? selkey::Artist : selkey::Album), nullptr);
    for (QStandardItem *n : valueNodes(partText)) {
        const auto c = counts.constFind(n->text());
        if (c != counts.constEnd())
            n->setData(*c, CountRole);
    }
}

// The artist is dropped only when no file name in any readable configured directory starts with
// the artist followed by the field separator. The search covers the direct children of the artist
// part only.
bool SelectorModel::dropArtist(const QString &artist)
{
    // In the tag modes the artist lives in the tags, not in the names: a name test would drop artists
    // that other files still carry.
    if (m_options.mode != ModeFileName || artist.isEmpty())
        return false;
    const QString prefix = artist + fieldSeparator();
    const QStringList patterns = splitFilter(m_options.filter);
    for (const QString &d : m_options.mediaDirs) {
        DirectoryEntries e;
        if (!readDirectory(d, patterns, e))
            continue;
        for (const QString &f : e.files)
            if (baseNameOf(f).startsWith(prefix))
                return false;
    }
    QStandardItem *p = part(seltext::artists());
    if (!p)
        return false;
    for (int i = 0; i < p->rowCount(); ++i) {
        if (p->child(i)->text() == artist) {
            m_keys.remove(keyOf(p->child(i)));
            p->removeRow(i);
            return true;
        }
    }
    return false;
}

// Recursive; with itself false the item's own key stays registered.
void SelectorModel::forgetKeys(const QStandardItem *item, bool itself)
{
    if (itself)
        m_keys.remove(keyOf(item));
    for (int i = 0; i < item->rowCount(); ++i)
        forgetKeys(item->child(i), true);
}

// Needs one row per configured directory plus the all node last, and each configured path, with
// its slash added, shown once. Example: two directories need three rows. Order is not compared.
bool SelectorModel::directoriesMatch(const QStringList &configured) const
{
    const QStandardItem *p = part(seltext::directories());
    if (!p || p->rowCount() != configured.size() + 1 || p->child(p->rowCount() - 1)->text() != seltext::allDirectories())
        return false;
    QStringList shown;
    for (int i = 0; i + 1 < p->rowCount(); ++i)
        shown << keyValue(keyOf(p->child(i)));
    for (const QString &d : configured)
        if (shown.count(withSlash(d)) != 1)
            return false;
    return true;
}

// With a prompter, force only informs and otherwise a No cancels; without one the rebuild runs
// unasked. The rebuild always rescans, and the result is checked again.
bool SelectorModel::bringUpToDate(const SelectorOptions &current, bool force)
{
    if (directoriesMatch(current.mediaDirs))
        return true;
    if (Prompter *p = services().prompter) {
        if (force) {
            p->message(QStringLiteral("Procédure : Mise à jour du sélecteur hiérarchique\n"
                                      "Pour votre information, le sélecteur hiérarchique va être mise à jour."),
                       Box::OkOnly | Box::Information, product::title());
        } else if (p->message(QStringLiteral("Le sélecteur hiérarchique n'a pas été mis à jour.\n\n"
                                             "Voulez-vous mettre ce dernier à jour ?\n"
                                             "(Cette opération peut prendre plusieurs minutes suivant la quantité de "
                                             "vos fichiers médias)"),
                              Box::YesNo | Box::Question, product::title())
                   != Answer::Yes) {
            return false;
        }
    }
    build(current, false, true);
    return directoriesMatch(current.mediaDirs);
}

// Returns the current media directory's node after removal, or an invalid index when nothing
// changed: wrong node, path not configured, last directory, SafeConfig off (with a box) or a
// failed configuration write. A removed current directory gives way to the first remaining one.
// Keys are forgotten before removeRow deletes the item.
QModelIndex SelectorModel::removeMediaDirectory(const QStandardItem *node)
{
    const QStandardItem *p = part(seltext::directories());
    if (!node || !p || node->parent() != p || !keyOf(node).startsWith(kind(selkey::MediaPath) + u'|'))
        return {};
    const QString path = keyValue(keyOf(node));
    QStringList dirs = mediaDirectories();
    const qsizetype at = dirs.indexOf(path);
    if (dirs.size() < 2 || at < 0)
        return {};
    if (!config().flag(u"SafeConfig")) {
        permissionBox(QStringLiteral("Suppression d'un répertoire de la configuration"),
                      QStringLiteral("- Modification de la configuration."), Box::Information,
                      QStringLiteral("Opération annulée"));
        return {};
    }
    dirs.removeAt(at);
    if (!config().set(u"Media_Path", dirs))
        return {};
    if (currentMediaDirectory() == path)
        setCurrentMediaDirectory(dirs.first());
    m_options.mediaDirs = dirs;
    forgetKeys(node, true);
    for (int i = 0; i < p->rowCount(); ++i)
        if (p->child(i) == node) {
            p->child(i)->parent()->removeRow(i);
            break;
        }
    return findKey(kind(selkey::MediaPath) + u'|' + withSlash(currentMediaDirectory()));
}

// An empty path writes nothing and returns false. Values come from keyValues, so letter nodes are
// never written.
bool SelectorModel::saveBranches(bool keepStale)
{
    if (m_options.savedBranches.isEmpty())
        return false;
    SavedBranches file(m_options.savedBranches);
    const int mode = m_stale ? -2 : m_options.mode;
    const QStringList a = keyValues(seltext::artists()), b = keyValues(seltext::albums());
    return keepStale ? file.saveKeepingStale(mode, a, b) : file.save(mode, a, b);
}

} // namespace au
