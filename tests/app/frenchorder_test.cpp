// auralith-cli browse lists the selector's values in French order whatever the locale it runs under:
// "É" with "E", "Œ" as "OE", case only between names otherwise equal.
#include "support/clirun.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace au;

TEST(FrenchOrder, BrowseListsValuesInFrenchOrderUnderAnyLocale)
{
    const QString music = test::freshDir(QStringLiteral("music")) + u'/';
    for (const char16_t *name : {u"Zaz - Recto - Un.mp3", u"Édith Piaf - Œuvres - La foule.mp3", u"Edith Piaf - Odes - Hymne.mp3",
                                 u"Eric - Ovni - Deux.mp3", u"Orelsan - Arbre - Trois.mp3", u"zaz - Recto - Quatre.mp3",
                                 u"Œdipe - Ombre - Cinq.mp3"})
        test::writeFile(music + QString::fromUtf16(name), "x");
    const QString home = test::freshDir(QStringLiteral("home"));
    const QByteArray savedAll = qgetenv("LC_ALL");
    const bool hadAll = qEnvironmentVariableIsSet("LC_ALL");
    for (const char *locale : {"C", "C.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8"}) {
        qputenv("LC_ALL", locale);
        // File names give the values (the default mode): "zaz" is "Zaz" met first, in listing order.
        const test::CliRun artists = test::runCliAs({QStringLiteral("browse"), music}, home);
        EXPECT_EQ(artists.status, 0) << locale << "\n" << artists.errText().toStdString();
        EXPECT_EQ(artists.outText(), QStringLiteral("Edith Piaf\nÉdith Piaf\nEric\nŒdipe\nOrelsan\nzaz\n")) << locale;
        const test::CliRun albums = test::runCliAs({QStringLiteral("browse"), QStringLiteral("--by"), QStringLiteral("album"), music}, home);
        EXPECT_EQ(albums.status, 0) << locale << "\n" << albums.errText().toStdString();
        EXPECT_EQ(albums.outText(), QStringLiteral("Arbre\nOdes\nŒuvres\nOmbre\nOvni\nRecto\n")) << locale;
    }
    if (hadAll)
        qputenv("LC_ALL", savedAll);
    else
        qunsetenv("LC_ALL");
}
