// An application shell that records the quit requests instead of ending the program.
#pragma once
#include "app/appshell.h"

#include <vector>

namespace au::test {

struct RecordingShell : AppShell {
    std::vector<bool> quits;
    void quit(bool withoutSaving) override { quits.push_back(withoutSaving); }
    bool loading() const override { return false; }
};

} // namespace au::test
