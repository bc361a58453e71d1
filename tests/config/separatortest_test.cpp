/*
 * Checks the field-separator rules. separatorVerdict sorts typed text into accepted, empty, too
 * short or holding a forbidden character, and checkSeparator turns a refusal into a box and a
 * false result. cleanFileFilter rebuilds a semicolon list of file patterns, and the caption
 * helpers build their example texts around the separator. The boxes are read from the FakeServices
 * made inside the test.
 */
#include "config/separatortest.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

using namespace au;

namespace {

struct SeparatorCase {
    const char *text;
    SeparatorVerdict verdict;
};

TEST(SeparatorTest, VerdictsOnTypedSeparators)
{
    // "   " is three characters long but gives Empty, so a text that trims to nothing is reported
    // as empty rather than too short; "-\t-" shows that a tab is one of the forbidden characters.
    const SeparatorCase cases[] = {
        {" - ", SeparatorVerdict::Accepted},
        {"___", SeparatorVerdict::Accepted},
        {"", SeparatorVerdict::Empty},
        {"   ", SeparatorVerdict::Empty},          // three blanks: empty once trimmed
        {"--", SeparatorVerdict::TooShort},
        {" -", SeparatorVerdict::TooShort},         // the length counts the text as typed
        {" / ", SeparatorVerdict::ForbiddenCharacter},
        {" : ", SeparatorVerdict::ForbiddenCharacter},
        {"a\\b", SeparatorVerdict::ForbiddenCharacter},
        {"x.y|z", SeparatorVerdict::ForbiddenCharacter},
        {" ? ", SeparatorVerdict::ForbiddenCharacter},
        {"-\t-", SeparatorVerdict::ForbiddenCharacter},
        {" . ", SeparatorVerdict::Accepted},        // a dot is allowed inside a file name
    };
    for (const SeparatorCase &c : cases)
        EXPECT_EQ(separatorVerdict(QString::fromUtf8(c.text)), c.verdict) << c.text;
}

TEST(SeparatorTest, RefusalsShowTheirBoxes)
{
    test::FakeServices fakes;
    // An accepted separator shows no box at all.
    EXPECT_TRUE(checkSeparator(QStringLiteral(" - ")));
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    // last() is the latest box shown, so each check below reads the box of the call just before
    // it.
    EXPECT_FALSE(checkSeparator(QStringLiteral("--")));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Séparateur de champs"));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Séparateur de champs non valide:\nVeuillez écrire un séparateur de trois caractères minimum."));

    EXPECT_FALSE(checkSeparator(QStringLiteral("   ")));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Séparateur de champs non valide:\nVeuillez écrire un séparateur de champs."));

    EXPECT_FALSE(checkSeparator(QStringLiteral(" / ")));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n\\/:*?\"<>|"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Séparateur de champs"));
}

TEST(SeparatorTest, FilterLosesEmptyPatternsKeepingOrderAndCase)
{
    // Each pair is an input and its cleaned filter: blanks around patterns are trimmed, and an
    // input with no pattern left, blank or only semicolons, gives "*.mp3".
    const std::pair<const char *, const char *> cases[] = {
        {";*.MP3;;*.Ogg;", "*.MP3;*.Ogg"},
        {"*.mp3", "*.mp3"},
        {"   ", "*.mp3"},
        {";;", "*.mp3"},
        {" *.wav ; ;*.mp3 ", "*.wav;*.mp3"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(cleanFileFilter(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(SeparatorTest, CaptionsFollowTheSeparator)
{
    EXPECT_EQ(separatorExample(QStringLiteral(" * ")), QStringLiteral("Artiste * Album * Chanson"));
    // With an empty second argument the album name stays bare; a non-empty one is added after a
    // dot, as in "Album.MAlb".
    EXPECT_EQ(albumDirectoryCaption(QStringLiteral(" - "), QString()),
              QStringLiteral("Afficher les sous-répertoires de niveau 1, du genre : /Artiste - Album/Chanson"));
    EXPECT_EQ(albumDirectoryCaption(QStringLiteral(" - "), QStringLiteral("MAlb")),
              QStringLiteral("Afficher les sous-répertoires de niveau 1, du genre : /Artiste - Album.MAlb/Chanson"));
}

} // namespace
