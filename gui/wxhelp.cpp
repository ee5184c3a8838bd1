// wxhelp.cpp - window helpers over the toolkit.
#include "gui/wxhelp.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "guicore/views.h"

namespace {

ScreenRect help_rect(const wxRect &r) { return {r.x, r.y, r.width, r.height}; }

wxWindow *help_topOf(wxWindow *w)
{
    while (w && !w->IsTopLevel())
        w = w->GetParent();
    return w;
}

}  // namespace

WxScreenInfo::WxScreenInfo(const wxWindow *window)
{
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    wxDisplay display(index == wxNOT_FOUND ? 0u : (unsigned)index);
    full = help_rect(display.GetGeometry());
    client = help_rect(display.GetClientArea());
}

void GetUsableScreenSize(int *width, int *height)
{
    usableScreenSize(WxScreenInfo(), width, height);
}

void CenterOnScreen(wxWindow *window)
{
    if (!window)
        return;
    wxSize size = window->GetSize();
    ScreenRect r = centreOnScreen(WxScreenInfo(window), size.x, size.y);
    window->SetSize(r.x, r.y, r.width, r.height);
}

void CascadeOnScreen(wxWindow *window)
{
    if (!window)
        return;
    int open = 0;
    for (ViewFamily f : {ViewFamily::Drawing, ViewFamily::FileBrowser, ViewFamily::Grep, ViewFamily::ClassBrowser})
        open += viewWindows(f).count();
    // A window already in its registry does not count itself.
    if (auto *listed = dynamic_cast<ListedWindow *>(window))
        for (ViewFamily f : {ViewFamily::Drawing, ViewFamily::FileBrowser, ViewFamily::Grep, ViewFamily::ClassBrowser})
            open -= viewWindows(f).contains(listed) ? 1 : 0;
    wxSize size = window->GetSize();
    ScreenRect r = cascadeOnScreen(WxScreenInfo(window), size.x, size.y, open);
    window->SetSize(r.x, r.y, r.width, r.height);
}

wxFont shellPanelFont()
{
    return wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

void SetShortenedLabel(wxStaticText *label, const wxString &text)
{
    if (!label)
        return;
    label->SetLabel(text);
    if (text.empty())
        label->UnsetToolTip();
    else
        label->SetToolTip(text);
}

void EnsurePngHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

void CloseDialogButton(wxButton *button)
{
    if (!button || !button->GetParent())
        return;
    wxWindow *holder = button->GetParent()->GetParent();
    if (!holder)
        holder = help_topOf(button);
    if (!holder)
        return;
    holder->Hide();
    holder->Close(false);
}

void CancelTabbedDialog(wxButton *button)
{
    wxWindow *holder = help_topOf(button);
    if (!holder)
        return;
    holder->Hide();
    holder->Close(false);
}

namespace {

// True when the active loop dispatches on its own: not inside a yield, and a loop runs.
bool help_settled(const std::function<bool()> &wait)
{
    wxEventLoopBase *loop = wxEventLoopBase::GetActive();
    return loop && !loop->IsYielding() && !(wait && wait());
}

}  // namespace

void CallWhenSettled(std::function<void()> work, std::function<bool()> wait)
{
    // The first look comes as a deferred call, at once when the loop is free then; after
    // that a timer looks again, which fires from the loop itself once the yield is over.
    wxTheApp->CallAfter([work, wait]() {
        if (help_settled(wait)) {
            work();
            return;
        }
        auto *timer = new wxTimer();
        timer->Bind(wxEVT_TIMER, [timer, work, wait](wxTimerEvent &) {
            if (!timer->IsRunning() || !help_settled(wait))
                return;
            timer->Stop();
            work();
            // The timer goes once its own handler has returned, never while work (which may
            // yield) runs from it.
            wxTheApp->CallAfter([timer] { delete timer; });
        });
        timer->Start(WHEN_SETTLED_TICK_MS);
    });
}
