// The desktop's program for a media file started through its desktop entry: the entry's own arguments
// come with it, the file arrives as one argument whatever its name, and it is never handed to `env`, a
// shell or an interpreter as the program to run, even when it has its execute bit and holds shell lines.
#include "platform/desktop/desktopshell.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

using namespace au;

namespace {

const QFile::Permissions kRunnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The words a fake program recorded: its own name, its arguments, then "A=<value of A>".
QStringList recorded(const QString &file)
{
    QByteArray bytes = test::readFile(file);
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    QStringList words;
    for (const QByteArray &w : bytes.split('\0'))
        words << QString::fromUtf8(w);
    return words;
}

} // namespace

TEST(DesktopLaunch, AMediaFileReachesTheEntrysProgramWholeAndNeverRunsAsAProgram)
{
    // Everything is laid before the first question to the desktop: it reads its entries once.
    const QString root = QFileInfo(test::freshDir(QStringLiteral("lancement"))).canonicalFilePath() + u'/';
    const QString bin = root + QStringLiteral("bin/");
    const QString records = root + QStringLiteral("traces/");
    const QString marker = root + QStringLiteral("execute");
    QDir().mkpath(records);
    // Each fake program writes how it was started into traces/<its name>, NUL between words.
    const QByteArray recorder = "#!/bin/sh\nout='" + QFile::encodeName(records) + "'\"$(basename \"$0\")\"\n"
                                "printf '%s\\0' \"$(basename \"$0\")\" \"$@\" \"A=$A\" > \"$out.part\"\n"
                                "mv \"$out.part\" \"$out\"\n";
    for (const char *name : {"lecteur", "lecteur-env", "sh", "flatpak", "bash"})
        QFile::setPermissions(test::writeFile(bin + QString::fromLatin1(name), recorder), kRunnable);

    struct Case {
        const char *entry;
        const char *type;
        const char *extension;
        QByteArray exec;
        const char *program; // the fake program that must record, or nullptr when the entry is refused
        int fileAt;          // where the file must stand in that program's words (after "-c ..." for sh)
    };
    const QByteArray b = QFile::encodeName(bin);
    const Case cases[] = {
        // Entries that would run the file itself: refused, the desktop has no program for the type.
        {"essai-script", "audio/x-aiff", "aiff", b + "bash %f", nullptr, 0},
        {"essai-env-seul", "audio/x-ms-wma", "wma", "env A=1 %f", nullptr, 0},
        {"essai-prog", "audio/mpeg", "mp3", b + "lecteur %f", "lecteur", 1},
        {"essai-env", "audio/flac", "flac", "env A=1 " + b + "lecteur-env %U", "lecteur-env", 1},
        {"essai-sh", "audio/x-wav", "wav", b + "sh -c \"exit 0\" sh %f", "sh", 4},
        {"essai-flatpak", "audio/mp4", "m4a", b + "flatpak run x %U", "flatpak", 3},
    };

    const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/");
    QByteArray defaults = "[Default Applications]\n";
    for (const Case &c : cases) {
        test::writeFile(apps + QString::fromLatin1(c.entry) + QStringLiteral(".desktop"),
                        QByteArray("[Desktop Entry]\nType=Application\nName=") + c.entry + "\nExec=" + c.exec
                            + "\nMimeType=" + c.type + ";\n");
        defaults += QByteArray(c.type) + '=' + c.entry + ".desktop\n";
    }
    // The text editor, started later by path with a file as its one argument.
    test::writeFile(apps + QStringLiteral("essai-editeur.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Editeur\nExec=env A=1 " + b
                        + "lecteur %F\nMimeType=text/plain;\n");
    defaults += "text/plain=essai-editeur.desktop\n";
    test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"), defaults);

    // A name made to break a command line, starting with '-'; an MP3 header, then lines a shell would run.
    const QString media = root + QStringLiteral("media/");
    const QByteArray content = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00\n", 11) + "touch '" + QFile::encodeName(marker)
                             + "'\n" + QByteArray(512, '\0');
    auto mediaFile = [&](const Case &c) {
        return media + QStringLiteral("-x chanson \"d'été\" ; $(id) `id`.") + QString::fromLatin1(c.extension);
    };
    for (const Case &c : cases)
        QFile::setPermissions(test::writeFile(mediaFile(c), content), kRunnable);

    DesktopShell shell;
    for (const Case &c : cases) {
        const QString file = mediaFile(c);
        const QString id = QString::fromLatin1(c.entry) + QStringLiteral(".desktop");
        SCOPED_TRACE(c.exec.constData());
        EXPECT_EQ(shell.defaultApplicationId(file), c.program ? id : QString());
        EXPECT_EQ(shell.openWithApplication(id, file), c.program != nullptr);
    }
    // What is shown for "env A=1 <program> %U" is the program, not env; so is the editor.
    EXPECT_EQ(shell.defaultApplicationPath(mediaFile(cases[3])), bin + QStringLiteral("lecteur-env"));
    EXPECT_EQ(shell.textEditor(), bin + QStringLiteral("lecteur"));

    for (const Case &c : cases) {
        if (!c.program)
            continue;
        SCOPED_TRACE(c.exec.constData());
        const QString trace = records + QString::fromLatin1(c.program);
        if (!test::waitUntil([&] { return QFileInfo::exists(trace); }, 10000)) {
            ADD_FAILURE() << "not started";
            continue;
        }
        const QStringList words = recorded(trace);
        if (words.size() <= c.fileAt) {
            ADD_FAILURE() << words.join(u' ').toStdString();
            continue;
        }
        const QString arrived = words[c.fileAt];
        // %U may bring a file URI or the path itself.
        const QString local = arrived.startsWith(QStringLiteral("file:")) ? QUrl(arrived).toLocalFile() : arrived;
        EXPECT_EQ(local, mediaFile(c)) << "the file arrives whole: " << arrived.toStdString();
        EXPECT_EQ(words.count(arrived), 1);
    }
    EXPECT_TRUE(recorded(records + QStringLiteral("lecteur-env")).endsWith(QStringLiteral("A=1")))
        << "the entry's own arguments come with its program";
    EXPECT_FALSE(QFileInfo::exists(records + QStringLiteral("bash")));
    // A file run as a script would have had the time the others took, and one more second.
    EXPECT_FALSE(test::waitUntil([&] { return QFileInfo::exists(marker); }, 1000)) << "the media file ran as a program";
}

TEST(DesktopLaunch, AShellEnvOrInterpreterNeverGetsAnExistingFileAsItsFirstArgument)
{
    const QString root = QFileInfo(test::freshDir(QStringLiteral("lanceurs"))).canonicalFilePath() + u'/';
    const QString media = test::writeFile(root + QStringLiteral("chanson.mp3"), "ID3\n");
    const QString disguised = root + QStringLiteral("lecteur");
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), disguised));
    const QString player = test::writeFile(root + QStringLiteral("vlc"), "#!/bin/sh\n");
    struct Case { QString program; QStringList arguments; bool refused; } cases[] = {
        {QStringLiteral("/usr/bin/env"), {media}, true},
        {QStringLiteral("env"), {QStringLiteral("A=1"), media}, true},
        {QStringLiteral("bash"), {media}, true},
        {QStringLiteral("/usr/bin/python3.11"), {media}, true},
        {QStringLiteral("perl"), {media}, true},
        {QStringLiteral("nohup"), {media}, true},
        {disguised, {media}, true},
        // The file as a value of a command the user wrote, or no file at all: the user's choice.
        {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0"), media}, false},
        {QStringLiteral("env"), {QStringLiteral("A=1"), QStringLiteral("vlc"), media}, false},
        {QStringLiteral("bash"), {root + QStringLiteral("absent.mp3")}, false},
        {player, {media}, false},
        {QStringLiteral("shotwell"), {media}, false},
        {QStringLiteral("envoyer"), {media}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runsFileAsProgram(c.program, c.arguments), c.refused)
            << c.program.toStdString() << ' ' << c.arguments.join(u' ').toStdString();
    DesktopShell shell;
    EXPECT_FALSE(shell.launch(QStringLiteral("/usr/bin/env"), {media}));
}
