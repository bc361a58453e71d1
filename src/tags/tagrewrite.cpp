#include "tags/tagrewrite.h"

#include "base/errors.h"
#include "base/linkrule.h"
#include "base/textfile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {

constexpr qint64 kId3v1Length = 128;

class ReadFd {
public:
    // The name is the link's target already: a link put in its place since is not followed.
    explicit ReadFd(const QByteArray &name) : fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {}
    ~ReadFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ReadFd(const ReadFd &) = delete;
    ReadFd &operator=(const ReadFd &) = delete;
    // Once the new file has taken the name, this descriptor is the last hold on the old file: closing it
    // frees all of the old file's blocks, which takes milliseconds for a large file. That is done on a
    // thread of its own, so the caller (the user interface) does not wait for it.
    void closeInBackground()
    {
        if (fd < 0)
            return;
        try {
            std::thread([old = fd] { ::close(old); }).detach();
        } catch (const std::system_error &) {
            ::close(fd);
        }
        fd = -1;
    }
    int fd;
};

bool readExactly(int fd, qint64 offset, char *dst, qint64 n)
{
    while (n > 0) {
        const ssize_t r = ::pread(fd, dst, size_t(n), off_t(offset));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        dst += r;
        offset += r;
        n -= r;
    }
    return true;
}

} // namespace

bool isId3v1Block(const char *p)
{
    return std::memcmp(p, "TAG", 3) == 0;
}

TagRewriteResult rewriteTaggedFile(const QString &path, const TagRewrite &rewrite)
{
    TagRewriteResult result;
    // Another user's link in a shared folder is not followed (see base/linkrule.h); the file it names
    // is not even read.
    if (const int refused = checkLinksFollowed(path)) {
        result.error = oldErrorFromErrno(refused);
        return result;
    }
    AtomicFileWriter writer(path);
    ReadFd in(QFile::encodeName(writer.target()));
    if (in.fd < 0) {
        result.error = path.isEmpty() ? 52 : oldErrorFromErrno(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) {
        result.error = oldErrorFromErrno(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = 75;
        return result;
    }
    result.linksBroken = st.st_nlink > 1;
    const qint64 size = st.st_size;
    const qint64 from = std::clamp<qint64>(rewrite.keepFrom, 0, size);
    qint64 end = size;
    if (rewrite.tail != TagRewrite::Tail::Keep && size - from >= kId3v1Length) {
        char last[kId3v1Length];
        errno = 0;
        if (!readExactly(in.fd, size - kId3v1Length, last, kId3v1Length)) {
            result.error = errno ? oldErrorFromErrno(errno) : 75;
            return result;
        }
        if (isId3v1Block(last))
            end = size - kId3v1Length;
    }
    if (rewrite.tail == TagRewrite::Tail::Set && rewrite.tailBlock.size() != kId3v1Length) {
        result.error = 5; // a block of another length is no ID3v1 block
        return result;
    }

    int error = 0;
    bool ok = writer.open(&error) && writer.append(rewrite.head.constData(), rewrite.head.size(), &error)
        && writer.appendFrom(in.fd, from, end - from, &error);
    if (ok && rewrite.tail == TagRewrite::Tail::Set)
        ok = writer.append(rewrite.tailBlock.constData(), kId3v1Length, &error);
    ok = ok && writer.commit(&error);
    result.error = ok ? 0 : (error ? error : 75);
    result.replaced = writer.replaced();
    if (result.replaced)
        in.closeInBackground();
    result.audioBytes = ok ? end - from : 0;
    return result;
}

} // namespace au
