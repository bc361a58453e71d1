/*
 * Keeps the current and pending errors in function-local statics shared by the whole process;
 * raising an error with an empty description fills in the table's text for its number.
 */
#include "base/err.h"

#include "base/errors.h"

namespace au {

ErrorInfo &currentError()
{
    static ErrorInfo e;
    return e;
}

void raiseError(int number, const QString &description)
{
    currentError() = {number, description.isEmpty() ? errorDescription(number) : description};
}

void raiseErrno(int err) { raiseError(oldErrorFromErrno(err)); }

void clearError() { currentError() = {}; }

ErrorInfo &pendingError()
{
    static ErrorInfo e{-1, QString()};
    return e;
}

void setPendingError(int number, const QString &description) { pendingError() = {number, description}; }

} // namespace au
