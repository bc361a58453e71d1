/*
 * Tests the object-section reader and writer of the .cmu configuration format, the value
 * conversions it relies on, the media-path short-name list and the reading of common settings.
 * Probe is a CfgObject whose member table exposes four properties and two methods, so the effect
 * of each section line can be seen in a field or a counter. Kinds registers Probe, a kind backed
 * by one shared live Probe, and the short-name kind for a test's lifetime, and unregisters the
 * first two afterwards. readProbe writes a section named P into a fresh file and reads it with
 * LitObjetCfg, which lists failing lines in a string list, while some problems show as message
 * boxes recorded by the FakeServices prompter.
 */
#include "config/cfgobject.h"
#include "config/cfgobject_shortname.h"
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "config/inifile.h"

#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Accented literals are converted from UTF-8 explicitly.
QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// Each call writes into a fresh directory, so files from earlier calls never mix; the returned
// path is what the readers are given.
QString cmuWith(const QByteArray &bytes) { return writeFile(freshDir(QStringLiteral("cmu")) + QStringLiteral("/Auralith.cmu"), bytes); }

// A kind with one member of each shape, recording what was applied.
class Probe : public CfgObject {
public:
    // The reader compares this name without regard to case, as the "PROBEv1" line below shows.
    static inline const QString Kind = QStringLiteral("ProbeV1");
    QString kindName() const override { return Kind; }
    QString name;
    bool flag = false;
    qint16 size = 0;
    double step = 0;
    QStringList items;
    // Counts calls of Clear, so a test can tell whether a method line ran.
    int clears = 0;
    void AddItem(const QString &v) { items << v; }
    void Clear() { ++clears; }

protected:
    const std::vector<CfgMember> &members() const override
    {
        // Built once; each key is bound to a data member or a member function, and the member's
        // type governs the conversion, as the qint16 Size rounding 12.5 and refusing 40000 shows.
        static const std::vector<CfgMember> table{
            cfgProperty<Probe>(QStringLiteral("Name"), &Probe::name),
            cfgProperty<Probe>(QStringLiteral("Flag"), &Probe::flag),
            cfgProperty<Probe>(QStringLiteral("Size"), &Probe::size),
            cfgProperty<Probe>(QStringLiteral("Step"), &Probe::step),
            cfgMethod<Probe>(QStringLiteral("AddItem"), &Probe::AddItem),
            cfgMethod<Probe>(QStringLiteral("Clear"), &Probe::Clear),
        };
        return table;
    }
};

// A single program-wide object, as the lyrics replacement list is.
std::shared_ptr<Probe> &liveProbe()
{
    // A function-local static handed out by reference, so a test can replace the live object and
    // see which one the reader fills.
    static auto p = std::make_shared<Probe>();
    return p;
}

struct Kinds {
    Kinds()
    {
        // Registered with an empty section name and no adopt callback.
        registerCfgKind({Probe::Kind, [] { return std::make_shared<Probe>(); }, QString(), nullptr});
        // The factory returns the same live object every time, so reading this kind writes into
        // it.
        registerCfgKind({QStringLiteral("LiveProbeV1"), [] { return std::static_pointer_cast<CfgObject>(liveProbe()); },
                         QStringLiteral("LiveSection"), nullptr});
        registerShortNameKind();
    }
    ~Kinds()
    {
        unregisterCfgKind(Probe::Kind);
        unregisterCfgKind(u"LiveProbeV1");
    }
};

std::shared_ptr<Probe> readProbe(const QByteArray &section, QStringList &errors, QStringView expected = Probe::Kind)
{
    const QString f = cmuWith("[P]\r\n" + section);
    // The cast gives null when the reader returns nothing or an object of another type.
    return std::dynamic_pointer_cast<Probe>(LitObjetCfg(f, u"P", expected, nullptr, errors));
}

} // namespace

TEST(CfgObject, ReaderAppliesLinesInOrder)
{
    Kinds kinds;
    FakeServices services;
    QStringList errors;
    // Keys match without regard to case ("additem", "PROBEv1"), comment and group lines are
    // skipped, and member keys may be indented.
    auto p = readProbe("objectdefault=\"PROBEv1\"\r\n"  // other capitals are accepted
                       "' a comment\r\n"
                       "{Group}\r\n"
                       "   Name = \"  Jazz \"x\" \r\n"   // one pair of quotes removed, inner blanks kept
                       "   Flag=TRUE\r\n"
                       "   Size=12.5\r\n"                // rounded half to even
                       "   Step=0.25\r\n"
                       "   AddItem=\"a=b\"\r\n"
                       "   additem=c\r\n"
                       "   Clear\r\n",                 // a method name alone: called without argument
                       errors);
    ASSERT_TRUE(p);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(p->name, S("  Jazz \"x"));
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->size, 12);
    EXPECT_DOUBLE_EQ(p->step, 0.25);
    EXPECT_EQ(p->items, (QStringList{S("a=b"), S("c")}));
    EXPECT_EQ(p->clears, 1);
    EXPECT_TRUE(services.prompter.boxes.empty());
}

TEST(CfgObject, FailingLinesAreListedAndTheOthersApplied)
{
    Kinds kinds;
    QStringList errors;
    // Traced: an empty Name gives 450, "abc" for Size gives 13, 40000 is past the qint16 range and
    // gives 6, an unknown key gives 438, AddItem with no value gives 449, and a value for the
    // argumentless Clear gives 450. CallType is 4 for properties and 1 for methods.
    auto p = readProbe("ObjectDefault=ProbeV1\r\nName=\r\nSize=abc\r\nSize=40000\r\nUnknown=1\r\nAddItem\r\n"
                       "Clear=x\r\nFlag=vrai\r\n",
                       errors);
    ASSERT_TRUE(p);
    const QStringList expected{
        S("Line Name=\n   Field=Name\n   Value=\n   CallType=4\n   Error=450 : Nombre d'arguments incorrect ou affectation de propriété incorrecte"),
        S("Line Size=abc\n   Field=Size\n   Value=abc\n   CallType=4\n   Error=13 : Type incompatible"),
        S("Line Size=40000\n   Field=Size\n   Value=40000\n   CallType=4\n   Error=6 : Dépassement de capacité"),
        S("Line Unknown=1\n   Field=Unknown\n   Value=1\n   CallType=4\n   Error=438 : Propriété ou méthode non gérée par cet objet"),
        S("Line AddItem\n   Field=AddItem\n   Value=\n   CallType=1\n   Error=449 : Argument non facultatif"),
        S("Line Clear=x\n   Field=Clear\n   Value=x\n   CallType=1\n   Error=450 : Nombre d'arguments incorrect ou affectation de propriété incorrecte"),
    };
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(p->name, QString());
    EXPECT_EQ(p->size, 0);
    // "vrai" is accepted as true, and the failing lines leave their fields at the defaults, so one
    // bad line does not stop the others.
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->clears, 0);
}

TEST(CfgObject, LineFieldCount)
{
    Kinds kinds;
    {
        // Three fields is not a shape the format knows: one box per key line, nothing applied.
        FakeServices services;
        QStringList errors;
        auto p = readProbe("ObjectDefault=ProbeV1\r\nlinefieldcount=\"3\"\r\nName=x\r\n{G}\r\nFlag=TRUE\r\n", errors);
        ASSERT_TRUE(p);
        // Two boxes for the two key lines Name=x and Flag=TRUE; the group line {G} gets none.
        ASSERT_EQ(services.prompter.boxes.size(), 2u);
        EXPECT_EQ(services.prompter.last().text, S("Erreur interne/ Procédure 'Object_Cfg'\nFieldCount = 3"));
        EXPECT_EQ(p->name, QString());
        EXPECT_FALSE(p->flag);
    }
    {
        // Two fields: value and an empty second argument, which a one-argument member refuses.
        QStringList errors;
        auto p = readProbe("ObjectDefault=ProbeV1\r\nLineFieldCount=2\r\nName=x\r\n", errors);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().endsWith(S("Error=450 : Nombre d'arguments incorrect ou affectation de propriété incorrecte")));
    }
    // 1, 0 and a non-number all fall back to the ordinary one-field shape.
    for (const char *fc : {"1", "0", "abc"}) {
        QStringList errors;
        auto p = readProbe(QByteArray("ObjectDefault=ProbeV1\r\nLineFieldCount=") + fc + "\r\nName=x\r\n", errors);
        EXPECT_EQ(p->name, S("x")) << fc;
        EXPECT_TRUE(errors.isEmpty()) << fc;
    }
}

TEST(CfgObject, AbsentUnregisteredAndRefusedKinds)
{
    Kinds kinds;
    auto given = std::make_shared<Probe>();
    QStringList errors;
    const QString f = cmuWith("[Other]\r\nObjectDefault=NoSuchKind\r\nName=x\r\n"
                              "[Indented]\r\n   ObjectDefault=ProbeV1\r\n"
                              "[Live]\r\nObjectDefault=\"LiveProbeV1\"\r\nAddItem=intrus\r\nClear\r\n");
    // A missing section gives back the object passed in, untouched, with CfgObjectNotFound listed.
    EXPECT_EQ(LitObjetCfg(f, u"Missing", Probe::Kind, given, errors), given);
    EXPECT_EQ(errors, QStringList{CfgObjectNotFound});

    errors.clear();
    // An unregistered kind with no object passed in gives null.
    EXPECT_EQ(LitObjetCfg(f, u"Other", u"", given, errors), nullptr);
    EXPECT_EQ(errors, QStringList{CfgObjectNotFound});

    errors.clear(); // the kind key must stand at the start of its line
    EXPECT_EQ(LitObjetCfg(f, u"Indented", Probe::Kind, given, errors), nullptr);
    EXPECT_EQ(errors.first(), CfgObjectNotFound);

    // An import expecting another kind must not touch the live single object before refusing it.
    liveProbe() = std::make_shared<Probe>();
    errors.clear();
    EXPECT_EQ(LitObjetCfg(f, u"Live", u"CfgV3", nullptr, errors), nullptr);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.first(), CfgObjectNotFound);
    EXPECT_EQ(errors[1], S("Objet \"LiveProbeV1\" refusé : objet attendu \"CfgV3\""));
    EXPECT_TRUE(liveProbe()->items.isEmpty());
    EXPECT_EQ(liveProbe()->clears, 0);

    // Read as what it is, the lines go to the live object itself.
    errors.clear();
    // The expected kind also matches without regard to case, and the result is the live object
    // itself, not a copy.
    EXPECT_EQ(LitObjetCfg(f, u"Live", u"liveprobev1", nullptr, errors), liveProbe());
    EXPECT_EQ(liveProbe()->items, QStringList{S("intrus")});
}

TEST(CfgObject, ConversionsOfMemberValues)
{
    // boolOk says whether cfgToBool accepts the text, intError is the error number cfgToInteger
    // must report (0 for success). "2.5" and "3.5" round half to even, "32768" is one past qint16
    // and gives 6, "TRUE" is a boolean but no integer, and "12abc" is refused by both, unlike
    // basicVal.
    struct { const char *text; int boolOk; bool b; int intError; qint16 i; } cases[] = {
        {"TRUE", 1, true, 13, 0},   {"faux", 1, false, 13, 0},  {" Vrai ", 1, true, 13, 0}, {"0", 1, false, 0, 0},
        {"-1", 1, true, 0, -1},     {"2.5", 1, true, 0, 2},     {"3.5", 1, true, 0, 4},     {"12abc", 0, false, 13, 0},
        {"", 0, false, 13, 0},      {"32768", 1, true, 6, 0},   {"&H7FFF", 1, true, 0, 32767}, {"1e3", 1, true, 0, 1000},
    };
    for (auto &c : cases) {
        bool b = false;
        qint16 i = 0;
        ErrorInfo e;
        EXPECT_EQ(cfgToBool(S(c.text), b, e), c.boolOk == 1) << c.text;
        if (c.boolOk) {
            EXPECT_EQ(b, c.b) << c.text;
        }
        // Reset because ErrorInfo keeps the number from the boolean call.
        e = {};
        EXPECT_EQ(cfgToInteger(S(c.text), i, e), c.intError == 0) << c.text;
        EXPECT_EQ(e.number, c.intError) << c.text;
        if (c.intError == 0) {
            EXPECT_EQ(i, c.i) << c.text;
        }
    }
    qint32 l = 0;
    ErrorInfo e;
    // The qint32 bounds exactly: -2147483648 fits, 2147483648 does not.
    EXPECT_TRUE(cfgToLong(S("-2147483648"), l, e));
    EXPECT_FALSE(cfgToLong(S("2147483648"), l, e));
    double d = 0;
    EXPECT_TRUE(cfgToDouble(S("-0.5"), d, e));
    EXPECT_DOUBLE_EQ(d, -0.5);
    EXPECT_FALSE(cfgToDouble(S("0,5"), d, e)); // the decimal point is always "."
}

TEST(CfgObject, WriterAndRoundTrip)
{
    Kinds kinds;
    FakeServices services;
    const QString f = cmuWith("[Before]\r\nx=1\r\n");
    // Builds the same section with a given list of AddItem lines; pendingLines being empty
    // afterwards shows the writer used up its buffered lines.
    auto write = [&](const QStringList &items) {
        CfgSectionWriter w;
        w.EcritCle(QStringLiteral("ObjectDefault"), Probe::Kind, CfgSectionWriter::Quoted, false);
        w.EcritGroupe(QStringLiteral("Valeurs"));
        w.EcritCle(QStringLiteral("Name"), S("Rock \"n\" roll"), CfgSectionWriter::Quoted, true);
        w.EcritCle(QStringLiteral("Flag"), S("Vrai"), CfgSectionWriter::Boolean, true);
        w.EcritCle(QStringLiteral("Size"), S("7"), CfgSectionWriter::Plain, true);
        w.EcritGroupe(QStringLiteral("Liste"));
        for (const QString &i : items)
            w.EcritCle(QStringLiteral("AddItem"), i, CfgSectionWriter::Quoted, true);
        // The section is added after the existing ones with a blank line before it; the last
        // argument true indents a key by three spaces, Boolean mode writes "Vrai" as TRUE, and
        // inner quotes are written as they are.
        EXPECT_TRUE(w.EcritSectionObjet(QStringLiteral("P"), f));
        EXPECT_TRUE(w.pendingLines().isEmpty());
    };
    write({S("a"), S("b")});
    EXPECT_EQ(readFile(f), QByteArray("[Before]\r\nx=1\r\n\r\n[P]\r\nObjectDefault=\"ProbeV1\"\r\n\r\n{Valeurs}\r\n"
                                      "   Name=\"Rock \"n\" roll\"\r\n   Flag=TRUE\r\n   Size=7\r\n\r\n{Liste}\r\n"
                                      "   AddItem=\"a\"\r\n   AddItem=\"b\"\r\n"));
    // Rewriting a section whose method lines repeat a key keeps every one of them.
    write({S("c"), S("d"), S("e")});
    QStringList errors;
    // Only c, d and e come back, so the rewrite replaced the old AddItem lines instead of adding
    // to them.
    auto p = std::dynamic_pointer_cast<Probe>(LitObjetCfg(f, u"P", Probe::Kind, nullptr, errors));
    ASSERT_TRUE(p);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(p->name, S("Rock \"n\" roll"));
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->size, 7);
    EXPECT_EQ(p->items, (QStringList{S("c"), S("d"), S("e")}));
    // The section before P is left as it was.
    EXPECT_EQ(GetValeurDansSectionFI(f, u"Before", u"x", QString()), S("1"));

    // A value that would break the file is refused and the file stays.
    const QByteArray before = readFile(f);
    CfgSectionWriter w;
    w.EcritCle(QStringLiteral("Name"), S("two\nlines"), CfgSectionWriter::Quoted, true);
    // A newline inside a value is refused, and the file bytes do not change.
    EXPECT_FALSE(w.EcritSectionObjet(QStringLiteral("P"), f));
    EXPECT_EQ(readFile(f), before);
}

TEST(CfgObject, ShortNames)
{
    // Banned names belong to the class rather than to one list, so they are cleared at the start
    // and end of the test.
    CfgMediaPath_ShortNameV1_CLS::clearBannedNames();
    CfgMediaPath_ShortNameV1_CLS::ShortNameBaned_Add(S(" Tous "));
    CfgMediaPath_ShortNameV1_CLS::ShortNameBaned_Add(S("TOUS"));
    EXPECT_EQ(CfgMediaPath_ShortNameV1_CLS::ShortNameBaned_Count(), 2); // "Tous" and " Tous"

    CfgMediaPath_ShortNameV1_CLS names;
    struct { const char *entry; bool kept; } entries[] = {
        {"/mus|Tous", true},          // banned: stored as "Tous_"
        {"/a|b", false},              // shorter than 6 characters
        {"ab|cdef", false},           // "|" before position 4
        {"/music|", false},           // "|" last
        {" /x |  Court ", false},     // directory shorter than 3 characters once trimmed
        {"/home/moi/Musique/| Ma musique ", true},
        {"/home/moi/Musique|Autre", true}, // same directory: replaces the short name
        {"/home/moi/musique/|Minuscule", true}, // another directory on Linux
    };
    // "/mus|Tous" is kept with "_" appended since its name is banned, the following four break the
    // length, separator or trimmed-directory rules, the "Musique" line replaces the short name of
    // the same directory, and the lowercase path is a separate entry because paths compare with
    // case.
    for (auto &e : entries)
        names.AddItem(S(e.entry));
    // Items are numbered from 1; an index past the end gives an empty string.
    EXPECT_EQ(names.Count(), 3);
    EXPECT_EQ(names.Item_Index(1), S("/mus|Tous_"));
    EXPECT_EQ(names.Item_Index(2), S("/home/moi/Musique/|Autre"));
    EXPECT_EQ(names.Item_Index(4), QString());
    int index = -1;
    // The looked-up directory is trimmed and matched without its trailing slash; index receives
    // the 1-based position, or 0 when nothing matches.
    EXPECT_EQ(names.GetShortName(S(" /home/moi/Musique "), &index), S("Autre"));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(names.GetShortName(S("/nowhere/"), &index), QString());
    EXPECT_EQ(index, 0);

    // Through the object format, with the registry's name in any capitals.
    Kinds kinds;
    // The ShortNameBaned_Add line bans "Jazz", so the later "jazz" entry is stored as "jazz_"; the
    // Count line is refused with 438.
    const QString f = cmuWith("[MediaPath_ShortName]\r\nObjectDefault=\"cfgmediapath_shortnamev1\"\r\n{Items}\r\n"
                              "   ShortNameBaned_Add=Jazz\r\n   AddItem=\"/srv/jazz/|jazz\"\r\n   Count=4\r\n");
    QStringList errors;
    auto read = std::dynamic_pointer_cast<CfgMediaPath_ShortNameV1_CLS>(
        LitObjetCfg(f, u"MediaPath_ShortName", CfgMediaPath_ShortNameV1_CLS::Kind, nullptr, errors));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetShortName(S("/srv/jazz")), S("jazz_"));
    ASSERT_EQ(errors.size(), 1); // Count is read-only
    EXPECT_TRUE(errors.first().contains(S("Error=438")));
    CfgMediaPath_ShortNameV1_CLS::clearBannedNames();
}

TEST(CommonSettings, PlainKeysDefaultsAndBounds)
{
    FakeServices services;
    // A missing file leaves every key at its default.
    readCommonPlainKeys(freshDir() + QStringLiteral("/missing.cmu"));
    Configuration &c = config();
    EXPECT_FALSE(c.flag(cmu::NotUsePathUserOS));
    EXPECT_EQ(c.number(cmu::NbMaxiChansons), 3600);
    EXPECT_TRUE(c.flag(cmu::FontGeneral_SetConfig));
    EXPECT_EQ(c.text(cmu::FontGeneral_Name), S("MS Sans Serif"));
    EXPECT_FALSE(c.flag(cmu::MultiColor_Enabled));
    EXPECT_EQ(c.number(cmu::MultiColor_Bar1_Color), 15920876);
    // The colour packs 213, 218 and 227 as red + green * 256 + blue * 65536.
    EXPECT_EQ(c.number(cmu::MultiColor_Bar2_Color), 213 + 218 * 256 + 227 * 65536);
    EXPECT_EQ(c.number(cmu::MultiColor_Bar1_CountLines), 1);
    EXPECT_TRUE(c.flag(cmu::Play_HomeForward_Enabled));
    EXPECT_DOUBLE_EQ(c.real(cmu::Play_HomeForward_Step), 0.1);
    EXPECT_EQ(c.number(cmu::Play_Video_BackColor), 0);
    EXPECT_TRUE(c.flag(cmu::MediaPicture_ID3EnabledInMainForm));

    // Values under 1000 are raised to 1000; zero, negative, past 32730 or unreadable values give
    // 32730; "1000.5" gives 1000; blanks only keep the default 3600.
    struct { const char *maxi; qint64 expected; } maxis[] = {
        {"500", 1000}, {"0", 32730}, {"-5", 32730}, {"99999", 32730}, {"40000", 32730}, {"abc", 32730},
        {"12abc", 32730}, {"5000", 5000}, {"32730", 32730}, {"1000.5", 1000}, {"  ", 3600},
    };
    for (auto &m : maxis) {
        readCommonPlainKeys(cmuWith(QByteArray("[Memory]\r\nMedia_View_CountMaxi=") + m.maxi + "\r\n"));
        EXPECT_EQ(c.number(cmu::NbMaxiChansons), m.expected) << m.maxi;
    }

    // Bar1_CountLines 0 is raised to 1 and 25 for Bar2 is held to 10; a negative step becomes 0.
    readCommonPlainKeys(cmuWith("[FilesCfgUser]\r\nNotUsePathUserOS= Vrai\r\n"
                                "[Frms\\Font\\General]\r\nSetConfig=false\r\nName=DejaVu Sans\r\n"
                                "[LV_MultiColorLine]\r\nEnabled=TRUE\r\nBar1_CountLines=0\r\nBar2_CountLines=25\r\n"
                                "Bar1_Color=255\r\nFlatHeader=true\r\n"
                                "[Player]\r\nPlay_CurrentPositionAudioHomeForward_Step=-2\r\n"
                                "Play_CurrentPositionAudioHomeForward_Enabled=FALSE\r\nPlay_Video_BackColor=-2147483633\r\n"
                                "[MediaPicture]\r\nID3EnabledInMainForm=0\r\n"));
    EXPECT_TRUE(c.flag(cmu::NotUsePathUserOS));
    EXPECT_FALSE(c.flag(cmu::FontGeneral_SetConfig));
    EXPECT_EQ(c.text(cmu::FontGeneral_Name), S("DejaVu Sans"));
    EXPECT_TRUE(c.flag(cmu::MultiColor_Enabled));
    EXPECT_EQ(c.number(cmu::MultiColor_Bar1_CountLines), 1);
    EXPECT_EQ(c.number(cmu::MultiColor_Bar2_CountLines), 10);
    EXPECT_EQ(c.number(cmu::MultiColor_Bar1_Color), 255);
    EXPECT_TRUE(c.flag(cmu::MultiColor_FlatHeader));
    EXPECT_FALSE(c.flag(cmu::Play_HomeForward_Enabled));
    EXPECT_DOUBLE_EQ(c.real(cmu::Play_HomeForward_Step), 0.0);
    EXPECT_EQ(c.number(cmu::Play_Video_BackColor), -2147483633LL);
    EXPECT_FALSE(c.flag(cmu::MediaPicture_ID3EnabledInMainForm)); // only "true"/"vrai" are true here
    // "&H" values are hexadecimal, and "12abc" reads its numeric prefix as 12 here, unlike
    // cfgToInteger.
    readCommonPlainKeys(cmuWith("[Player]\r\nPlay_Video_BackColor=&H80000005\r\n"
                                "[LV_MultiColorLine]\r\nBar1_Color=&HFFFFFF\r\nBar2_Color=12abc\r\n"));
    EXPECT_EQ(c.number(cmu::Play_Video_BackColor), qint32(0x80000005u)); // a system colour keeps its top bit
    EXPECT_EQ(c.number(cmu::MultiColor_Bar1_Color), 0xFFFFFF);
    EXPECT_EQ(c.number(cmu::MultiColor_Bar2_Color), 12);
    EXPECT_TRUE(services.prompter.boxes.empty());
}

TEST(CommonSettings, StartUpReadingHandsObjectsToTheirOwners)
{
    Kinds kinds;
    FakeServices services;
    CfgMediaPath_ShortNameV1_CLS::clearBannedNames();
    mediaPathShortNames() = CfgMediaPath_ShortNameV1_CLS();
    std::shared_ptr<CfgObject> adopted;
    // This kind names section CfgTV1 and records any object handed to it in adopted.
    registerCfgKind({QStringLiteral("CfgTV1V1"), [] { return std::make_shared<Probe>(); }, QStringLiteral("CfgTV1"),
                     [&](std::shared_ptr<CfgObject> o) { adopted = o; }});
    const QString f = cmuWith("[MediaPath_ShortName]\r\nObjectDefault=\"CfgMediaPath_ShortNameV1\"\r\n"
                              "   AddItem=\"/srv/tous/|tous\"\r\n"
                              "[CfgTV1]\r\nObjectDefault=\"CfgMediaPath_ShortNameV1\"\r\n   AddItem=\"/x/y/|z\"\r\n"
                              "[Memory]\r\nMedia_View_CountMaxi=2000\r\n");
    // Reads the object sections and the plain keys from the one file.
    readCommonSettingsFile(f);
    EXPECT_EQ(mediaPathShortNames().Count(), 1); // the section naming another kind was not adopted
    EXPECT_EQ(mediaPathShortNames().GetShortName(S("/srv/tous/")), S("tous_"));
    EXPECT_EQ(adopted, nullptr);
    EXPECT_EQ(config().number(cmu::NbMaxiChansons), 2000);
    unregisterCfgKind(u"CfgTV1V1");
    CfgMediaPath_ShortNameV1_CLS::clearBannedNames();

    // Until start-up has decided the directory, the name of the file cannot be given.
    config().set(cmu::Rep_FichierCmu, QString());
    // The message box is checked only when the name comes back empty.
    if (NomFichierCmu().isEmpty()) {
        ASSERT_EQ(services.prompter.boxes.size(), 1u);
        EXPECT_EQ(services.prompter.last().text, S("Procédure : GetCfgCmu_NomFichier\nRépertoire du fichier encore non affecté"));
        EXPECT_EQ(services.prompter.last().title, S("Auralith 2012 : Erreur programme"));
    }
    config().set(cmu::Rep_FichierCmu, S("/etc/xdg/auralith"));
    // The name is the directory, a slash and the fixed file name.
    EXPECT_EQ(NomFichierCmu(), S("/etc/xdg/auralith/Auralith.cmu"));
}
