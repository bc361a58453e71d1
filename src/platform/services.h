// The platform services the core reaches, gathered so that the program and the tests hand them out once.
#pragma once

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

} // namespace au
