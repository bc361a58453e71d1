// The platform services the core reaches, gathered so that the program and the tests hand them out once.
#pragma once
#include "platform/prompter.h"

namespace au {

class Prompter;
class EventPump;
class Shell;
class Volumes;
class InstanceGuard;

struct Services {
    Prompter *prompter = nullptr;
    EventPump *pump = nullptr;
    Shell *shell = nullptr;
    Volumes *volumes = nullptr;
    InstanceGuard *instance = nullptr;
};

// The services of the running program (set once by the entry point or by a test).
Services &services();

// A box of the installed prompter; without one (a terminal without boxes) the box is taken as answered OK.
Answer showBox(const QString &text, int style, const QString &title);

} // namespace au
