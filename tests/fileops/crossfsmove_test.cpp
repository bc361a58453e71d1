// A move across file systems (a tmpfs) when the source is touched by someone else meanwhile: its
// removal refused (immutable), the source removed, changed in place or replaced by a newer file, right
// after it was copied or once the copy stands under the target's name; each with and without an old
// target to replace. Whatever happens, the old target or the whole source survives, a newer source is
// never deleted, and the status says what became of the move.
#include "config/configuration.h"
#include "fileops/fileops.h"
#include "fileops/filesystem.h"
#include "fileops/fileopshome.h"
#include "support/immutable.h"
#include "support/qtprint.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

enum class Event { None, RemovalFails, Removed, ChangedInPlace, Replaced };

TEST(CrossFileSystemMove, TheOldTargetOrTheWholeSourceAlwaysSurvives)
{
    TmpfsMount other;
    if (!other.ok)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    config().resetDefaults();
    fileOpsHooks() = FileOpsHooks{};
    const QString media = QFileInfo(freshDir(QStringLiteral("xfs"))).canonicalFilePath() + u'/';
    const QString source = media + QStringLiteral("s.mp3");
    const QString target = other.path + QStringLiteral("/s.mp3");
    const QByteArray original = "SOURCE-CONTENT", newer = "NEWER-FILE", changed = "SOURCE-CHANGED", old = "OLD-TARGET";

    struct Case {
        const char *name;
        Event event;
        fs::MoveStage when;
        int status;
        QByteArray sourceAfter;   // "" gone
        QByteArray targetAfter;   // "old" for the old target when there is one ("" gone otherwise)
    };
    using fs::MoveStage;
    const QByteArray keep = "old";
    const Case cases[] = {
        {"nothing happens", Event::None, MoveStage::Copied, CopyOk, "", original},
        {"source cannot be removed", Event::RemovalFails, MoveStage::Copied, CopySourceNotRemoved, original, original},
        {"source removed while copied", Event::Removed, MoveStage::Copied, CopyOk, "", original},
        {"source removed once the copy is in place", Event::Removed, MoveStage::InPlace, CopyOk, "", original},
        {"source changed in place while copied", Event::ChangedInPlace, MoveStage::Copied, CopySourceChanged, changed, keep},
        {"source changed in place once the copy is in place", Event::ChangedInPlace, MoveStage::InPlace,
         CopySourceReplaced, changed, original},
        {"source replaced while copied", Event::Replaced, MoveStage::Copied, CopySourceChanged, newer, keep},
        {"source replaced once the copy is in place", Event::Replaced, MoveStage::InPlace, CopySourceReplaced, newer,
         original},
    };
    for (const Case &c : cases) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (replace ? ", replacing an old target" : ""));
            QFile::remove(source);
            QFile::remove(target);
            writeFile(source, original);
            // A file saved a while ago, as sources are: a change made during the move shows in its date.
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
            f.close();
            if (replace)
                writeFile(target, old);
            if (c.event == Event::RemovalFails) {
                ASSERT_TRUE(setImmutable(source, true));
            }
            fs::moveStageHook() = [&](MoveStage stage) {
                if (stage != c.when)
                    return;
                if (c.event == Event::Removed) {
                    QFile::remove(source);
                } else if (c.event == Event::ChangedInPlace) {
                    QFile f(source); // same length, same inode: only the date tells
                    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                    f.write(changed);
                } else if (c.event == Event::Replaced) {
                    // Another program saves over it: a new file renamed onto the name.
                    writeFile(media + QStringLiteral("saved.tmp"), newer);
                    ASSERT_TRUE(::rename(QFile::encodeName(media + QStringLiteral("saved.tmp")).constData(),
                                         QFile::encodeName(source).constData())
                                == 0);
                }
            };
            CopyOptions o;
            o.interactive = false;
            o.overwrite = replace;
            o.mustExist = true;
            o.move = true;
            o.journal = false;
            const int status = CopieFichier(source, other.path, o);
            fs::moveStageHook() = nullptr;
            if (c.event == Event::RemovalFails)
                setImmutable(source, false);

            EXPECT_EQ(status, c.status) << copyStatusText(status).toStdString();
            EXPECT_EQ(QFileInfo::exists(source) ? readFile(source) : QByteArray(), c.sourceAfter);
            const QByteArray expectedTarget = c.targetAfter == keep ? (replace ? old : QByteArray()) : c.targetAfter;
            EXPECT_EQ(QFileInfo::exists(target) ? readFile(target) : QByteArray(), expectedTarget);
            EXPECT_EQ(QDir(other.path).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".auralith-")), QStringList());
            // The status tells the truth: success only when the file stands at its new place alone.
            EXPECT_EQ(status == CopyOk, !QFileInfo::exists(source) && readFile(target) == original);
        }
    }
}

} // namespace
