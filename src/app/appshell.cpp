/*
 * Keeps the installed shell in one global pointer, null until setAppShell.
 */
#include "app/appshell.h"

namespace au {

namespace {
AppShell *g_shell = nullptr;
}

AppShell *appShell() { return g_shell; }
void setAppShell(AppShell *shell) { g_shell = shell; }

} // namespace au
