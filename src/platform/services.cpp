#include "platform/services.h"

namespace au {

Services &services()
{
    static Services s;
    return s;
}

} // namespace au
