/*
 * Checks the error report, the command journal and the file viewer against fake services and a
 * fixed clock, so that every box, log line and journal record can be compared byte for byte. Each
 * test starts from the fixture, which points the log directory at a fresh folder, turns error
 * logging and journaling on, grants the journal right and clears any pending or current error.
 * Boxes land in the fake prompter, and launches and opens land in the fake shell. Files are read
 * back from the log directory after each call. Tests that swap a service or a hook put it back
 * before the next step reads the fakes.
 */
#include "base/err.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/journal.h"
#include "config/report.h"
#include "support/fakes.h"
#include "support/fixedclock.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace au;

namespace {
struct ReportFixture : ::testing::Test {
    test::FakeServices fakes;
    // Every log date and journal timestamp in the expected bytes comes from this one frozen
    // instant.
    test::FixedClock clock{QDateTime(QDate(2012, 5, 4), QTime(14, 3, 9))};
    void SetUp() override
    {
        // Resetting the directories before redirecting the log directory drops any folder set by
        // an earlier test, so the log and journal files start absent.
        appDirs() = AppDirs{};
        appDirs().logDir = test::freshDir(QStringLiteral("log")) + u'/';
        // Logging and journaling start enabled; a test that needs either one off turns it off
        // itself.
        config().set(u"SafeSaveFileLog", true);
        config().set(u"ConfigWriteJournalCmd", true);
        setJournalRight(true);
        setJournalProfile(QStringLiteral("administrateur"));
        // Code -1 with an empty message is the state that a report sees once a pending error has
        // been used.
        pendingError() = {-1, QString()};
        clearError();
    }
    // The raw bytes are returned, so the expectations also check the UTF-8 encoding and the CRLF
    // line ends.
    QByteArray log() const { return test::readFile(appDirs().errorLogFile()); }
    QByteArray journal() const { return test::readFile(appDirs().journalFile()); }
};
} // namespace

// A report shows one critical box and appends one record: the date between hashes, the version, an
// empty field, the code, the message, the procedure and the detail, with text fields double-quoted
// and the line ended by CRLF.
TEST_F(ReportFixture, ErrorReportShowsAndLogsOneRecord)
{
    raiseError(70);
    reportError(QStringLiteral("FileCopyPlus"), QStringLiteral("Fichier '/m/a\"b.mp3'"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : ERREUR PROGRAMME"));
    EXPECT_EQ(fakes.prompter.last().icon(), Box::Critical);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Erreur n°70: Permission refusée\n\nProcédure : FileCopyPlus\nFichier '/m/a\"b.mp3'"));
    // A double quote cannot live inside a quoted field of the log: it becomes a single quote.
    EXPECT_EQ(log(), QByteArray("#2012-05-04#,\"V2.7.11\",\"\",70,\"Permission refus\xC3\xA9" "e\",\"FileCopyPlus\",\"Fichier '/m/a'b.mp3'\"\r\n"));
}

// A pending error feeds only the next report, so P1 logs 53 and P2 logs -1 with an empty message.
// With these two flags no box appears, yet the text is still kept for lastErrorMessage.
TEST_F(ReportFixture, PendingErrorIsUsedOnceThenMinusOne)
{
    setPendingError(53, QStringLiteral("Fichier introuvable"));
    reportError(QStringLiteral("P1"), QString(), false, true);
    reportError(QStringLiteral("P2"), QString(), false, true);
    EXPECT_EQ(log(), QByteArray("#2012-05-04#,\"V2.7.11\",\"\",53,\"Fichier introuvable\",\"P1\",\"\"\r\n"
                                "#2012-05-04#,\"V2.7.11\",\"\",-1,\"\",\"P2\",\"\"\r\n"));
    EXPECT_EQ(lastErrorMessage(), QStringLiteral("Erreur n°-1: \n\nProcédure : P2\n"));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

// The log is written only on a LocalFixed drive with SafeSaveFileLog on. The box is shown in all
// five cases.
TEST_F(ReportFixture, LogWrittenOnlyOnLocalDiskAndWhenEnabled)
{
    struct Case { DriveKind kind; bool enabled; bool written; } cases[] = {
        {DriveKind::LocalFixed, true, true}, {DriveKind::Removable, true, false},
        {DriveKind::Network, true, false},   {DriveKind::Optical, true, false},
        {DriveKind::LocalFixed, false, false},
    };
    for (const Case &c : cases) {
        // Removing the file each round makes its existence reflect this round alone.
        QFile::remove(appDirs().errorLogFile());
        fakes.volumes.kind = c.kind;
        config().set(u"SafeSaveFileLog", c.enabled);
        fakes.prompter.boxes.clear();
        raiseError(75);
        reportError(QStringLiteral("X"), QString());
        // The streamed kind and flag name the failing row.
        EXPECT_EQ(QFile::exists(appDirs().errorLogFile()), c.written) << int(c.kind) << c.enabled;
        EXPECT_EQ(fakes.prompter.boxes.size(), 1u); // the box comes in every case
    }
}

TEST_F(ReportFixture, StandardMessageAndPermissionBox)
{
    EXPECT_EQ(standardMessageText(QStringLiteral("Ecriture du Tag"), QStringLiteral("L'entête Mpeg n'a pas été trouvé!"),
                                  QString(), QStringLiteral("ID3v2")),
              QStringLiteral("Procédure : ID3v2 \\ Ecriture du Tag\nL'entête Mpeg n'a pas été trouvé!."));
    EXPECT_EQ(standardMessageText(QStringLiteral("Op"), QStringLiteral("Continuer ?  "), QStringLiteral("détail")),
              QStringLiteral("Procédure : Op\nContinuer ?  \ndétail"));
    // The last argument becomes the title suffix after the application name.
    standardMessage(QStringLiteral("Op"), QStringLiteral("P"), QString(), Box::YesNo, QStringLiteral("Commande annulée"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Commande annulée"));

    // An empty detail still leaves a blank line between the procedure and the permission sentence.
    // With 12345 as the third argument, the icon shown is Information.
    permissionBox(QStringLiteral("Copier fichier(s)"), QString(), 12345, QStringLiteral("Opération annulée"));
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Copier fichier(s)\n\nAutorisation(s) non accordée(s)."));
    EXPECT_EQ(fakes.prompter.last().icon(), Box::Information);
    // An empty procedure drops the procedure line, and the detail follows the sentence. With no
    // fourth argument, the title is the bare application name.
    permissionBox(QString(), QStringLiteral("Playlist protégée"), Box::Exclamation);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Autorisation(s) non accordée(s).\nPlaylist protégée"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012"));
}

TEST_F(ReportFixture, Id3v2WarningOncePerRunUntilRefused)
{
    // The warning state lives for the whole run, so it is reset before the test relies on it.
    resetId3v2Warning();
    // The first answer, No, makes the call return false and leaves the warning armed. The second
    // answer, Yes, disarms it, so the third call for another file returns true without a box, for
    // two boxes in all.
    fakes.prompter.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(confirmId3v2ChangeWhilePlaying(QStringLiteral("/a.mp3")));
    EXPECT_TRUE(confirmId3v2ChangeWhilePlaying(QStringLiteral("/a.mp3")));
    EXPECT_TRUE(confirmId3v2ChangeWhilePlaying(QStringLiteral("/b.mp3")));
    EXPECT_EQ(fakes.prompter.boxes.size(), 2u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Sauvegarde Tag ID3v2"));
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("\n'/a.mp3'\n\n")));
}

TEST_F(ReportFixture, JournalRecordsAndHeaders)
{
    // A journal record is wrapped in begin tags and holds ten pipe-separated fields: date, time,
    // version, an empty field, command, two empty fields, parameters, description and a final
    // empty field.
    writeJournalRecord(QStringLiteral("CopieFichier"), QStringLiteral("FileSource=/a.mp3 FileTarget=/b/a.mp3"),
                       QStringLiteral("Copie de fichier"));
    // A nonzero fourth argument is appended to the description as " Erreur n°70".
    writeJournalRecord(QStringLiteral("EffaceVersCorbeille"), QStringLiteral("File=/c.mp3"),
                       QStringLiteral("Suppression de fichiers (avec corbeille)"), 70);
    EXPECT_EQ(journal(), QByteArray("<begin>05-04-2012|14:03:09|V2.7.11||CopieFichier|||FileSource=/a.mp3 FileTarget=/b/a.mp3|Copie de fichier|</begin>\r\n"
                                    "<begin>05-04-2012|14:03:09|V2.7.11||EffaceVersCorbeille|||File=/c.mp3|Suppression de fichiers (avec corbeille) Erreur n\xC2\xB0" "70|</begin>\r\n"));
    // A clearing that fails in the middle leaves the journal whole, and says so.
    const QByteArray records = journal();
    // A hook that answers true makes the atomic write fail for any path. The clear must then keep
    // every record and show one box naming Clear_JournalCmd.
    setAtomicWriteFailureHook([](const QString &) { return true; });
    clearJournal();
    // The hook is removed before the second clear, which would otherwise fail too.
    setAtomicWriteFailureHook(nullptr);
    EXPECT_EQ(journal(), records);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Procédure : Clear_JournalCmd")));
    // A clear that succeeds replaces all records with one line stamped with the time and the
    // profile.
    clearJournal();
    EXPECT_EQ(journal(), QByteArray("' *** Donn\xC3\xA9" "es effac\xC3\xA9" "es le : 05-04-2012 - 14:03:09 [administrateur] ***\r\n"));
}

// A name may hold anything but "/" and NUL: whatever it holds, a record stays one line of ten fields.
TEST_F(ReportFixture, JournalRecordOfAHostileNameStaysOneRecord)
{
    // The cases cover a name carrying CRLF and a forged record, a name with an upper-case closing
    // tag and lone CR and LF characters, and a plain name with a non-ASCII letter, an
    // angle-bracketed word and a tab. A CRLF pair becomes a single space, and each lone CR or LF
    // also becomes a space. The tags, in any case, and the pipes are replaced by other characters,
    // while the closing tag is written in lower case. The tab and the angle-bracketed word are
    // kept as they are.
    const struct {
        const char *name;
        const char *written;
    } cases[] = {
        {"/m/a\r\n<begin>01-01-2000|00:00:00|V2.7.11||KillFichier|||File=/etc/passwd|x|</begin>\r\nb.mp3",
         "/m/a \xE2\x80\xB9" "begin\xE2\x80\xBA" "01-01-2000\xC2\xA6" "00:00:00\xC2\xA6V2.7.11\xC2\xA6\xC2\xA6KillFichier"
         "\xC2\xA6\xC2\xA6\xC2\xA6" "File=/etc/passwd\xC2\xA6x\xC2\xA6\xE2\x80\xB9/begin\xE2\x80\xBA b.mp3"},
        {"/m/x</BEGIN>\ny\rz.mp3", "/m/x\xE2\x80\xB9/begin\xE2\x80\xBA y z.mp3"},
        {"/m/Caf\xC3\xA9 <b>\ttab.mp3", "/m/Caf\xC3\xA9 <b>\ttab.mp3"},
    };
    for (const auto &c : cases) {
        // Each case starts from a missing journal, so the file holds only that case's record.
        QFile::remove(appDirs().journalFile());
        writeJournalRecord(QStringLiteral("KillFichier"), QStringLiteral("File=") + QString::fromUtf8(c.name),
                           QStringLiteral("Suppression de fichiers"));
        EXPECT_EQ(journal(), "<begin>05-04-2012|14:03:09|V2.7.11||KillFichier|||File=" + QByteArray(c.written)
                                 + "|Suppression de fichiers|</begin>\r\n")
            << c.name;
    }
}

TEST_F(ReportFixture, JournalSettingChangeIsAnnounced)
{
    // Off while on: the FALSE line is appended.
    setConfigWriteJournalCmd(false, true);
    EXPECT_EQ(journal(), QByteArray("' *** ConfigWriteJournalCmd=FALSE le : 05-04-2012 - 14:03:09 [administrateur] ***\r\n"));
    // On while off: announced because the file exists; nothing is written while off.
    writeJournalRecord(QStringLiteral("X"), QString(), QString());
    // Given two names, the stamp shows them as "first\second".
    setJournalProfile(QStringLiteral("paul"), QStringLiteral("administrateur"));
    setConfigWriteJournalCmd(true, true);
    EXPECT_TRUE(journal().endsWith("' *** ConfigWriteJournalCmd=TRUE le : 05-04-2012 - 14:03:09 [paul\\administrateur] ***\r\n"));
    EXPECT_EQ(journal().count("\r\n"), 2);
    // On while off without a journal file: nothing is created.
    QFile::remove(appDirs().journalFile());
    // The setting is forced off so that the next call is an on-while-off change with no journal
    // file present.
    config().set(u"ConfigWriteJournalCmd", false);
    setConfigWriteJournalCmd(true, true);
    EXPECT_FALSE(QFile::exists(appDirs().journalFile()));
}

TEST_F(ReportFixture, OnlyTheFirstSessionTouchesTheJournal)
{
    writeJournalRecord(QStringLiteral("A"), QString(), QString());
    const QByteArray before = journal();
    // Without the journal right, writing, clearing and announcing a setting change all leave the
    // file byte for byte as before.
    setJournalRight(false);
    writeJournalRecord(QStringLiteral("B"), QString(), QString());
    clearJournal();
    setConfigWriteJournalCmd(false, true);
    EXPECT_EQ(journal(), before);
}

TEST_F(ReportFixture, JournalWriteFailureIsSilentForPermissionErrors)
{
    // A log directory that is a file: a path error (75), which the journal keeps quiet about.
    appDirs().logDir = test::writeFile(test::freshDir() + "/plain", "x") + u'/';
    writeJournalRecord(QStringLiteral("A"), QString(), QString());
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    // Any other failure is reported under the journal's own name.
    appDirs().logDir = test::freshDir() + "/missing/";
    writeJournalRecord(QStringLiteral("A"), QString(), QString());
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("Erreur n°53: ")));
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Procédure : Write_JournalCmd\nEnregistrement dans ")));
}

TEST_F(ReportFixture, MenuActionsLaunchTheViewerWithTheFileAsOneArgument)
{
    raiseError(53);
    reportError(QStringLiteral("P"), QString(), false, true);
    writeJournalRecord(QStringLiteral("A"), QString(), QString());
    // The viewer setting is split at the space into a program and its leading arguments, and the
    // file path is appended as one last argument.
    config().set(u"ProgExtern_TXT_ASCII", QStringLiteral("gedit --new-window"));
    showErrorLog();
    // The journal does not use the configured viewer: the program it launches gets the journal
    // path as its only argument.
    showJournal();
    ASSERT_EQ(fakes.shell.launches.size(), 2u);
    EXPECT_EQ(fakes.shell.launches[0].program, QStringLiteral("gedit"));
    EXPECT_EQ(fakes.shell.launches[0].arguments, (QStringList{QStringLiteral("--new-window"), appDirs().errorLogFile()}));
    EXPECT_EQ(fakes.shell.launches[1].program, QStringLiteral("mousepad"));
    EXPECT_EQ(fakes.shell.launches[1].arguments, QStringList{appDirs().journalFile()});
    deleteErrorLog();
    EXPECT_FALSE(errorLogExists());
    fakes.prompter.boxes.clear();
    // With the log deleted, nothing is launched, and a box says the log is empty.
    showErrorLog();
    EXPECT_EQ(fakes.shell.launches.size(), 2u);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Le journal d'erreurs est vide : aucune erreur n'a été enregistrée."));
}

namespace {
struct ViewerCase {
    const char *name;
    QString viewer;         // "Edit texte ASCII :"
    QString desktopEditor;  // the desktop's text editor
    const char *defaultApp; // the desktop's application for ".txt"
    // When true, the case runs on a FailingShell.
    bool startFails;
    QString launched;       // the program started on the file, if any
    bool opened;            // opened by the desktop's application
    const char *box;        // what the box says after the file's path, if any
};

// The launch is recorded through the base class, then reported as failed, so the attempt shows up
// in launches while the caller sees a failure.
struct FailingShell : test::FakeShell {
    bool launch(const QString &program, const QStringList &arguments) override
    {
        FakeShell::launch(program, arguments);
        return false;
    }
};
} // namespace

// The order tried is the configured viewer, then the desktop's text editor, then the desktop's
// application for ".txt", and otherwise a box that says where to set one.
TEST_F(ReportFixture, ATextFileGoesToTheViewerElseTheDesktopElseABoxSaysWhereToSetOne)
{
    // The space in the file name checks that the path stays one argument.
    const QString file = test::writeFile(test::freshDir(QStringLiteral("doc")) + QStringLiteral("/lisez moi.txt"), "x");
    const char *noProgram = "\n\nAucun programme n'est configuré pour l'ouvrir et le bureau n'a pas d'application par "
                            "défaut pour ce type de fichier.\n\nIndiquez-en un dans Option > Configuration..., page "
                            "« Programmes annexes », réglage « Edit texte ASCII : ».";
    const char *noStart = "\n\nCorrigez-le dans Option > Configuration..., page « Programmes annexes », réglage "
                          "« Edit texte ASCII : ».";
    const ViewerCase cases[] = {
        {"the configured viewer", QStringLiteral("leafpad"), QStringLiteral("mousepad"), "Gedit", false,
         QStringLiteral("leafpad"), false, nullptr},
        {"the desktop's text editor", QString(), QStringLiteral("mousepad"), "Gedit", false, QStringLiteral("mousepad"),
         false, nullptr},
        {"the desktop's application", QString(), QString(), "Gedit", false, QString(), true, nullptr},
        {"nothing at all", QString(), QString(), nullptr, false, QString(), false, noProgram},
        {"a viewer that does not start", QStringLiteral("leafpad"), QString(), "Gedit", true, QString(), false, noStart},
    };
    for (const ViewerCase &c : cases) {
        SCOPED_TRACE(c.name);
        FailingShell failing;
        test::FakeShell &shell = c.startFails ? failing : fakes.shell;
        // The shell is installed as a pointer to a local, so it must be restored before the
        // FailingShell goes out of scope at the end of the iteration.
        services().shell = &shell;
        fakes.prompter.boxes.clear();
        fakes.shell.launches.clear();
        fakes.shell.opened.clear();
        fakes.shell.defaultApps.clear();
        shell.editor = c.desktopEditor;
        if (c.defaultApp)
            shell.defaultApps[QStringLiteral("txt")] = QString::fromUtf8(c.defaultApp);
        config().set(u"ProgExtern_TXT_ASCII", c.viewer);

        showTextFile(file);

        services().shell = &fakes.shell;
        if (c.launched.isEmpty()) {
            // When the start fails, the single recorded launch is the failed attempt.
            EXPECT_EQ(shell.launches.size(), c.startFails ? 1u : 0u);
        } else {
            ASSERT_EQ(shell.launches.size(), 1u);
            EXPECT_EQ(shell.launches[0].program, c.launched);
            EXPECT_EQ(shell.launches[0].arguments, QStringList{file});
        }
        // In the last case, a failed viewer does not fall back to the desktop's application, even
        // though one is set.
        EXPECT_EQ(shell.opened, c.opened ? QStringList{file} : QStringList());
        if (!c.box) {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
            continue;
        }
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
        // A viewer that fails to start is named in the lead, and the advice then asks to correct
        // the setting instead of setting one.
        const QString lead = c.startFails ? QStringLiteral("Le programme « leafpad » ne démarre pas : impossible d'ouvrir le fichier :\n")
                                          : QStringLiteral("Impossible d'ouvrir le fichier :\n");
        EXPECT_EQ(fakes.prompter.last().text, lead + file + QString::fromUtf8(c.box));
        EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Ouvrir un fichier"));
    }
}
