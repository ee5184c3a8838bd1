// hub.h - the browser's notification hub: what changed, told to every window that asked,
// without the toolkit.
//
// A window subscribes in its constructor and keeps the HubLink it gets; the link leaves the
// hub when it is destroyed (with the window) or reset, so no callback ever runs for a window
// that is gone. Nobody calls another window to say what changed: the one who changed it
// publishes, and whoever cares has subscribed.
//
//   class FileBrowserFrame ... {
//       HubLink onSettings = theHub().settingsChanged.subscribe([this] { view->reloadSettings(); });
//   };
//   theHub().settingsChanged.publish();
//
// Delivery: callbacks run at once, in the publisher's call, in the order of their rank
// (lower first; equal ranks in subscription order). A callback may yield to the toolkit,
// open or close windows and subscribe or leave: delivery walks a snapshot and skips every
// subscriber that left meanwhile, and one that subscribed meanwhile is told only from the
// next publish on. A signal marked single-flight refuses a publish while one of its
// deliveries runs (publish returns false, no callback runs), so a selection that yields
// never runs under the next one.
//
// What each signal tells and who publishes it:
//   entitySelected   an entity (or a source place) was selected; synchronised views follow,
//                    and the locator marks the entity's row when it lists it.
//                    Published through viewsFollow (views.h), which fills in what the
//                    followers need. Single-flight. A callback returns true when its window
//                    followed (it is synchronised and could show the entity).
//   selectionCleared every view window drops its current-entity highlight; the argument is
//                    true when the main frame's locator drops its highlighted cell too.
//   databaseClosed   the open database was closed; its entities are gone (Session).
//   settingsChanged  the source preferences (colours, font, tab size) changed and were
//                    applied to the colour scheme; views lay out and repaint their sources.
//   windowsChanged   a view window opened, closed or changed its title (the Windows menu).
//   stateChanged     what the main menus and status text show changed (project, database,
//                    the locator's columns or filter).
//   projectChanged   the open project's settings were saved (its configuration); the
//                    windows that describe the project show it again.
//   projectDiscarded a new project was cancelled in its configuration before its file was
//                    ever written; the main frame closes it (nothing of it is on disk).
#ifndef VLK_GUI_HUB_H
#define VLK_GUI_HUB_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A subscription; leaves its signal when destroyed or reset. Movable, not copyable.
class HubLink {
public:
    HubLink() = default;
    HubLink(HubLink &&other) noexcept;
    HubLink &operator=(HubLink &&other) noexcept;
    HubLink(const HubLink &) = delete;
    HubLink &operator=(const HubLink &) = delete;
    ~HubLink() { reset(); }
    void reset();
    bool linked() const { return leave != nullptr; }

private:
    template <class...>
    friend class HubSignal;
    explicit HubLink(std::function<void()> leave) : leave(std::move(leave)) { }
    std::function<void()> leave;
};

// One kind of notification with the arguments Args. Callbacks return true for "acted on it"
// (publish returns whether any did); a subscribe of a callback returning void counts as false.
template <class... Args>
class HubSignal {
public:
    using Callback = std::function<bool(Args...)>;

    explicit HubSignal(bool singleFlight = false) : state(std::make_shared<State>())
    {
        state->singleFlight = singleFlight;
    }
    HubSignal(const HubSignal &) = delete;
    HubSignal &operator=(const HubSignal &) = delete;

    [[nodiscard]] HubLink subscribe(Callback callback, int rank = 0)
    {
        unsigned long id = ++state->lastId;
        Entry e{id, rank, std::make_shared<Callback>(std::move(callback))};
        auto at = state->entries.begin();
        while (at != state->entries.end() && at->rank <= rank)
            ++at;
        state->entries.insert(at, std::move(e));
        std::weak_ptr<State> weak = state;
        return HubLink([weak, id] {
            if (std::shared_ptr<State> s = weak.lock())
                s->remove(id);
        });
    }
    template <class F>
    [[nodiscard]] std::enable_if_t<std::is_void_v<std::invoke_result_t<F &, Args...>>, HubLink>
    subscribe(F callback, int rank = 0)
    {
        return subscribe(Callback([callback](Args... args) mutable {
                             callback(args...);
                             return false;
                         }),
                         rank);
    }

    // True when a callback returned true. False, with nothing delivered, for a publish of a
    // single-flight signal while one of its deliveries runs.
    bool publish(Args... args)
    {
        std::shared_ptr<State> s = state;
        if (s->singleFlight && s->delivering)
            return false;
        s->delivering++;
        std::vector<Entry> snapshot = s->entries;
        bool any = false;
        for (const Entry &e : snapshot)
            if (s->has(e.id))
                any = (*e.callback)(args...) || any;
        s->delivering--;
        return any;
    }
    bool delivering() const { return state->delivering > 0; }
    int count() const { return (int)state->entries.size(); }

private:
    struct Entry {
        unsigned long id;
        int rank;
        std::shared_ptr<Callback> callback;  // kept alive while it runs, even if it leaves
    };
    struct State {
        std::vector<Entry> entries;
        unsigned long lastId = 0;
        int delivering = 0;
        bool singleFlight = false;
        bool has(unsigned long id) const
        {
            for (const Entry &e : entries)
                if (e.id == id)
                    return true;
            return false;
        }
        void remove(unsigned long id)
        {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->id == id) {
                    entries.erase(it);
                    return;
                }
        }
    };
    std::shared_ptr<State> state;
};

// Which synchronised windows a selection reaches.
enum class SyncReach : unsigned {
    Drawings = 1,
    FileBrowsers = 2,
    All = 3
};
constexpr bool syncReaches(SyncReach reach, SyncReach family)
{
    return (static_cast<unsigned>(reach) & static_cast<unsigned>(family)) != 0;
}

// A selection the synchronised views follow: an entity of the history (entry above 0), or
// with entry 0 a source place. viewsFollow (views.h) fills in views and the place before
// it publishes, only when a synchronised window of the family needs them.
struct EntitySelection {
    int entry = 0;
    SyncReach reach = SyncReach::All;
    // The views of the entry that apply, for drawings; viewsGiven false: viewsFollow asks
    // the browsing services for the entry's enabled views.
    bool viewsGiven = false;
    bool viewsKnown = false;  // false: the views could not be listed, drawings do not follow
    std::vector<int> views;
    // The place File Browsers show: the file, the line to centre and the name marked on it.
    std::string file, name;
    long line = 0;
};

// Ranks of the subscribers of entitySelected: the locator marks its row first (it never
// yields), drawings follow before File Browsers.
enum { HUB_RANK_LOCATOR = 5,
       HUB_RANK_DRAWINGS = 10,
       HUB_RANK_FILE_BROWSERS = 20 };

struct Hub {
    HubSignal<const EntitySelection &> entitySelected{true};
    HubSignal<bool> selectionCleared;
    HubSignal<> databaseClosed;
    HubSignal<> settingsChanged;
    HubSignal<> windowsChanged;
    HubSignal<> stateChanged;
    HubSignal<> projectChanged;
    HubSignal<> projectDiscarded;
};

// The browser's one hub, for the life of the process.
Hub &theHub();

#endif
