// The program reasons with the old error numbers (53 file not found, 70 permission denied, 75 path or
// file access error...). This is the one table from errno to those numbers, with French descriptions.
#pragma once
#include <QString>

namespace au {

int oldErrorFromErrno(int err);
QString errorDescription(int oldNumber);

} // namespace au
