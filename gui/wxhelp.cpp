// wxhelp.cpp - window helpers over the toolkit.
#include "gui/wxhelp.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "guicore/dirhelp.h"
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

namespace {

// The places asked for the top-level windows not yet shown.
std::map<wxWindow *, wxPoint> &help_places()
{
    static std::map<wxWindow *, wxPoint> places;
    return places;
}

#ifdef __WXGTK__
// The toolkit's flag for a window whose first show waits for its frame's size: a member of
// the toolkit's top-level class that only a class derived from it may name.
struct help_DeferredShow : wxTopLevelWindow {
    static bool &flag(wxTopLevelWindow *window) { return window->*(&help_DeferredShow::m_deferShow); }
};
#endif

}  // namespace

void ShowWithoutWaitingForTheFrame(wxWindow *window)
{
#ifdef __WXGTK__
    auto *top = dynamic_cast<wxTopLevelWindow *>(window);
    if (!top || top->IsShown() || top->m_decorSize.top != 0 || !help_DeferredShow::flag(top))
        return;
    help_DeferredShow::flag(top) = false;
    // Once the window shows, the flag is set again: when the manager then tells the frame's
    // size, the toolkit takes it out of the window's own size, as for a window it held back,
    // so that the outer size stays the one asked for (and saved). It then shows the window a
    // second time: that show is not passed on. Hidden before the frame's size came, the
    // window is shown at once again and takes the frame on top of its size.
    enum Stage { NotShown, AwaitingFrame, Settled };
    auto stage = std::make_shared<Stage>(NotShown);
    top->Bind(wxEVT_SHOW, [top, stage](wxShowEvent &event) {
        if (*stage == AwaitingFrame && event.IsShown()) {
            *stage = Settled;
            return;
        }
        event.Skip();
        if (*stage == AwaitingFrame) {
            help_DeferredShow::flag(top) = false;
            *stage = Settled;
        } else if (*stage == NotShown && event.IsShown() && top->m_decorSize.top == 0) {
            help_DeferredShow::flag(top) = true;
            *stage = AwaitingFrame;
        }
    });
#else
    (void)window;
#endif
}

void PlaceWindow(wxWindow *window, const ScreenRect &r)
{
    if (!window)
        return;
    ShowWithoutWaitingForTheFrame(window);
    window->SetSize(r.x, r.y, r.width, r.height);
    if (!window->IsTopLevel() || window->IsShown())
        return;
    std::map<wxWindow *, wxPoint> &places = help_places();
    const bool watched = places.count(window) > 0;
    places[window] = wxPoint(r.x, r.y);
    if (watched)
        return;
    window->Bind(wxEVT_SHOW, [window](wxShowEvent &event) {
        event.Skip();
        auto at = help_places().find(window);
        if (!event.IsShown() || at == help_places().end())
            return;
        const wxPoint place = at->second;
        help_places().erase(at);
        // Once the toolkit has done showing it, and the place alone: the size the toolkit
        // reports meanwhile may be a passing one. The toolkit may take the window for being
        // there already and ask nothing: a step aside first makes the move reach the window
        // manager.
        wxWeakRef<wxWindow> shown(window);
        window->CallAfter([shown, place] {
            if (!shown)
                return;
            shown->Move(place.x + 1, place.y);
            shown->Move(place);
        });
    });
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent &event) {
        event.Skip();
        if (event.GetEventObject() == window)
            help_places().erase(window);
    });
}

int FrameBorderWidth(const wxWindow *window)
{
    int own = window ? window->GetSize().x - window->GetClientSize().x : 0;
    if (own > 0)
        return own;
    for (wxWindow *other : wxTopLevelWindows)
        if (other != window && other->IsShown() && dynamic_cast<wxFrame *>(other))
            return std::max(0, other->GetSize().x - other->GetClientSize().x);
    return 0;
}

void CenterOnScreen(wxWindow *window)
{
    if (!window)
        return;
    wxSize size = window->GetSize();
    ScreenRect r = centreOnScreen(WxScreenInfo(window), size.x, size.y);
    PlaceWindow(window, r);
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
    PlaceWindow(window, r);
}

std::string AskFileToSave(wxWindow *parent, const wxString &caption, const std::string &folder,
                          const wxString &wildcard, const std::function<std::string(const std::string &)> &adjust)
{
    // The question is asked here, not by the dialog: the file saved may be another than the
    // one chosen (an ending added), and the same box asks in every save.
    wxFileDialog dialog(parent, caption, wxString::FromUTF8(folder), "", wildcard, wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return "";
    // A dialog answered without being shown (by a modal dialog hook) has its choice only as
    // its folder and name.
    std::string chosen = dialog.GetPath().utf8_string();
    if (chosen.empty() && !dialog.GetFilename().empty())
        chosen = (std::filesystem::path(dialog.GetDirectory().utf8_string()) / dialog.GetFilename().utf8_string())
                     .string();
    if (chosen.empty())
        return "";
    const std::string path = adjust ? adjust(chosen) : chosen;
    const std::string target = fileSaveTarget(path);
    std::error_code ec;
    if (!target.empty() && std::filesystem::exists(target, ec) &&
        wxMessageBox("File Already Exists\nOver-write and delete the old file?", "File Already Exists",
                     wxYES_NO | wxICON_WARNING, parent) != wxYES)
        return "";
    return path;
}

wxFont shellPanelFont()
{
    return wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

int ListRowHeight(const wxWindow *window)
{
    // The font's line as the toolkit lays text out, and as its metrics give it: the taller.
    const int text = std::max(window->GetCharHeight(), window->GetTextExtent("Ag_|").y);
    return std::max(1, text) + 2 * LIST_ROW_MARGIN;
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
