// auralith-cli tag, run as a program with its own HOME and profile: the values it sets are read back by
// mutagen, untouched values stay, removals, the profile's rights, usage errors, the journal; then the
// whole save (backup copy, ID3v2 rewrite, ID3v1 rewrite) under injected faults (ENOSPC, EIO, a failed
// rename at each call in turn, through the preloaded fault library) and killed with SIGKILL at random
// moments: each time the file is the old one or a complete new one, and nothing else is left but the
// backup (a whole copy of the original) and clearly named temporary files.
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "support/faultrun.h"
#include "support/clirun.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <map>

using namespace au;
using namespace au::test;

namespace {

const QString kShim = QStringLiteral(AURALITH_FAULT_SHIM);

QString cli() { return qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith-cli"); }

// A HOME whose profile has both tag rights (or not) and the command journal on.
QString homeWithProfile(bool rights)
{
    const QString home = freshDir(QStringLiteral("home"));
    const AppDirs saved = appDirs();
    appDirs().userCfgDir = home + QStringLiteral("/.config/auralith/");
    QDir().mkpath(appDirs().userCfgDir);
    setOpenProfileName(DefaultProfileName);
    config().resetDefaults();
    config().set(u"GlobSecuEnrTagMP3V1", rights);
    config().set(u"GlobSecuEnrTagMP3V2", rights);
    config().set(u"ConfigWriteJournalCmd", true);
    EXPECT_TRUE(SaveFichierInit());
    config().resetDefaults();
    appDirs() = saved;
    return home;
}

// No ID3v2 tag reads as no values.
QJsonObject mutagenV2(const QString &path)
{
    const QJsonObject v = mutagenId3v2(path);
    return v.contains(QStringLiteral("none")) ? QJsonObject() : v;
}

QProcessEnvironment envFor(const QString &home, const QString &fault = QString(), const QString &faultDir = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    if (!fault.isEmpty()) {
        addFault(env, kShim, fault, faultDir);
    }
    return env;
}

const QStringList kSetArgs{QStringLiteral("tag"), QStringLiteral("titre=Nouveau titre"),
                           QStringLiteral("artiste=Quelqu'un"), QStringLiteral("commentaire=écrit deux fois")};

class CliTag : public ::testing::Test {
protected:
    QString home, media;

    void SetUp() override
    {
        if (plainMp3Bytes().isEmpty() || !haveMutagen())
            GTEST_SKIP() << "lame, sox or mutagen missing";
        home = homeWithProfile(true);
        media = QFileInfo(freshDir(QStringLiteral("media"))).canonicalFilePath() + u'/';
    }
    CliRun run(const QStringList &args, const QString &h = QString()) { return runCliAs(args, h.isEmpty() ? home : h, media); }
    QStringList entries() const
    {
        QStringList e = QDir(media).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        e.sort();
        return e;
    }
    void clearMedia() const
    {
        for (const QString &e : entries())
            QFile::remove(media + e);
    }
};

} // namespace

TEST_F(CliTag, ValuesSetAreReadBackByMutagenAndOthersStay)
{
    const QString f = makeMp3(media + QStringLiteral("a.mp3"));
    const CliRun r = run({"tag", "titre=Été indien", "artiste=Joe Dassin", "album=Le Jardin", "annee=1975", "piste=3/12",
                          "genre=Pop", "commentaire=face A", "langue-commentaire=eng", "paroles=Tu sais, je n'ai jamais",
                          "compositeur=Toto Cutugno", "artiste-original=Albatros", "copyright=CBS", "url=http://ex.fr/",
                          "encode-par=lame", f});
    ASSERT_EQ(r.status, 0) << r.errText().toStdString();
    const QJsonObject v2 = mutagenV2(f);
    const std::pair<const char *, const char *> want[] = {
        {"TIT2", "Été indien"}, {"TPE1", "Joe Dassin"}, {"TALB", "Le Jardin"}, {"TRCK", "3/12"}, {"TCON", "Pop"},
        {"COMM", "eng|face A"}, {"USLT", "fre|Tu sais, je n'ai jamais"}, {"TCOM", "Toto Cutugno"},
        {"TOPE", "Albatros"}, {"TCOP", "CBS"}, {"WXXX", "http://ex.fr/"}, {"TENC", "lame"},
    };
    for (const auto &[id, text] : want)
        EXPECT_EQ(v2[id].toString(), QString::fromUtf8(text)) << id;
    const QString year = v2.contains("TYER") ? v2["TYER"].toString() : v2["TDRC"].toString();
    EXPECT_EQ(year, "1975");
    const QJsonObject v1 = mutagenId3v1(f);
    EXPECT_EQ(v1["TIT2"].toString(), "Été indien");
    EXPECT_EQ(v1["TPE1"].toString(), "Joe Dassin");
    EXPECT_EQ(v1["TRCK"].toString(), "3");
    EXPECT_EQ(v1["COMM"].toString(), "face A");

    // A second command names one field: the others stay in both tags.
    ASSERT_EQ(run({"tag", "album=Autre album", f}).status, 0);
    EXPECT_EQ(mutagenV2(f)["TALB"].toString(), "Autre album");
    EXPECT_EQ(mutagenV2(f)["TIT2"].toString(), "Été indien");
    EXPECT_EQ(mutagenV2(f)["TCOM"].toString(), "Toto Cutugno");
    EXPECT_EQ(mutagenId3v1(f)["TALB"].toString(), "Autre album");
    EXPECT_EQ(mutagenId3v1(f)["TIT2"].toString(), "Été indien");

    // Only the ID3v1 block, by the names `tags --json` uses.
    ASSERT_EQ(run({"tag", "--v1", "title=Court", f}).status, 0);
    EXPECT_EQ(mutagenId3v1(f)["TIT2"].toString(), "Court");
    EXPECT_EQ(mutagenV2(f)["TIT2"].toString(), "Été indien");

    // The journal has one record per tag written.
    const QString journal = QString::fromUtf8(readFile(home + "/.local/state/auralith/cmd.log"));
    EXPECT_EQ(journal.count("|SaveTagFm|||FileSource=" + f + "|TagFmMp3V2|"), 2);
    EXPECT_EQ(journal.count("|SaveTagFm|||FileSource=" + f + "|TagFmMp3V1|"), 3);
    EXPECT_EQ(entries(), QStringList{"a.mp3"});
}

TEST_F(CliTag, RemovalOfEachTag)
{
    const QString f = makeMp3(media + QStringLiteral("a.mp3"));
    ASSERT_EQ(run(kSetArgs + QStringList{f}).status, 0);
    ASSERT_EQ(run({"tag", "--remove", "--v2", f}).status, 0);
    EXPECT_TRUE(mutagenV2(f).isEmpty());
    EXPECT_EQ(mutagenId3v1(f)["TIT2"].toString(), "Nouveau titre");
    ASSERT_EQ(run({"tag", "--remove", "--v1", f}).status, 0);
    EXPECT_EQ(readFile(f), plainMp3Bytes());
    ASSERT_EQ(run(kSetArgs + QStringList{f}).status, 0);
    ASSERT_EQ(run({"tag", "--remove", f}).status, 0);
    EXPECT_EQ(readFile(f), plainMp3Bytes());
    // Nothing left to remove: nothing is written, and that is no failure.
    const auto inode = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(f).constData(), &st);
        return st.st_ino;
    };
    const ino_t before = inode();
    ASSERT_EQ(run({"tag", "--remove", f}).status, 0);
    EXPECT_EQ(inode(), before); // a rewrite would have put a new file under the name
    EXPECT_EQ(readFile(f), plainMp3Bytes());
    EXPECT_EQ(entries(), QStringList{"a.mp3"});
}

TEST_F(CliTag, RefusalsChangeNothing)
{
    const QString f = makeMp3(media + QStringLiteral("a.mp3"));
    const QString ogg = writeFile(media + QStringLiteral("b.ogg"), "OggS" + QByteArray(300, '\1'));
    const QString noRights = homeWithProfile(false);
    const struct {
        QStringList args;
        QString home;
        int status;
        const char *said;
    } rows[] = {
        {{"tag", "titre=x", f}, noRights, 1, "Procédure : Modifier un TAG ID3v2\n\nAutorisation(s) non accordée(s)."},
        {{"tag", "--v1", "titre=x", f}, noRights, 1, "Procédure : Modifier un TAG ID3v1\n\nAutorisation(s) non accordée(s)."},
        {{"tag", "--remove", "--v2", f}, noRights, 1, "Autorisation(s) non accordée(s)."},
        {{"tag", "titre=x", ogg}, QString(), 1, "ce n'est pas un fichier « mp3 »"},
        {{"tag", "titre=x", media + "absent.mp3"}, QString(), 1, "fichier introuvable"},
        {{"tag", "couleur=bleu", f}, QString(), 2, "champ inconnu : couleur"},
        {{"tag", f}, QString(), 2, "aucune valeur à écrire"},
        {{"tag", "titre=x"}, QString(), 2, "usage :"},
        {{"tag", "--remove", "titre=x", f}, QString(), 2, "--remove prend"},
        {{"tag", "--v1", "paroles=la la", f}, QString(), 2, "n'a pas de place dans un tag ID3v1"},
        {{"tag", "--v3", "titre=x", f}, QString(), 2, "option inconnue : --v3"},
    };
    for (const auto &row : rows) {
        const CliRun r = run(row.args, row.home);
        EXPECT_EQ(r.status, row.status) << row.args.join(' ').toStdString() << "\n" << r.errText().toStdString();
        EXPECT_TRUE(r.errText().contains(QString::fromUtf8(row.said))) << r.errText().toStdString();
        EXPECT_EQ(readFile(f), plainMp3Bytes()) << row.args.join(' ').toStdString();
        EXPECT_EQ(readFile(ogg), "OggS" + QByteArray(300, '\1'));
    }
    EXPECT_EQ(entries(), (QStringList{"a.mp3", "b.ogg"}));

    // Another program has the file open: the ID3v2 save stops, the file keeps its name and its bytes.
    QProcess reader;
    reader.setStandardInputFile(f);
    reader.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(reader.waitForStarted());
    const CliRun r = run({"tag", "--v2", "titre=x", f});
    reader.kill();
    reader.waitForFinished();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.errText().contains("Procédure : SaveMp3TagV2 :\n\nLe fichier '" + f
                                     + "' est actuellement en lecture ou utilisé par un autre programme"))
        << r.errText().toStdString();
    EXPECT_EQ(readFile(f), plainMp3Bytes());
    EXPECT_EQ(entries(), (QStringList{"a.mp3", "b.ogg"}));
}

// The states a file may be in after `tag titre=... FILE` (ID3v2 written, then ID3v1, which goes on when
// the first failed): the original, the original with only its new ID3v2 tag or only its new ID3v1
// block, the final file.
struct States {
    QByteArray original, afterV2, onlyV1, final;
    QString name(const QByteArray &b) const
    {
        return b == original ? QStringLiteral("original") : b == afterV2 ? QStringLiteral("ID3v2 seul")
                                                          : b == onlyV1  ? QStringLiteral("ID3v1 seul")
                                                          : b == final   ? QStringLiteral("final")
                                                                         : QString();
    }
};

class CliTagFaults : public CliTag {
protected:
    States states;
    QString file;

    void SetUp() override
    {
        CliTag::SetUp();
        if (IsSkipped())
            return;
        if (!QFileInfo(kShim).isFile())
            GTEST_SKIP() << "fault library not built";
        file = media + QStringLiteral("f.mp3");
    }
    void makeStates(int repeats)
    {
        QByteArray audio;
        for (int i = 0; i < repeats; ++i)
            audio += plainMp3Bytes();
        states.original = audio;
        writeFile(file, audio);
        ASSERT_EQ(run(QStringList{"tag", "--v2"} + kSetArgs.mid(1) + QStringList{file}).status, 0);
        states.afterV2 = readFile(file);
        writeFile(file, audio);
        ASSERT_EQ(run(QStringList{"tag", "--v1"} + kSetArgs.mid(1) + QStringList{file}).status, 0);
        states.onlyV1 = readFile(file);
        writeFile(file, audio);
        ASSERT_EQ(run(kSetArgs + QStringList{file}).status, 0);
        states.final = readFile(file);
        // The reference is checked by an independent reader before it serves.
        ASSERT_EQ(mutagenV2(file)["TIT2"].toString(), "Nouveau titre");
        ASSERT_EQ(mutagenId3v1(file)["TIT2"].toString(), "Nouveau titre");
        ASSERT_NE(states.afterV2, states.original);
        ASSERT_NE(states.final, states.afterV2);
        clearMedia();
    }
    // What is beside the file: the backup (a whole copy of the original, kept only with the alarm) and
    // the writers' temporary files ".auralith-XXXXXX-f.mp3", ".auralith-XXXXXX-f.mp3.RenTmp".
    void checkBeside(const QString &context, bool temporariesAllowed, bool *backupKept = nullptr)
    {
        static const QRegularExpression temporary(QStringLiteral("^\\.auralith-[A-Za-z0-9]{6}-f\\.mp3(\\.RenTmp)?$"));
        for (const QString &e : entries()) {
            if (e == u"f.mp3")
                continue;
            if (e == u"f.mp3.RenTmp") {
                EXPECT_EQ(readFile(media + e), states.original) << context.toStdString() << ": partial backup";
                if (backupKept)
                    *backupKept = true;
                continue;
            }
            EXPECT_TRUE(temporariesAllowed && temporary.match(e).hasMatch()) << context.toStdString() << ": left " << e.toStdString();
        }
    }
};

TEST_F(CliTagFaults, EveryInjectedFaultLeavesTheOldOrTheNewFileAndIsSaid)
{
    makeStates(4);
    const std::pair<const char *, QStringList> faults[] = {
        {"write", {"ENOSPC", "EIO"}}, {"creat", {"ENOSPC", "EIO"}}, {"fsync", {"ENOSPC", "EIO"}},
        {"close", {"ENOSPC", "EIO"}}, {"rename", {"ENOSPC", "EIO", "EXDEV"}},
    };
    std::map<QString, int> outcomes;
    int runs = 0, alarms = 0;
    for (const auto &[callName, kinds] : faults) {
        const QString call = QString::fromLatin1(callName);
        for (const QString &kind : kinds) {
            for (int n = 1; n < 40; ++n) {
                clearMedia();
                writeFile(file, states.original);
                const QString fault = call + u':' + kind + u':' + QString::number(n);
                QProcess p;
                p.setProcessEnvironment(envFor(home, fault, media));
                p.setWorkingDirectory(media);
                p.start(cli(), kSetArgs + QStringList{file});
                ASSERT_TRUE(p.waitForFinished(60000)) << fault.toStdString();
                const QString err = QString::fromUtf8(p.readAllStandardError());
                const bool fired = err.contains(QStringLiteral("faultshim: "));
                const QString state = states.name(readFile(file));
                ++runs;
                EXPECT_FALSE(state.isEmpty()) << fault.toStdString() << ": the file is neither old nor new\n" << err.toStdString();
                bool backupKept = false;
                checkBeside(fault, false, &backupKept);
                const bool alarm = err.contains(QStringLiteral("fichier effacé")) || err.contains(QStringLiteral("fichier remplacé"));
                EXPECT_EQ(backupKept, alarm) << fault.toStdString() << "\n" << err.toStdString();
                if (alarm) { // the alarm comes only when the file under the name is no longer the original
                    ++alarms;
                    EXPECT_NE(state, "original") << fault.toStdString();
                    EXPECT_NE(state, "ID3v1 seul") << fault.toStdString();
                }
                if (!fired) {
                    EXPECT_EQ(p.exitCode(), 0) << fault.toStdString() << "\n" << err.toStdString();
                    EXPECT_EQ(state, "final");
                    break; // no call of that kind left to fail
                }
                ++outcomes[state];
                // A failure is never taken for a success.
                EXPECT_EQ(p.exitCode(), 1) << fault.toStdString() << "\n" << err.toStdString();
                EXPECT_TRUE(err.contains(QStringLiteral("échec pour ") + file)) << fault.toStdString();
            }
        }
    }
    std::printf("%d runs under faults; failed saves left: original %d, ID3v2 only %d, ID3v1 only %d, final %d\n", runs,
                outcomes["original"], outcomes["ID3v2 seul"], outcomes["ID3v1 seul"], outcomes["final"]);
    EXPECT_GT(outcomes["ID3v1 seul"], 0); // the ID3v2 part failed and left the file as it was
    EXPECT_GT(alarms, 0);                 // a sync of the directory failed after the new file took the name
}

TEST_F(CliTagFaults, KilledAtRandomMomentsTheFileIsAlwaysWhole)
{
    makeStates(2000); // a few megabytes, so that the copies and rewrites take a good part of the run
    // The kills fall between the end of the start-up (a run that stops at once on a missing file) and
    // the end of a whole save, where the copies and rewrites are.
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(run(kSetArgs + QStringList{media + "absent.mp3"}).status, 1);
    const qint64 startup = clock.elapsed();
    writeFile(file, states.original);
    clock.restart();
    ASSERT_EQ(run(kSetArgs + QStringList{file}).status, 0);
    const qint64 span = std::max<qint64>(clock.elapsed(), startup + 20);
    const qint64 from = startup * 8 / 10;
    QRandomGenerator random(20261213);
    std::map<QString, int> outcomes;
    int withBeside = 0;
    for (int i = 0; i < 200; ++i) {
        clearMedia();
        writeFile(file, states.original);
        QProcess p;
        p.setProcessEnvironment(envFor(home));
        p.setWorkingDirectory(media);
        p.start(cli(), kSetArgs + QStringList{file});
        ASSERT_TRUE(p.waitForStarted());
        QThread::usleep(quint32(from * 1000) + random.bounded(quint32((span - from) * 1000)));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(60000);
        const QString state = states.name(readFile(file));
        EXPECT_FALSE(state.isEmpty()) << "run " << i << ": the file is neither old nor new";
        ++outcomes[state];
        checkBeside(QStringLiteral("run %1").arg(i), true);
        withBeside += entries().size() > 1;
    }
    std::printf("200 kills between %lld and %lld ms: original %d, ID3v2 only %d, final %d; a backup or a temporary"
                " file left beside it %d times\n",
                from, span, outcomes["original"], outcomes["ID3v2 seul"], outcomes["final"], withBeside);
    EXPECT_EQ(outcomes["original"] + outcomes["ID3v2 seul"] + outcomes["final"], 200); // never ID3v1 alone: nothing failed
}
