/*
 * Reads and writes the colours, colour bars and fonts held in config(). Named presentation models
 * are kept as "PRESENTATION\name" sections of the common settings file and read back through
 * kModelKeys. ColoursPageModel previews each change at once through applyColours, which stores
 * into config and then calls colourApplier() when one is set; m_opening lets cancel restore the
 * colours seen at load, and ok stores the boxes. ColourBarsModel writes the file and config only
 * on ok after a change. GeneralFontModel writes the name at each choice and cancel reverts it,
 * while EditorFontsModel holds its choices until ok.
 */
#include "config/colours.h"

#include "base/text.h"
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "config/inifile.h"
#include "config/settings.h"
#include "base/product.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace au {

namespace {

const QString kModelPrefix = QStringLiteral("PRESENTATION\\");

// The configured number is narrowed to 32 bits.
qint32 colourOf(QStringView name) { return qint32(config().number(name)); }

QString sectionOf(const QString &name) { return kModelPrefix + name; }

// Model keys and the colour each one carries.
struct ModelKey {
    const char16_t *key;
    qint32 ColourRecord::*colour;
};
// The order matters: ListFM_For_Inext comes before ListFM_For_Cda, so readPresentationModel has
// the missing-file colour in hand when the CD-track key is absent.
const ModelKey kModelKeys[] = {
    {u"ListFM_Back", &ColourRecord::listBack},      {u"ListFM_For_Normal", &ColourRecord::listText},
    {u"ListFM_For_EnCours", &ColourRecord::playing}, {u"ListFM_For_Inext", &ColourRecord::missing},
    {u"ListFM_For_Cda", &ColourRecord::cdTrack},    {u"Playlist_Back", &ColourRecord::playlistBack},
    {u"PlayList_For", &ColourRecord::playlistText}, {u"BInfo_Back", &ColourRecord::infoBack},
    {u"BInfo_For", &ColourRecord::infoText},
};

// Accepts a decimal number or "&H" followed by one to eight hex digits with an optional final "&".
// "&HFF" gives 255; "&H", blanks or other text give no value.
std::optional<qint64> wholeNumber(const QString &typed)
{
    const QString t = trimBlanks(typed);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive)) {
        QString digits = t.mid(2);
        if (digits.endsWith(u'&'))
            digits.chop(1);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        v = qint64(digits.toUInt(&ok, 16));
        if (ok && v > 0x7FFFFFFF)
            v -= qint64(1) << 32; // "&H80000005" is the negative 32-bit value
    } else {
        v = t.toLongLong(&ok, 10);
    }
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

ColourRecord currentColours()
{
    ColourRecord r;
    r.listBack = colourOf(u"LV_ColorB");
    r.listText = colourOf(u"LV_ColorF");
    r.missing = colourOf(u"FileFM_NotExist_ColorF");
    r.cdTrack = colourOf(u"FileFM_Cda_ColorF");
    r.playing = colourOf(u"FileFM_InProgress_ColorF");
    r.playlistBack = colourOf(u"Playlist_ColorF");
    r.playlistText = colourOf(u"Playlist_ColorB");
    r.panelBack = colourOf(u"Frm_ColorB");
    r.timeLabels = colourOf(u"TpsLabels_ColorF");
    r.infoBack = colourOf(u"Info_ColorB");
    r.infoText = colourOf(u"Info_ColorF");
    r.all3D = config().flag(u"All3D");
    return r;
}

void storeColours(const ColourRecord &r)
{
    Configuration &c = config();
    c.set(u"LV_ColorB", r.listBack);
    c.set(u"LV_ColorF", r.listText);
    c.set(u"FileFM_NotExist_ColorF", r.missing);
    c.set(u"FileFM_Cda_ColorF", r.cdTrack);
    c.set(u"FileFM_InProgress_ColorF", r.playing);
    c.set(u"Playlist_ColorF", r.playlistBack);
    c.set(u"Playlist_ColorB", r.playlistText);
    c.set(u"Frm_ColorB", r.panelBack);
    c.set(u"TpsLabels_ColorF", r.timeLabels);
    c.set(u"Info_ColorB", r.infoBack);
    c.set(u"Info_ColorF", r.infoText);
    c.set(u"All3D", r.all3D);
}

std::function<void()> &colourApplier()
{
    // Empty until some caller sets it; applyColours checks before calling.
    static std::function<void()> applier;
    return applier;
}

void applyColours(const ColourRecord &record)
{
    storeColours(record);
    if (colourApplier())
        colourApplier()();
}

ColourRecord colourSet(ColourSet set)
{
    ColourRecord r;
    r.playerPanel = 0;
    r.panelBack = systemColour(15);
    r.timeLabels = 16777215;
    r.infoBack = 0;
    r.infoText = 16777215;
    r.all3D = true;
    if (set == ColourSet::Default) {
        r.listBack = 2232576;
        r.listText = 16757092;
        r.missing = 1978540;
        r.cdTrack = 1978540;
        r.playing = 16777215;
        r.playlistBack = 1710592;
        r.playlistText = 16776960;
    } else {
        r.listBack = systemColour(5);
        r.listText = systemColour(8);
        r.missing = 255;
        r.cdTrack = 16384;
        r.playing = 16711680;
        r.playlistBack = systemColour(5);
        r.playlistText = systemColour(8);
    }
    return r;
}

QStringList modelListEntries(const QStringList &savedModels)
{
    // The list always has three fixed entries first, then the saved models, then SaveAs and Delete
    // last; choose and modelDialogClosed find entries by these positions.
    QStringList out{colourText::Current, colourText::Default, colourText::Windows};
    out << savedModels;
    out << colourText::SaveAs << colourText::Delete;
    return out;
}

QStringList presentationModels(const QString &path)
{
    QStringList out;
    for (const QString &s : ListeSectionsFI(path))
        if (s.startsWith(kModelPrefix, Qt::CaseInsensitive) && s.size() > kModelPrefix.size())
            out << s.mid(kModelPrefix.size());
    return out;
}

bool readPresentationModel(const QString &path, const QString &name, ColourRecord &record, QString *message)
{
    const QStringList fileLines = FichierINI_Tab(path);
    QStringList lines;
    const int n = GetSectionTab(fileLines, sectionOf(name), lines);
    // A -2 result or an empty file reports an empty file; any other negative result reports the
    // model as not found. The record is left untouched in both cases.
    if (n == -2 || fileLines.isEmpty()) {
        if (message)
            *message = colourText::SearchProcedure + QStringLiteral("\n") + colourText::EmptyFile;
        return false;
    }
    if (n < 0) {
        if (message)
            *message = colourText::SearchProcedure + QStringLiteral("\n") + colourText::NotFound;
        return false;
    }
    // Working on a copy keeps each colour the section lacks, or gives out of 32-bit range, at its
    // value in the caller's record.
    ColourRecord r = record;
    auto number = [&](QStringView key) { return wholeNumber(GetValeurDansSectionTab(key, lines, QString())); };
    std::optional<qint64> missing;
    for (const ModelKey &k : kModelKeys) {
        std::optional<qint64> v = number(k.key);
        if (k.colour == &ColourRecord::missing)
            missing = v;
        // When ListFM_For_Cda is absent the CD-track colour takes the missing-file value: a
        // section with only ListFM_For_Inext=255 sets both to 255.
        if (k.colour == &ColourRecord::cdTrack && !v)
            v = missing;
        // A decimal above the 32-bit range such as "4294967295" is ignored here, although
        // parseColourNumber accepts it.
        if (v && *v >= std::numeric_limits<qint32>::min() && *v <= std::numeric_limits<qint32>::max())
            r.*(k.colour) = qint32(*v);
    }
    // Any nonzero number turns 3D on; a missing or non-numeric value keeps the record's setting.
    if (const auto v = number(u"Apparence_3D"))
        r.all3D = *v != 0;
    record = r;
    return true;
}

QStringList presentationModelLines(const ColourRecord &r)
{
    QStringList out;
    for (const ModelKey &k : kModelKeys)
        out << QString::fromUtf16(k.key) + u'=' + QString::number(r.*(k.colour));
    // The flag is written as 1 or 0, which readPresentationModel reads back as a number.
    out << QStringLiteral("Apparence_3D=") + (r.all3D ? u'1' : u'0');
    return out;
}

ModelNameCheck checkModelNameForSave(const QString &typed, const QStringList &savedModels)
{
    ModelNameCheck check;
    check.name = trimBlanks(typed);
    const QString procedure = colourText::SaveProcedure + QStringLiteral("\n");
    // The name becomes part of a section header of the common settings file: a character that file
    // names cannot hold, a bracket or a control character anywhere in it would break the file.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|[]");
    // An empty name is refused the same way as a forbidden character.
    bool bad = check.name.isEmpty();
    for (QChar ch : check.name)
        if (forbidden.contains(ch) || ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            bad = true;
    if (bad) {
        check.outcome = ModelNameCheck::Refused;
        check.message = procedure + colourText::BadName;
        return check;
    }
    // Reserved names match without case, including the literal labels of the save and delete
    // entries.
    for (const QString &reserved : {colourText::Current, colourText::Default, colourText::Windows,
                                    QStringLiteral("Enregistrer sous"), QStringLiteral("Supprimer")})
        if (sameNoCase(check.name, reserved)) {
            check.outcome = ModelNameCheck::Refused;
            check.message = procedure + colourText::ReservedName;
            return check;
        }
    // A saved model matching after trimming and without case asks for overwrite; check.name stays
    // the typed, trimmed text.
    for (const QString &m : savedModels)
        if (sameNoCase(trimBlanks(m), check.name)) {
            check.outcome = ModelNameCheck::Overwrite;
            check.message = procedure + colourText::Overwrite;
            return check;
        }
    return check;
}

bool savePresentationModel(const QString &path, const QString &name, const ColourRecord &record)
{
    return AddModifSection_FichierTXT(path, sectionOf(name), presentationModelLines(record), IniWriteMode::Merge);
}

bool deletePresentationModel(const QString &path, const QString &name)
{
    return SupprimeSectionFI(path, sectionOf(name));
}

std::optional<qint32> parseColourNumber(const QString &typed)
{
    const auto v = wholeNumber(typed);
    // The accepted range runs from the 32-bit minimum to 0xFFFFFFFF; values above the signed
    // maximum keep their 32 bits, so "4294967295" becomes -1.
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > qint64(0xFFFFFFFFu))
        return std::nullopt;
    return qint32(quint32(*v));
}

ColourBars currentColourBars()
{
    const Configuration &c = config();
    ColourBars b;
    b.enabled = c.flag(cmu::MultiColor_Enabled);
    b.bar1 = qint32(c.number(cmu::MultiColor_Bar1_Color));
    // Line counts from config are clamped to 1..10, like every other use of them.
    b.lines1 = boundBarLines(int(c.number(cmu::MultiColor_Bar1_CountLines)));
    b.bar2 = qint32(c.number(cmu::MultiColor_Bar2_Color));
    b.lines2 = boundBarLines(int(c.number(cmu::MultiColor_Bar2_CountLines)));
    b.thinBorder = c.flag(cmu::MultiColor_OfficeThinBorder);
    b.flatHeader = c.flag(cmu::MultiColor_FlatHeader);
    return b;
}

ColourBars defaultColourBars(bool enabled)
{
    ColourBars b;
    b.enabled = enabled;
    // Every other field keeps the ColourBars defaults; only the enabled flag is carried over.
    return b;
}

int boundBarLines(int lines) { return std::clamp(lines, 1, 10); }

bool saveColourBars(const QString &path, const ColourBars &bars)
{
    const QStringList lines{
        QStringLiteral("Enabled=") + (bars.enabled ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
        QStringLiteral("Bar1_Color=") + QString::number(bars.bar1),
        QStringLiteral("Bar1_CountLines=") + QString::number(boundBarLines(bars.lines1)),
        QStringLiteral("Bar2_Color=") + QString::number(bars.bar2),
        QStringLiteral("Bar2_CountLines=") + QString::number(boundBarLines(bars.lines2)),
    };
    // Config is updated only after the file write succeeds, so a failed write leaves both
    // unchanged.
    if (!AddModifSection_FichierTXT(path, u"LV_MultiColorLine", lines, IniWriteMode::Merge))
        return false;
    // The lists take the new bars at the next start; the running copy follows the file.
    Configuration &c = config();
    c.set(cmu::MultiColor_Enabled, bars.enabled);
    c.set(cmu::MultiColor_Bar1_Color, bars.bar1);
    c.set(cmu::MultiColor_Bar1_CountLines, boundBarLines(bars.lines1));
    c.set(cmu::MultiColor_Bar2_Color, bars.bar2);
    c.set(cmu::MultiColor_Bar2_CountLines, boundBarLines(bars.lines2));
    return true;
}

std::vector<qint32> barColoursOfRows(const ColourBars &bars, int rows)
{
    const int a = boundBarLines(bars.lines1), b = boundBarLines(bars.lines2);
    std::vector<qint32> out;
    out.reserve(size_t(std::max(rows, 0)));
    for (int i = 0; i < rows; ++i)
        out.push_back(i % (a + b) < a ? bars.bar1 : bars.bar2);
    return out;
}

QString generalFontName()
{
    const QString n = config().text(cmu::FontGeneral_Name);
    // An unset name falls back to DefaultGeneralFont.
    return n.isEmpty() ? DefaultGeneralFont : n;
}

bool generalFontApplies() { return config().flag(cmu::FontGeneral_SetConfig); }

void setGeneralFontName(const QString &name) { config().set(cmu::FontGeneral_Name, name); }

namespace {
const char16_t *fontPrefix(EditorFont which) { return which == EditorFont::CommentAndLyrics ? u"USLT_Font_" : u"OtherFrames_Font_"; }
QString fontKey(EditorFont which, const char16_t *what) { return QString::fromUtf16(fontPrefix(which)) + QString::fromUtf16(what); }
} // namespace

FontRecord editorFont(EditorFont which)
{
    const Configuration &c = config();
    FontRecord f;
    f.name = c.text(fontKey(which, u"Name"));
    f.size = float(c.real(fontKey(which, u"Size")));
    f.bold = c.flag(fontKey(which, u"Bold"));
    f.italic = c.flag(fontKey(which, u"Italic"));
    return f;
}

void setEditorFont(EditorFont which, const FontRecord &font)
{
    // A record whose error field is nonzero is never stored.
    if (font.error != 0)
        return;
    Configuration &c = config();
    c.set(fontKey(which, u"Name"), font.name);
    // The size is stored rounded to a whole number, half away from zero: 10.5 becomes 11.
    c.set(fontKey(which, u"Size"), int(std::lround(font.size)));
    c.set(fontKey(which, u"Bold"), font.bold);
    c.set(fontKey(which, u"Italic"), font.italic);
}

// ---------------------------------------------------------------------------------------------------
// The page controllers

qint32 &colourOfBox(ColourRecord &r, ColourBox box)
{
    // PlaylistText and the Count end marker both fall through to the playlist text colour.
    switch (box) {
    case ColourBox::ListBack: return r.listBack;
    case ColourBox::ListText: return r.listText;
    case ColourBox::Playing: return r.playing;
    case ColourBox::Missing: return r.missing;
    case ColourBox::CdTrack: return r.cdTrack;
    case ColourBox::InfoBack: return r.infoBack;
    case ColourBox::InfoText: return r.infoText;
    case ColourBox::PlaylistBack: return r.playlistBack;
    case ColourBox::PlaylistText: break;
    case ColourBox::Count: break;
    }
    return r.playlistText;
}

QString colourBoxLabel(ColourBox box)
{
    switch (box) {
    case ColourBox::ListBack: return QStringLiteral("Fond");
    case ColourBox::ListText: return QStringLiteral("Caractères normaux");
    case ColourBox::Playing: return QStringLiteral("Caractères 'En Cours'");
    case ColourBox::Missing: return QStringLiteral("Caractères 'Inexistants'");
    case ColourBox::CdTrack: return QStringLiteral("Caractères 'Cda'");
    case ColourBox::InfoBack: return QStringLiteral("Fond barre d'info");
    case ColourBox::InfoText: return QStringLiteral("Caractères barre d'info");
    case ColourBox::PlaylistBack: return QStringLiteral("Fond vue Playlist");
    case ColourBox::PlaylistText: break;
    case ColourBox::Count: break;
    }
    return QStringLiteral("Caractère vue Playlist");
}

namespace {
QString cancelledTitle() { return product::title(QStringLiteral("Opération annulée")); }
QString cmuPath() { return NomFichierCmu(); }
} // namespace

void ColoursPageModel::load()
{
    // Must run before the other methods: m_opening is the snapshot cancel restores, and the entry
    // list is rebuilt from the file.
    m_opening = currentColours();
    m_boxes = m_opening;
    m_touched = false;
    m_remembered.clear();
    m_entries = modelListEntries(savedModels());
    m_selected = 0;
}

QStringList ColoursPageModel::savedModels() const
{
    const QString path = cmuPath();
    return path.isEmpty() ? QStringList() : presentationModels(path);
}

void ColoursPageModel::show(const ColourRecord &record)
{
    m_boxes = record;
    // Marks that something was previewed, so cancel re-applies m_opening only when needed.
    m_touched = true;
    applyColours(m_boxes);
}

void ColoursPageModel::setBox(ColourBox box, qint32 colour)
{
    ColourRecord r = m_boxes;
    colourOfBox(r, box) = colour;
    show(r);
}

bool ColoursPageModel::typeBox(ColourBox box, const QString &typed)
{
    const auto v = parseColourNumber(typed);
    if (!v)
        return false;
    setBox(box, *v);
    return true;
}

void ColoursPageModel::set3D(bool on)
{
    ColourRecord r = m_boxes;
    r.all3D = on;
    show(r);
}

ColoursPageModel::Choice ColoursPageModel::choose(int index)
{
    if (index < 0 || index >= m_entries.size())
        return Choice::Nothing;
    const QString entry = m_entries[index];
    // Entry 0 is the current colours, already shown.
    if (index == 0)
        return Choice::Nothing;
    // Entries 1 and 2 are the built-in default and system colour sets.
    if (index == 1 || index == 2) {
        m_selected = index;
        m_remembered = entry;
        show(colourSet(index == 1 ? ColourSet::Default : ColourSet::Windows));
        return Choice::Shown;
    }
    // The last two positions are SaveAs and Delete; with no saved models they are indices 3 and 4.
    if (index == int(m_entries.size()) - 2)
        return Choice::SaveDialog;
    if (index == int(m_entries.size()) - 1) {
        // The file is read again, so a model deleted elsewhere since load counts as absent.
        if (savedModels().isEmpty()) {
            showBox(colourText::DeleteProcedure + QStringLiteral("\n") + colourText::NoModel, Box::Information,
                    cancelledTitle());
            return Choice::Nothing;
        }
        return Choice::DeleteDialog;
    }
    ColourRecord r = m_boxes;
    QString message;
    const QString path = cmuPath();
    // A box appears only when readPresentationModel left a message; an empty path fails silently.
    if (path.isEmpty() || !readPresentationModel(path, entry, r, &message)) {
        if (!message.isEmpty())
            showBox(message, Box::Information, cancelledTitle());
        return Choice::Nothing;
    }
    // m_remembered lets modelDialogClosed select the same entry after the list is rebuilt.
    m_selected = index;
    m_remembered = entry;
    show(r);
    return Choice::Shown;
}

bool ColoursPageModel::saveModel(const QString &typed)
{
    const QStringList saved = savedModels();
    const ModelNameCheck check = checkModelNameForSave(typed, saved);
    QString name = check.name;
    if (check.outcome == ModelNameCheck::Refused) {
        showBox(check.message, Box::Information, cancelledTitle());
        return false;
    }
    if (check.outcome == ModelNameCheck::Overwrite) {
        if (showBox(check.message, Box::OkCancel | Box::Question, product::title(QStringLiteral("Ecrasement de modèle")))
            != Answer::Ok)
            return false;
        // On overwrite the saved spelling is used, so typing "soir" when "Soir" exists writes into
        // the existing section rather than a differently cased one.
        for (const QString &m : saved)
            if (sameNoCase(trimBlanks(m), name))
                name = m;
    }
    const QString path = cmuPath();
    if (path.isEmpty() || !savePresentationModel(path, name, m_boxes))
        return false;
    m_remembered = name;
    return true;
}

bool ColoursPageModel::deleteModel(const QString &typed)
{
    // Only emptiness is checked here; whether the section exists is left to SupprimeSectionFI.
    const QString name = trimBlanks(typed);
    if (name.isEmpty()) {
        showBox(colourText::DeleteProcedure + QStringLiteral("\n") + colourText::BadName, Box::Information,
                cancelledTitle());
        return false;
    }
    if (showBox(colourText::DeleteProcedure + QStringLiteral("\n") + colourText::ConfirmDelete,
                Box::OkCancel | Box::Question, product::title(QStringLiteral("Suppression de modèle")))
        != Answer::Ok)
        return false;
    const QString path = cmuPath();
    if (path.isEmpty() || !deletePresentationModel(path, name))
        return false;
    m_remembered.clear();
    return true;
}

void ColoursPageModel::modelDialogClosed()
{
    m_entries = modelListEntries(savedModels());
    m_selected = 0;
    if (!m_remembered.isEmpty())
        for (int i = 0; i < m_entries.size() - 2; ++i)
            if (sameNoCase(m_entries[i], m_remembered)) {
                m_selected = i;
                break;
            }
}

// Storing only; the colours were already applied when previewed.
void ColoursPageModel::ok() { storeColours(m_boxes); }

void ColoursPageModel::cancel()
{
    // Re-applying m_opening undoes the preview; the boxes are reset even when nothing was touched.
    if (m_touched)
        applyColours(m_opening);
    m_boxes = m_opening;
    m_touched = false;
}

void ColourBarsModel::load()
{
    m_bars = currentColourBars();
    m_changed = false;
}

void ColourBarsModel::set(const ColourBars &bars)
{
    m_bars = bars;
    m_changed = true;
}

void ColourBarsModel::setEnabled(bool on)
{
    ColourBars b = m_bars;
    b.enabled = on;
    set(b);
}

void ColourBarsModel::setBar(int bar, qint32 colour)
{
    ColourBars b = m_bars;
    (bar == 1 ? b.bar1 : b.bar2) = colour;
    set(b);
}

bool ColourBarsModel::typeBar(int bar, const QString &typed)
{
    const auto v = parseColourNumber(typed);
    if (!v)
        return false;
    setBar(bar, *v);
    return true;
}

void ColourBarsModel::setLines(int bar, int lines)
{
    ColourBars b = m_bars;
    (bar == 1 ? b.lines1 : b.lines2) = lines;
    set(b);
}

void ColourBarsModel::restoreDefaults() { set(defaultColourBars(m_bars.enabled)); }

bool ColourBarsModel::ok()
{
    // An unchanged model reports success without touching the file.
    if (!m_changed)
        return true;
    const QString path = cmuPath();
    if (path.isEmpty() || !saveColourBars(path, m_bars))
        return false;
    // The held counts are clamped to the values just written to file and config.
    m_bars.lines1 = boundBarLines(m_bars.lines1);
    m_bars.lines2 = boundBarLines(m_bars.lines2);
    m_changed = false;
    return true;
}

void GeneralFontModel::load()
{
    m_name = generalFontName();
    m_opening = m_name;
}

void GeneralFontModel::choose(const std::optional<QString> &name)
{
    // A cancelled or blank choice only beeps, and only when a prompter is available.
    if (!name || trimBlanks(*name).isEmpty()) {
        if (Prompter *p = services().prompter)
            p->beep();
        return;
    }
    m_name = trimBlanks(*name);
    setGeneralFontName(m_name);
    // applied runs after the name is stored, so it reads the new value.
    if (applied)
        applied();
}

void GeneralFontModel::restoreDefault() { choose(DefaultGeneralFont); }

void GeneralFontModel::cancel()
{
    // Writes back only when the name changed since load.
    if (m_name == m_opening)
        return;
    m_name = m_opening;
    setGeneralFontName(m_name);
    if (applied)
        applied();
}

void EditorFontsModel::load()
{
    m_fonts[0] = editorFont(EditorFont::CommentAndLyrics);
    m_fonts[1] = editorFont(EditorFont::OtherFrames);
}

void EditorFontsModel::choose(EditorFont which, const std::optional<FontRecord> &font)
{
    // A cancelled dialog changes nothing.
    if (!font || font->error != 0)
        return;
    // The chosen font is only held; ok writes both fonts to config.
    m_fonts[size_t(which)] = *font;
}

void EditorFontsModel::ok()
{
    setEditorFont(EditorFont::CommentAndLyrics, m_fonts[0]);
    setEditorFont(EditorFont::OtherFrames, m_fonts[1]);
}

} // namespace au
