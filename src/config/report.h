// The one way every part of the program reports an unexpected error or a refused command: the error
// report (a box and a line of the error log), the standard message layout, the permission box and the
// fixed warnings shared by several commands.
#pragma once
#include "platform/prompter.h"

#include <QString>

namespace au {

// Shows "Erreur n°..." with the current error (or the pending one) and appends it to the error log.
void reportError(const QString &procedure, const QString &context, bool show = true, bool log = true);
// The text of the last error report.
QString lastErrorMessage();
// One record of the error log without a box, leaving the current and pending errors alone; written when
// `SafeSaveFileLog` is on and the log lies on a local disk, failures ignored like the report's own.
void appendErrorLog(int number, const QString &description, const QString &procedure, const QString &context);

// "Procédure : [module \ ]operation" / problem (full stop added unless it ends with "?") / detail.
QString standardMessageText(const QString &operation, const QString &problem, const QString &detail = QString(),
                            const QString &module = QString());
Answer standardMessage(const QString &operation, const QString &problem, const QString &detail, int style,
                       const QString &kind = QString(), const QString &module = QString());

// The box of a command refused for want of a right. Callers pass the command's name and "Opération annulée".
void permissionBox(const QString &procedure, const QString &detail = QString(), int icon = Box::Information,
                   const QString &kind = QString());

// Fixed warnings.
void warnRightsMissing();                                     // "Commande annulée"
void warnCancelledByUser(const QString &kind);
// The text of that box: the maximum, and the setting that raises it and where the user finds it.
QString tooManyFilesText(int maximum);
void warnTooManyFiles(int maximum);                           // "Opération impossible"
void warnFileBeingPlayed(const QString &operation, const QString &path);
void warnSourceDestroyed(const QString &path);                // "Erreur critique"
// Asked at most once per run until answered "No"; true when the change may go on.
bool confirmId3v2ChangeWhilePlaying(const QString &path);
void resetId3v2Warning(); // for tests

} // namespace au
