/* Fault injection for the save tests, loaded with LD_PRELOAD into a child process.
 *
 *   AURALITH_FAULT="<call>:<fault>:<n>"   AURALITH_FAULT_DIR=<directory>
 *
 * makes the n-th matching call on a path under the directory fail ("<n>+": that call and every later
 * one). <call> is one of
 *   write   a write to a file under the directory, or a kernel copy (copy_file_range) into one
 *   creat   an open with O_CREAT of a path under the directory
 *   fsync   a sync of a file or of the directory itself
 *   close   a close of a file opened for writing (the descriptor is released all the same, as Linux does)
 *   rename  a rename (or renameat2) whose new name is under the directory
 * and <fault> an errno name (ENOSPC, EDQUOT, EIO, EXDEV, EINTR) or "short": the write takes half of the
 * bytes and reports that count. Each fault that fires writes "faultshim: <call> <path>" on standard error.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static char g_call[16];
static int g_errno;
static int g_short;
static int g_nth;
static int g_onwards;
static int g_count;
static char g_dir[4096];
static size_t g_dirLen;
static int g_active;

#define REAL(ret, name, ...)                                                                                \
    static ret (*real_##name)(__VA_ARGS__);                                                                 \
    if (!real_##name)                                                                                       \
        real_##name = (ret(*)(__VA_ARGS__))dlsym(RTLD_NEXT, #name);

static ssize_t realWrite(int fd, const void *buf, size_t n)
{
    REAL(ssize_t, write, int, const void *, size_t)
    return real_write(fd, buf, n);
}

__attribute__((constructor)) static void setUp(void)
{
    const char *fault = getenv("AURALITH_FAULT");
    const char *dir = getenv("AURALITH_FAULT_DIR");
    char kind[32];
    char more = 0;
    const int fields = fault && dir ? sscanf(fault, "%15[^:]:%31[^:]:%d%c", g_call, kind, &g_nth, &more) : 0;
    if (fields < 3)
        return;
    g_onwards = more == '+';
    static const struct {
        const char *name;
        int value;
    } names[] = {{"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EIO", EIO}, {"EXDEV", EXDEV}, {"EINTR", EINTR}};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (strcmp(kind, names[i].name) == 0)
            g_errno = names[i].value;
    g_short = strcmp(kind, "short") == 0;
    if (!g_errno && !g_short)
        return;
    snprintf(g_dir, sizeof g_dir, "%s", dir);
    g_dirLen = strlen(g_dir);
    while (g_dirLen > 1 && g_dir[g_dirLen - 1] == '/')
        g_dir[--g_dirLen] = 0;
    g_active = 1;
}

static int pathOfFd(int fd, char *buf, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, buf, size - 1);
    if (n < 0)
        return 0;
    buf[n] = 0;
    return 1;
}

/* True when this call is the one to fail. */
static int fires(const char *call, const char *path)
{
    if (!g_active || strcmp(call, g_call) != 0 || !path || strncmp(path, g_dir, g_dirLen) != 0
        || (path[g_dirLen] != 0 && path[g_dirLen] != '/'))
        return 0;
    ++g_count;
    if (g_count != g_nth && !(g_onwards && g_count > g_nth))
        return 0;
    char line[4200];
    const int len = snprintf(line, sizeof line, "faultshim: %s %s\n", call, path);
    realWrite(2, line, (size_t)(len < (int)sizeof line ? len : (int)sizeof line - 1));
    return 1;
}

static int firesOnFd(const char *call, int fd)
{
    char path[4096];
    return g_active && strcmp(call, g_call) == 0 && pathOfFd(fd, path, sizeof path) && fires(call, path);
}

ssize_t write(int fd, const void *buf, size_t n)
{
    if (firesOnFd("write", fd)) {
        if (g_short)
            return realWrite(fd, buf, n > 1 ? n / 2 : n);
        errno = g_errno;
        return -1;
    }
    return realWrite(fd, buf, n);
}

ssize_t copy_file_range(int in, loff_t *inOffset, int out, loff_t *outOffset, size_t n, unsigned int flags)
{
    REAL(ssize_t, copy_file_range, int, loff_t *, int, loff_t *, size_t, unsigned int)
    if (firesOnFd("write", out)) {
        if (g_short)
            return real_copy_file_range(in, inOffset, out, outOffset, n > 1 ? n / 2 : n, flags);
        errno = g_errno;
        return -1;
    }
    return real_copy_file_range(in, inOffset, out, outOffset, n, flags);
}

int fsync(int fd)
{
    REAL(int, fsync, int)
    if (firesOnFd("fsync", fd)) {
        errno = g_errno;
        return -1;
    }
    return real_fsync(fd);
}

int close(int fd)
{
    REAL(int, close, int)
    const int flags = g_active ? fcntl(fd, F_GETFL) : -1;
    if (flags != -1 && (flags & O_ACCMODE) != O_RDONLY && firesOnFd("close", fd)) {
        real_close(fd);
        errno = g_errno;
        return -1;
    }
    return real_close(fd);
}

int rename(const char *from, const char *to)
{
    REAL(int, rename, const char *, const char *)
    if (fires("rename", to)) {
        errno = g_errno;
        return -1;
    }
    return real_rename(from, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    REAL(int, renameat2, int, const char *, int, const char *, unsigned int)
    if (fires("rename", to)) {
        errno = g_errno;
        return -1;
    }
    return real_renameat2(fromDir, from, toDir, to, flags);
}

static int openWith(int (*real)(const char *, int, ...), const char *path, int flags, mode_t mode)
{
    if ((flags & O_CREAT) && fires("creat", path)) {
        errno = g_errno;
        return -1;
    }
    return real(path, flags, mode);
}

int open(const char *path, int flags, ...)
{
    REAL(int, open, const char *, int, ...)
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    return openWith(real_open, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    REAL(int, open64, const char *, int, ...)
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    return openWith(real_open64, path, flags, mode);
}
