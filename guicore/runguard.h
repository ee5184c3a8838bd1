// runguard.h - marks a run of the core in progress (an analysis, a report run, a text
// search that yields to the toolkit). While it is set, commands that would close or replace
// the project or database, start another run, or come in over the command channel are
// refused with a status text, because the run's windows and data would go away under it.
#ifndef VLK_GUI_RUNGUARD_H
#define VLK_GUI_RUNGUARD_H

#define RUNGUARD_REFUSED "Please wait: a run is in progress"

class RunGuard {
public:
    // Takes the guard when it is free; acquired() tells whether this one holds it.
    RunGuard();
    ~RunGuard();
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;
    bool acquired() const { return held; }
    static bool active();

private:
    bool held;
};

#endif
