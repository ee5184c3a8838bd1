// runguard.cpp - the one flag of a core run in progress.
#include "guicore/runguard.h"

namespace {
bool runguard_active = false;
}  // namespace

RunGuard::RunGuard() : held(!runguard_active) { runguard_active = true; }

RunGuard::~RunGuard()
{
    if (held)
        runguard_active = false;
}

bool RunGuard::active() { return runguard_active; }
