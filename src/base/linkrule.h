// The rule the kernel applies to symbolic links in shared folders (protected symlinks), applied by the
// program itself wherever it resolves a link on its own before rewriting or moving a file: a link that
// lies in a sticky, world-writable directory (/tmp, a shared drop folder) is followed only when its owner
// is the user or the directory's owner. Otherwise anyone who can write in the folder could make the
// program rewrite, move or copy a file of the user's that the link points to.
#pragma once
#include <QString>

namespace au {

// Walks `path` component by component as open(2) would, applying the rule to every link met (the last
// component too when `followLast`). Returns 0 when every link may be followed, EACCES for the first that
// may not (the kernel's answer), ELOOP past 40 links. A component that does not exist ends the walk
// with 0: nothing is followed there, and the operation itself reports the missing file. When
// `resolved` is given it receives the path with every link replaced (on 0 only).
int checkLinksFollowed(const QString &path, bool followLast = true, QString *resolved = nullptr);

} // namespace au
