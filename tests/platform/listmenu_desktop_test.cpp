// The program the desktop associates with a file's type, as "Ou&vrir avec" of the list's pop-up menu
// offers it: a desktop entry of the private data directory made the default for MP3 files in the private
// configuration, its program found by path or along PATH; none for a program file or an unknown type.
#include "platform/desktop/desktopshell.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;

TEST(DesktopShell, TheAssociatedProgramOfAFileTypeIsItsDesktopEntrysProgram)
{
    // Everything is laid before the first question to the desktop: it reads its entries once.
    const QString bin = QFileInfo(test::freshDir(QStringLiteral("bin"))).canonicalFilePath() + u'/';
    const QString program = test::writeFile(bin + QStringLiteral("lecteur-essai"), "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString viewer = test::writeFile(bin + QStringLiteral("visionneuse-essai"), "#!/bin/sh\n");
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");

    const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/");
    QDir().mkpath(apps);
    test::writeFile(apps + QStringLiteral("essai-audio.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Essai audio\nExec=" + program.toUtf8()
                        + " %f\nMimeType=audio/mpeg;\n");
    // A bare program name is looked for along PATH.
    test::writeFile(apps + QStringLiteral("essai-image.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Essai image\nExec=visionneuse-essai %f\nMimeType=image/png;\n");
    test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                    "[Default Applications]\naudio/mpeg=essai-audio.desktop\nimage/png=essai-image.desktop\n");

    const QString media = test::freshDir(QStringLiteral("media")) + u'/';
    QByteArray mp3("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    mp3 += QByteArray(2048, '\0');
    const QString song = test::writeFile(media + QStringLiteral("chanson.mp3"), mp3);
    const QString picture = test::writeFile(media + QStringLiteral("pochette.png"),
                                            QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0'));
    const QString script = test::writeFile(media + QStringLiteral("lancer.sh"), "#!/bin/sh\necho\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Bytes of no known kind (a run of 0x01 would be taken for a TGA picture by content sniffing).
    const QString unknown = test::writeFile(media + QStringLiteral("inconnu.zzqx"), QByteArray("\x00\x9f\x01\xfe", 4).repeated(16));

    DesktopShell shell;
    EXPECT_EQ(shell.defaultApplicationPath(song), program);
    EXPECT_EQ(shell.defaultApplicationPath(picture), viewer);
    EXPECT_EQ(shell.defaultApplicationPath(script), QString()) << "a program file is run by no other program";
    EXPECT_EQ(shell.defaultApplicationPath(unknown), QString());
}
