/*
 * Keeps a process-wide list of desktop link factories. The entry point adds factories, and
 * makeDesktopLinks calls each one in the order it was added, keeping only the links that were
 * actually made.
 */
#include "platform/desktopcontrol.h"

namespace au {

namespace {
std::vector<DesktopLinkFactory> &factories()
{
    // Built on first use, so registration works whenever it happens during startup.
    static std::vector<DesktopLinkFactory> f;
    return f;
}
} // namespace

void addDesktopLinkFactory(DesktopLinkFactory factory)
{
    // An empty function is ignored; calling it later would throw.
    if (factory)
        factories().push_back(std::move(factory));
}

void clearDesktopLinkFactories() { factories().clear(); }

std::vector<std::unique_ptr<DesktopLink>> makeDesktopLinks(DesktopControl &control)
{
    std::vector<std::unique_ptr<DesktopLink>> links;
    for (const DesktopLinkFactory &make : factories())
        if (std::unique_ptr<DesktopLink> link = make(control))
            links.push_back(std::move(link));
    return links;
}

} // namespace au
