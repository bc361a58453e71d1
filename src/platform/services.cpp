/*
 * Holds the single Services record of the process and sends boxes to its prompter.
 */
#include "platform/services.h"

namespace au {

Services &services()
{
    static Services s;
    return s;
}

Answer showBox(const QString &text, int style, const QString &title)
{
    if (Prompter *p = services().prompter)
        return p->message(text, style, title);
    return Answer::Ok;
}

} // namespace au
