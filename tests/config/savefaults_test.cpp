// The saves of the shut-down (the profile file, its two backups, the tool-bar layout) under real faults:
// a preloaded library fails one chosen write, creation, sync, close or rename of a child process that
// runs the saves, at each such call in turn; a small full tmpfs gives the disk-full error for real. After
// every run each file is byte for byte the old one or the complete new one, the file the fault hit is the
// old one, nothing temporary is left, and the failure is reported: one box and one line of the error log
// with the old error number.
#include "base/tempname.h"
#include "base/product.h"
#include "support/faultrun.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/mount.h>
#include <unistd.h>

using au::test::readFile;
using au::test::writeFile;

namespace {

const QString kShim = QStringLiteral(AURALITH_FAULT_SHIM);
const QString kChild = QStringLiteral(AURALITH_SAVE_CHILD);
const QString kCfg = QStringLiteral("Auralith.cfg");
const QString kCfgBak = QStringLiteral("Auralith.cfg.bak");
const QString kEnc = QStringLiteral("Auralith.enc");
const QString kEncBak = QStringLiteral("Auralith.enc.bak");
const QString kToolBar = QStringLiteral("toolbar.ini");

struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    QStringList boxes;     // "title\ttext"
    bool profileSaved = false;
    bool toolBarSaved = false;
    QString hitPath;       // where the fault fired; empty when it did not
};

ChildRun runChild(const QString &cfgDir, const QString &logDir, const QString &fault = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!fault.isEmpty()) {
        au::test::addFault(env, kShim, fault, cfgDir);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kChild, {cfgDir, logDir});
    ChildRun r;
    r.finished = p.waitForStarted(20000) && p.waitForFinished(60000);
    r.exitCode = p.exitCode();
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"BOX\t"))
            r.boxes << line.mid(4);
        if (line.startsWith(u"profile=")) {
            r.profileSaved = line.startsWith(u"profile=1");
            r.toolBarSaved = line.endsWith(u"toolbar=1");
        }
    }
    const au::test::FaultReport report = au::test::readFaultReport(QString::fromUtf8(p.readAllStandardError()));
    r.hitPath = report.hitPath;
    for (const QString &line : report.otherLines)
        ADD_FAILURE() << "child: " << line.toStdString();
    return r;
}

// The file a path of the writer stands for: its temporary file ".auralith-XXXXXX-<name>" is the target's.
QString targetOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (au::isOwnTemporaryName(name))
        return name.mid(int(qstrlen(".auralith-XXXXXX-")));
    return name;
}

QString procedureFor(const QString &target)
{
    if (target == kToolBar)
        return QStringLiteral("SaveToolBar");
    return target.endsWith(u".bak") ? QStringLiteral("CopyFichierInit") : QStringLiteral("SaveFichierInit");
}

QString description(int number)
{
    switch (number) {
    case 57: return QStringLiteral("Erreur d'entrée/sortie sur le périphérique");
    case 61: return QStringLiteral("Disque plein");
    case 74: return QStringLiteral("Impossible de renommer vers un autre système de fichiers");
    default: return QString();
    }
}

class SaveFaultsTest : public ::testing::Test {
protected:
    QString cfgDir, logDir;
    std::map<QString, QByteArray> before, after;

    void SetUp() override
    {
        if (!QFileInfo(kChild).isExecutable() || !QFileInfo(kShim).isFile())
            GTEST_SKIP() << "fault tools not built";
        cfgDir = QFileInfo(au::test::freshDir(QStringLiteral("profile"))).canonicalFilePath();
        logDir = au::test::freshDir(QStringLiteral("log"));
        before = {
            {kCfg, readFile(au::test::dataDir() + QStringLiteral("/config/v2.7.7.cfg"))},
            {kCfgBak, "\"V2.7.5\",0,1,1\r\n(the previous backup)\r\n"},
            {kEnc, "/music/a.mp3\r\n/music/b.ogg\r\n"},
            {kEncBak, "/music/older.mp3\r\n"},
            {kToolBar, "[Mnu]\r\nAuralith=Play, SEP1\r\n"},
        };
        ASSERT_FALSE(before[kCfg].isEmpty());
        // What the saves write when nothing fails.
        prepare();
        const ChildRun clean = runChild(cfgDir, logDir);
        ASSERT_TRUE(clean.finished);
        ASSERT_TRUE(clean.profileSaved && clean.toolBarSaved) << clean.boxes.join(u'\n').toStdString();
        ASSERT_TRUE(clean.boxes.isEmpty());
        for (const auto &[name, bytes] : before)
            after[name] = readFile(cfgDir + u'/' + name);
        ASSERT_EQ(after[kCfgBak], before[kCfg]);
        ASSERT_EQ(after[kEncBak], before[kEnc]);
        ASSERT_EQ(after[kToolBar], "[Mnu]\r\nAuralith=Play, SEP1, Stop\r\n");
        ASSERT_TRUE(after[kCfg].startsWith("\"V2.7.11\","));
    }

    void prepare(const std::set<QString> &leaveOut = {})
    {
        for (const QString &name : QDir(cfgDir).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(cfgDir + u'/' + name);
        QFile::remove(logDir + QStringLiteral("/Auralith.log"));
        for (const auto &[name, bytes] : before)
            if (!leaveOut.count(name))
                writeFile(cfgDir + u'/' + name, bytes);
    }

    QStringList logLines() const
    {
        QStringList lines;
        for (const QString &l : QString::fromUtf8(readFile(logDir + QStringLiteral("/Auralith.log"))).split(QStringLiteral("\r\n")))
            if (!l.isEmpty())
                lines << l;
        return lines;
    }

    // Every file is the old one (or absent when it was) or the complete new one; nothing temporary stays.
    void checkFilesWhole(const std::set<QString> &absentBefore = {})
    {
        for (const auto &[name, bytes] : before) {
            const QString path = cfgDir + u'/' + name;
            if (absentBefore.count(name) && !QFileInfo::exists(path))
                continue;
            const QByteArray now = readFile(path);
            EXPECT_TRUE(now == (absentBefore.count(name) ? QByteArray() : bytes) || now == after[name])
                << name.toStdString() << " is neither the old nor the new file";
        }
        for (const QString &name : QDir(cfgDir).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.startsWith(u'.')) << "left behind: " << name.toStdString();
    }

    // The report of a failed save: its box and its line of the error log.
    void checkReported(const ChildRun &r, int number, const QString &procedure)
    {
        const QString title = au::product::title(QStringLiteral("ERREUR PROGRAMME"));
        const QString head = QStringLiteral("Erreur n°%1: %2||Procédure : %3").arg(number).arg(description(number), procedure);
        bool shown = false;
        for (const QString &b : r.boxes)
            shown = shown || (b.startsWith(title + u'\t') && b.contains(head));
        EXPECT_TRUE(shown) << r.boxes.join(u'\n').toStdString();
        bool logged = false;
        for (const QString &l : logLines())
            logged = logged || l.contains(QStringLiteral(",%1,\"%2\",\"%3").arg(number).arg(description(number), procedure));
        EXPECT_TRUE(logged) << logLines().join(u'\n').toStdString();
    }
};

TEST_F(SaveFaultsTest, EveryCallOfEverySaveFailsInTurnAndTheOldFilesStay)
{
    struct Fault {
        const char *call;
        const char *kind;
        int number; // the old error number reported; 0 when the writer must get over the fault
    } const faults[] = {
        {"write", "ENOSPC", 61}, {"write", "EDQUOT", 61}, {"write", "EIO", 57}, {"creat", "ENOSPC", 61},
        {"fsync", "EIO", 57},    {"close", "EIO", 57},    {"rename", "EXDEV", 74},
        {"write", "EINTR", 0},   {"write", "short", 0},
    };
    const std::set<QString> written{kCfg, kCfgBak, kEncBak, kToolBar};
    for (const Fault &f : faults) {
        std::set<QString> hit;
        for (int n = 1; n <= 40; ++n) {
            const QString fault = QStringLiteral("%1:%2:%3").arg(QLatin1String(f.call), QLatin1String(f.kind)).arg(n);
            SCOPED_TRACE(fault.toStdString());
            prepare();
            const ChildRun r = runChild(cfgDir, logDir, fault);
            ASSERT_TRUE(r.finished);
            EXPECT_EQ(r.exitCode, 0);
            checkFilesWhole();
            if (r.hitPath.isEmpty()) { // past the last such call: a clean run
                EXPECT_TRUE(r.profileSaved && r.toolBarSaved);
                break;
            }
            const bool directory = r.hitPath == cfgDir;
            const QString target = directory ? QString() : targetOf(r.hitPath);
            hit.insert(directory ? QStringLiteral("(directory)") : target);
            if (f.number == 0) {
                EXPECT_TRUE(r.profileSaved && r.toolBarSaved);
                EXPECT_TRUE(r.boxes.isEmpty());
                for (const QString &name : written)
                    EXPECT_EQ(readFile(cfgDir + u'/' + name), after[name]) << name.toStdString();
                continue;
            }
            // Exactly the save that met the fault failed, and it said so once.
            EXPECT_EQ(r.boxes.size(), 1);
            EXPECT_EQ(logLines().size(), 1);
            EXPECT_NE(r.profileSaved, r.toolBarSaved);
            if (directory) {
                // The rename was done: the sync of the directory is the only step left to fail.
                checkReported(r, f.number, r.toolBarSaved ? QStringLiteral("") : QStringLiteral("SaveToolBar"));
                continue;
            }
            ASSERT_TRUE(written.count(target)) << r.hitPath.toStdString();
            EXPECT_EQ(readFile(cfgDir + u'/' + target), before[target]) << target.toStdString() << " changed";
            EXPECT_EQ(r.toolBarSaved, target != kToolBar);
            if (target.endsWith(u".bak")) { // no profile file is written after a failed backup
                EXPECT_EQ(readFile(cfgDir + u'/' + kCfg), before[kCfg]);
            }
            checkReported(r, f.number, procedureFor(target));
        }
        // Every file met the fault once.
        for (const QString &name : written)
            EXPECT_TRUE(hit.count(name)) << f.call << ":" << f.kind << " never hit " << name.toStdString();
        if (QLatin1String(f.call) == u"fsync") {
            EXPECT_TRUE(hit.count(QStringLiteral("(directory)")));
        }
    }
}

// A full file system, for real (root only): a small tmpfs filled but for 0 to 3 pages, first run without
// backups, so the disk-full error meets each file in turn.
TEST_F(SaveFaultsTest, FullFileSystemReportsDiskFullAndKeepsEveryOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QByteArray point = QFile::encodeName(cfgDir);
    if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=128k") != 0)
        GTEST_SKIP() << "tmpfs not mountable here";
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{point};
    const std::set<QString> noBackups{kCfgBak, kEncBak};
    std::set<QString> failed;
    for (int freePages = 0; freePages <= 3; ++freePages) {
        SCOPED_TRACE(freePages);
        prepare(noBackups);
        {
            const int fd = ::open(QFile::encodeName(cfgDir + QStringLiteral("/filler")).constData(), O_WRONLY | O_CREAT, 0600);
            ASSERT_GE(fd, 0);
            const QByteArray page(4096, 'f');
            off_t size = 0;
            for (ssize_t n; (n = ::write(fd, page.constData(), size_t(page.size()))) > 0;)
                size += n;
            EXPECT_EQ(errno, ENOSPC);
            ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, (size / 4096 - freePages) * 4096)), 0);
            ::close(fd);
        }
        const ChildRun r = runChild(cfgDir, logDir);
        QFile::remove(cfgDir + QStringLiteral("/filler"));
        ASSERT_TRUE(r.finished);
        checkFilesWhole(noBackups);
        for (const QString &box : r.boxes) {
            EXPECT_TRUE(box.contains(QStringLiteral("Erreur n°61: Disque plein"))) << box.toStdString();
            failed.insert(box.contains(u"SaveToolBar") ? kToolBar
                          : box.contains(u"Auralith.enc.bak") ? kEncBak
                          : box.contains(u"Auralith.cfg.bak") ? kCfgBak
                                                                : kCfg);
        }
        EXPECT_EQ(r.boxes.size(), int(!r.profileSaved) + int(!r.toolBarSaved));
        EXPECT_EQ(logLines().size(), r.boxes.size());
        if (!r.profileSaved) {
            EXPECT_EQ(readFile(cfgDir + u'/' + kCfg), before[kCfg]);
        }
        if (!r.toolBarSaved) {
            EXPECT_EQ(readFile(cfgDir + u'/' + kToolBar), before[kToolBar]);
        }
    }
    EXPECT_EQ(failed, (std::set<QString>{kCfg, kCfgBak, kEncBak, kToolBar}));
}

} // namespace
