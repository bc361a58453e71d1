// Symbolic links in a shared folder (sticky, world-writable, as /tmp): a rewrite of a media file, a
// rewrite of any file, a copy and a rename go through a link only when the kernel itself would follow
// it, that is when the link belongs to the user or to the folder's owner. Each kind of link is tried
// with every operation; the file a refused link names stays byte for byte as it was.
//
// Links of another user need root (lchown to nobody); those cases are skipped otherwise.
#include "base/textfile.h"
#include "fileops/filesystem.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "tags/tagrewrite.h"
#include "tags/tagsave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

constexpr uid_t kNobody = 65534;
const QByteArray kVictim = "notes personnelles\n";
// An ID3v2.3 tag of one title frame in front of the same bytes: the file a deletion of the tag rewrites.
const QByteArray kTagged = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0F", 10) + QByteArray("TIT2\x00\x00\x00\x05\x00\x00\x00" "abcd", 15)
                           + kVictim;

QByteArray id3v1Block()
{
    QByteArray b("TAG");
    b += QByteArray(125, ' ');
    return b;
}

struct LinkCase {
    const char *name;
    mode_t folderMode;  // the shared folder
    bool folderOfNobody; // the folder belongs to nobody instead of the user
    bool link;           // the media name is a link to the victim (else the victim itself, a plain file)
    bool linkOfNobody;   // the link belongs to nobody
    bool throughDirectory; // the link names the victim's directory, the media name is under it
    bool refused;
};

const LinkCase kCases[] = {
    {"lien d'un autre dans un dossier partagé", 01777, false, true, true, false, true},
    {"lien d'un autre vers un répertoire, dans un dossier partagé", 01777, false, true, true, true, true},
    {"son propre lien dans un dossier partagé", 01777, false, true, false, false, false},
    {"lien du propriétaire du dossier partagé", 01777, true, true, true, false, false},
    {"lien d'un autre dans un dossier ouvert mais sans sticky bit", 0777, false, true, true, false, false},
    {"fichier ordinaire dans un dossier partagé", 01777, false, false, false, false, false},
};

struct Setup {
    QString media;  // the name handed to the operation
    QString victim; // the file it leads to
};

// The shared folder with the media name in it, and the victim's file in a private folder.
Setup prepare(const LinkCase &c)
{
    Setup s;
    const QString shared = freshDir(QStringLiteral("partage"));
    const QString home = freshDir(QStringLiteral("victime"));
    const QString victimDir = c.link ? home : shared;
    s.victim = writeFile(victimDir + QStringLiteral("/chanson.mp3"), kVictim);
    EXPECT_EQ(::chmod(QFile::encodeName(shared).constData(), c.folderMode), 0);
    if (c.folderOfNobody) {
        EXPECT_EQ(::chown(QFile::encodeName(shared).constData(), kNobody, kNobody), 0);
    }
    if (!c.link) {
        s.media = s.victim;
        return s;
    }
    const QString link = shared + (c.throughDirectory ? QStringLiteral("/album") : QStringLiteral("/chanson.mp3"));
    const QString linkTarget = c.throughDirectory ? home : s.victim;
    EXPECT_EQ(::symlink(QFile::encodeName(linkTarget).constData(), QFile::encodeName(link).constData()), 0);
    if (c.linkOfNobody) {
        EXPECT_EQ(::lchown(QFile::encodeName(link).constData(), kNobody, kNobody), 0);
    }
    s.media = c.throughDirectory ? link + QStringLiteral("/chanson.mp3") : link;
    return s;
}

bool needsRoot(const LinkCase &c) { return c.folderOfNobody || c.linkOfNobody; }

// Runs the operations on every case that the current user can set up; false when some were skipped.
bool runTable(bool rootCases)
{
    bool all = true;
    for (const LinkCase &c : kCases) {
        if (needsRoot(c) != rootCases)
            continue;
        if (rootCases && ::geteuid() != 0) {
            all = false;
            continue;
        }
        SCOPED_TRACE(c.name);

        { // the tag rewrite (auralith-cli tag --v1, the ID3v1 and ID3v2 saves)
            const Setup s = prepare(c);
            TagRewrite r;
            r.tail = TagRewrite::Tail::Set;
            r.tailBlock = id3v1Block();
            const TagRewriteResult res = rewriteTaggedFile(s.media, r);
            EXPECT_EQ(res.error, c.refused ? 70 : 0);
            EXPECT_EQ(readFile(s.victim), c.refused ? kVictim : kVictim + id3v1Block());
            if (c.link) {
                EXPECT_TRUE(QFileInfo(c.throughDirectory ? QFileInfo(s.media).path() : s.media).isSymLink());
            }
        }
        { // the deletion of an ID3v2 tag, which copies the file aside first
            FakeServices fakes;
            config().resetDefaults();
            config().set(u"GlobSecuEnrTagMP3V2", true);
            const Setup s = prepare(c);
            writeFile(s.victim, kTagged);
            const QString shared = QFileInfo(c.link ? s.media : s.victim).path();
            const QStringList before = QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            EXPECT_EQ(SaveMp3TagV2(s.media, TagInfo(), false), c.refused ? 70 : int(TagSaved));
            EXPECT_EQ(readFile(s.victim), c.refused ? kTagged : kVictim);
            // No copy of the file was left anywhere near the link.
            EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
            if (c.refused) {
                EXPECT_TRUE(!fakes.prompter.boxes.empty()
                            && fakes.prompter.last().text.contains(QStringLiteral("Lien symbolique d'un autre utilisateur")));
            }
            config().resetDefaults();
        }
        { // any checked rewrite
            const Setup s = prepare(c);
            int error = 0;
            EXPECT_EQ(writeFileAtomic(s.media, "remplacé", &error), !c.refused);
            EXPECT_EQ(error, c.refused ? 70 : 0);
            EXPECT_EQ(readFile(s.victim), c.refused ? kVictim : QByteArray("remplacé"));
        }
        { // a copy reads through the link
            const Setup s = prepare(c);
            const QString out = freshDir(QStringLiteral("copie")) + QStringLiteral("/chanson.mp3");
            EXPECT_EQ(fs::copyFile(s.media, out, false), c.refused ? EACCES : 0);
            EXPECT_EQ(QFileInfo::exists(out), !c.refused);
            EXPECT_EQ(readFile(s.victim), kVictim);
        }
        { // a rename takes a link itself; through a linked directory it is refused like the kernel does
            const Setup s = prepare(c);
            const QString to = QFileInfo(s.media).path() + QStringLiteral("/renommé.mp3");
            const bool refused = c.refused && c.throughDirectory;
            EXPECT_EQ(fs::renameNoReplace(s.media, to), refused ? EACCES : 0);
            EXPECT_EQ(fs::moveFile(refused ? s.media : to, s.media, false), refused ? EACCES : 0);
            EXPECT_EQ(readFile(s.victim), kVictim);
        }
    }
    return all;
}

TEST(SharedFolderLinks, OwnLinksAndPlainFiles) { runTable(false); }

TEST(SharedFolderLinks, LinksOfAnotherUser)
{
    if (!runTable(true))
        GTEST_SKIP() << "links of another user need root (lchown)";
}

} // namespace
