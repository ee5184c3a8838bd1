// hub.cpp - the browser's notification hub (see hub.h).
#include "guicore/hub.h"

HubLink::HubLink(HubLink &&other) noexcept : leave(std::move(other.leave))
{
    other.leave = nullptr;
}

HubLink &HubLink::operator=(HubLink &&other) noexcept
{
    if (this != &other) {
        // Leaves the subscription this link held, so a live link assigned over is never left
        // subscribed.
        reset();
        leave = std::move(other.leave);
        other.leave = nullptr;
    }
    return *this;
}

void HubLink::reset()
{
    if (leave) {
        // Clearing leave before calling go keeps linked() false during the call, so a reset
        // reached again from inside go does nothing.
        std::function<void()> go = std::move(leave);
        leave = nullptr;
        go();
    }
}

Hub &theHub()
{
    static Hub hub;
    return hub;
}
