// Whether a process has a file open, asked of the kernel. Renaming an open file succeeds on Linux, so
// a rename proves nothing: a write lease (F_SETLEASE) can be taken only while no other descriptor is
// open on the file anywhere; where the lease is not allowed (a file of another owner without CAP_LEASE,
// a file system without leases) the descriptors of the processes we may see under /proc are compared
// with the file by device and inode.
#pragma once
#include <QString>

namespace au {

enum class FileOpenMethod { Lease, ProcScan };

struct FileOpenCheck {
    bool open = false;   // some process holds a descriptor on the file
    int error = 0;       // old error number when the file itself could not be examined (53 missing...)
    FileOpenMethod method = FileOpenMethod::Lease;
};

// Descriptors of the calling thread's own process count as well; the caller holds none on the file.
FileOpenCheck fileOpenByAnyProcess(const QString &path);
// The /proc scan alone (what the lease falls back to).
FileOpenCheck fileOpenByProcScan(const QString &path);

} // namespace au
