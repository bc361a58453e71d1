// The current error of the operation that failed, and the pending error a caller may set before its
// cleanup clears the current one. Failing routines set the current error with the old error number;
// the error report reads it (or the pending one) and consumes the pending one.
#pragma once
#include <QString>

namespace au {

struct ErrorInfo {
    int number = 0;
    QString description;
};

// The current error (number 0 when none).
ErrorInfo &currentError();
void raiseError(int number, const QString &description = QString()); // empty description: the table's text
void raiseErrno(int err);
void clearError();

// The pending error (number -1 when none).
ErrorInfo &pendingError();
void setPendingError(int number, const QString &description);

} // namespace au
