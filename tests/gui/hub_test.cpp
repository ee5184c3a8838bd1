// Tests of the notification hub: delivery order, subscribers that leave or join while a
// notification is delivered, the refused nested selection, and links that outlive their
// signal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guicore/hub.h"

namespace {

TEST(Hub, DeliversByRankThenInSubscriptionOrder)
{
    HubSignal<int> signal;
    std::vector<std::string> heard;
    HubLink late = signal.subscribe([&](int v) { heard.push_back("late" + std::to_string(v)); }, 20);
    HubLink first = signal.subscribe([&](int v) { heard.push_back("first" + std::to_string(v)); }, 10);
    HubLink second = signal.subscribe([&](int v) { heard.push_back("second" + std::to_string(v)); }, 10);
    EXPECT_FALSE(signal.publish(1));  // void callbacks never count as acting
    EXPECT_EQ(heard, (std::vector<std::string>{"first1", "second1", "late1"}));
    // A callback that returns true makes publish true.
    HubLink acts = signal.subscribe(HubSignal<int>::Callback([](int v) { return v > 1; }));
    EXPECT_FALSE(signal.publish(1));
    EXPECT_TRUE(signal.publish(2));
}

TEST(Hub, SubscribersLeavingOrJoiningDuringADelivery)
{
    HubSignal<> signal;
    std::vector<std::string> heard;
    HubLink a, b, c, d;
    // a closes b (as a window closes another while it yields) and subscribes d.
    a = signal.subscribe([&] {
        heard.push_back("a");
        b.reset();
        d = signal.subscribe([&] { heard.push_back("d"); });
    });
    b = signal.subscribe([&] { heard.push_back("b"); });
    // c leaves by itself in its own callback; the callback still finishes.
    c = signal.subscribe([&] {
        c.reset();
        heard.push_back("c");
    });
    signal.publish();
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c"}));  // b gone, d only from now on
    heard.clear();
    d.reset();
    signal.publish();
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    EXPECT_EQ(signal.count(), 2);  // a and the d it subscribed again
}

TEST(Hub, SingleFlightRefusesANestedPublish)
{
    HubSignal<int> selected(true);
    HubSignal<int> plain;
    std::vector<int> seen, plainSeen;
    bool nestedAccepted = true, plainNested = false;
    HubLink s = selected.subscribe([&](int v) {
        seen.push_back(v);
        if (v == 1)
            nestedAccepted = selected.publish(2);  // a selection during the first one's yield
    });
    HubLink p = plain.subscribe([&](int v) {
        plainSeen.push_back(v);
        if (v == 1)
            plainNested = true, plain.publish(2);
    });
    selected.publish(1);
    EXPECT_FALSE(nestedAccepted);
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_FALSE(selected.delivering());
    selected.publish(3);  // after it ended, the next one runs
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    plain.publish(1);
    EXPECT_TRUE(plainNested);
    EXPECT_EQ(plainSeen, (std::vector<int>{1, 2}));
}

TEST(Hub, LinksMoveAndOutliveTheirSignal)
{
    int heard = 0;
    HubLink kept;
    {
        HubSignal<> signal;
        HubLink link = signal.subscribe([&] { heard++; });
        kept = std::move(link);
        EXPECT_FALSE(link.linked());
        EXPECT_TRUE(kept.linked());
        signal.publish();
        EXPECT_EQ(heard, 1);
    }
    kept.reset();  // the signal is gone: leaving does nothing
    EXPECT_FALSE(kept.linked());
}

TEST(Hub, SelectionReach)
{
    EXPECT_TRUE(syncReaches(SyncReach::All, SyncReach::Drawings));
    EXPECT_TRUE(syncReaches(SyncReach::All, SyncReach::FileBrowsers));
    EXPECT_FALSE(syncReaches(SyncReach::FileBrowsers, SyncReach::Drawings));
    EXPECT_TRUE(syncReaches(SyncReach::Drawings, SyncReach::Drawings));
}

}  // namespace
