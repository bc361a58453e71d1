// The private base of the session directories and of the single-instance lock when there is no runtime
// directory: the user's own cache, whatever waits under the shared temporary directory's old name
// "auralith-<uid>"; a base of ours with the wrong mode is repaired, one that is not ours is refused.
#include "app/session.h"
#include "platform/desktop/lockguard.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

constexpr uid_t kNobody = 65534;

struct StatOf {
    bool exists = false;
    bool dir = false;
    uid_t uid = 0;
    unsigned mode = 0;
};

StatOf statOf(const QString &path)
{
    struct stat st {};
    StatOf s;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    return {true, S_ISDIR(st.st_mode), st.st_uid, unsigned(st.st_mode & 07777)};
}

// XDG_RUNTIME_DIR unset and XDG_CACHE_HOME on a fresh directory for one case, both restored after.
class NoRuntimeDir {
public:
    NoRuntimeDir() : m_runtime(qgetenv("XDG_RUNTIME_DIR")), m_cache(qgetenv("XDG_CACHE_HOME"))
    {
        qunsetenv("XDG_RUNTIME_DIR");
        cache = freshDir(QStringLiteral("cache"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    }
    ~NoRuntimeDir()
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        qputenv("XDG_CACHE_HOME", m_cache);
    }
    QString cache;

private:
    QByteArray m_runtime, m_cache;
};

enum class Before { Nothing, Mode0755, Mode0500, OfNobody, LinkToShared };

struct BaseCase {
    const char *name;
    Before before;       // what stands at $XDG_CACHE_HOME/auralith before the start
    bool tmpOfNobody;    // <tmp>/auralith-<uid> made by another user (else by us, open to all)
    bool refused;
};

const BaseCase kCases[] = {
    {"nom du répertoire temporaire déjà pris, ouvert à tous", Before::Nothing, false, false},
    {"nom du répertoire temporaire pris par un autre utilisateur", Before::Nothing, true, false},
    {"cache à nous en 0755, réparé", Before::Mode0755, false, false},
    {"cache à nous en 0500, réparé", Before::Mode0500, false, false},
    {"cache d'un autre utilisateur", Before::OfNobody, false, true},
    {"cache remplacé par un lien vers le répertoire temporaire", Before::LinkToShared, false, true},
};

TEST(PrivateBase, WithoutRuntimeDirectoryTheUsersOwnCache)
{
    const bool root = ::geteuid() == 0;
    int skipped = 0;
    for (const BaseCase &c : kCases) {
        if ((c.tmpOfNobody || c.before == Before::OfNobody) && !root) {
            ++skipped;
            continue;
        }
        SCOPED_TRACE(c.name);
        NoRuntimeDir env;
        const QString expected = env.cache + QStringLiteral("/auralith/");
        const QString shared = QDir::tempPath() + QStringLiteral("/auralith-") + QString::number(::getuid());
        QDir(shared).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shared));
        ::chmod(QFile::encodeName(shared).constData(), 0777);
        if (c.tmpOfNobody) {
            ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), kNobody, kNobody), 0);
        }
        const QByteArray mine = QFile::encodeName(env.cache + QStringLiteral("/auralith"));
        switch (c.before) {
        case Before::Nothing: break;
        case Before::Mode0755: ASSERT_EQ(::mkdir(mine.constData(), 0755), 0); ::chmod(mine.constData(), 0755); break;
        case Before::Mode0500: ASSERT_EQ(::mkdir(mine.constData(), 0500), 0); break;
        case Before::OfNobody:
            ASSERT_EQ(::mkdir(mine.constData(), 0700), 0);
            ASSERT_EQ(::chown(mine.constData(), kNobody, kNobody), 0);
            break;
        case Before::LinkToShared: ASSERT_EQ(::symlink(QFile::encodeName(shared).constData(), mine.constData()), 0); break;
        }

        QString problem;
        const QString base = privateBaseDir(&problem);
        // Nothing of the run ever goes to the shared name.
        EXPECT_TRUE(QDir(shared).isEmpty());
        EXPECT_EQ(statOf(shared).mode, 0777u);
        if (c.refused) {
            EXPECT_TRUE(base.isEmpty());
            EXPECT_FALSE(problem.isEmpty());
            continue;
        }
        ASSERT_EQ(base, expected);
        const StatOf s = statOf(base);
        EXPECT_TRUE(s.dir);
        EXPECT_EQ(s.uid, ::getuid());
        EXPECT_EQ(s.mode, 0700u);

        // The session directory and the single-instance lock work there.
        int n = 0;
        const QString session = createSessionDir(base, &n);
        ASSERT_FALSE(session.isEmpty());
        EXPECT_TRUE(session.startsWith(expected));
        EXPECT_EQ(n, 1);
        EXPECT_EQ(statOf(session).mode, 0700u);
        LockFileGuard first(base + QStringLiteral("auralith.lock"));
        LockFileGuard second(base + QStringLiteral("auralith.lock"));
        EXPECT_TRUE(first.acquire());
        EXPECT_FALSE(second.acquire());
        first.release();
        EXPECT_TRUE(second.acquire());
        second.release();
        removeSessionDir(session);
        EXPECT_FALSE(QFileInfo::exists(session));
    }
    if (skipped)
        GTEST_SKIP() << "cases of another user's directories need root (chown)";
}

} // namespace
