// statuspanel.cpp - the status panel and its lights.
#include "gui/statuspanel.h"

#include <wx/dcbuffer.h>

#include "gui/pictures.h"
#include "gui/services.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "gui/wxhelp.h"

// Keeps its owning panel so it can draw from the panel's shared pictures and pass clicks and
// pointing on to it; the light is a fixed square.
StatusLight::StatusLight(ProjectStatusPanel *owner, StatusPicture picture)
    : wxWindow(owner, wxID_ANY, wxDefaultPosition, wxSize(STATUS_LIGHT_SIZE, STATUS_LIGHT_SIZE),
               wxBORDER_NONE, "message"),
      panel(owner), shown(picture)
{
    // With the paint background style the toolkit erases nothing itself; OnPaint clears with the
    // parent's colour first, so the transparent parts of a picture match the panel.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &StatusLight::OnPaint, this);
    for (auto t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_ENTER_WINDOW,
                   wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN})
        Bind(t, &StatusLight::OnEvent, this);
}

void StatusLight::SetPicture(StatusPicture picture)
{
    shown = picture;
    // Refresh without erasing, then Update, repaints at once rather than at idle time. This lets a
    // click draw the pressed picture before its callback runs and the plain one after.
    Refresh(false);
    Update();
}

void StatusLight::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    // The shown value indexes the panel's array of PICTURE_COUNT bitmaps, which the panel's
    // constructor fills.
    dc.DrawBitmap(panel->pictures[shown], 0, 0, true);
}

void StatusLight::OnEvent(wxMouseEvent &event)
{
    // Without an open project the lights ignore the mouse, as the panel does.
    if (!shellSession() || !shellSession()->projectOpen())
        return;
    // The role comes from the current picture, so a bulb in any of its four states is still the
    // database light.
    bool database = IsDatabaseLight();
    if (event.GetEventType() == wxEVT_LEFT_DOWN) {
        if (database)
            panel->ClickDatabaseLight();
        else
            panel->ClickReportLight();
    } else {
        // Every other bound event (button up, motion, entering, right or middle button) only shows
        // the light's explanation in the status line.
        panel->PointAt(database ? STATUS_DATABASE_LIGHT : STATUS_REPORT_LIGHT);
    }
}

ProjectStatusPanel::ProjectStatusPanel(wxWindow *parent)
    : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxDefaultSize, 0, "panel"),
      statusFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL)
{
    SetFont(statusFont);
    // This order must match the StatusPicture enum, since pictures[i] is looked up by those
    // values.
    const char *const *xpms[PICTURE_COUNT] = {
        vlk_bulbLit_xpm, vlk_bulbLitPressed_xpm, vlk_bulbQuestion_xpm,
        vlk_bulbQuestionPressed_xpm, vlk_pageLines_xpm, vlk_pageLinesPressed_xpm,
        vlk_pageQuestion_xpm, vlk_pageQuestionPressed_xpm};
    for (int i = 0; i < PICTURE_COUNT; i++)
        pictures[i] = wxBitmap(xpms[i]);
    reportLight = new StatusLight(this, PICTURE_PAGE_LINES);
    databaseLight = new StatusLight(this, PICTURE_BULB_LIT);
    // The sample's height covers ascenders and descenders; (33 - h) / 2 puts the message midway in
    // a 33-pixel height, so h 17 gives y 8.
    int h = GetTextExtent("AaBbCgGy").y;
    // A message longer than the line (a failure naming a long path) keeps its start and its
    // end, where the reason is; the whole text is the line's tip.
    statusMessage = new wxStaticText(this, wxID_ANY, "", wxPoint(5, (33 - h) / 2), wxDefaultSize,
                                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE, "message");
    statusMessage->SetFont(statusFont);
    for (auto t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_ENTER_WINDOW,
                   wxEVT_LEAVE_WINDOW, wxEVT_RIGHT_DOWN})
        Bind(t, &ProjectStatusPanel::OnEvent, this);
}

void ProjectStatusPanel::Place(int clientWidth, int clientHeight)
{
    // Measured with the message's own font, so the layout matches the text drawn; statusLayout
    // gives all four rectangles from one call.
    int h = statusMessage->GetTextExtent("AaBbCgGy").y;
    StatusLayout l = statusLayout(clientWidth, clientHeight, h);
    SetSize(l.panel.x, l.panel.y, l.panel.width, l.panel.height);
    statusMessage->SetSize(l.message.x, l.message.y, l.message.width, l.message.height);
    databaseLight->SetSize(l.databaseLight.x, l.databaseLight.y, l.databaseLight.width,
                           l.databaseLight.height);
    reportLight->SetSize(l.reportLight.x, l.reportLight.y, l.reportLight.width,
                         l.reportLight.height);
}

void ProjectStatusPanel::ShowLights(bool show)
{
    // The lights get back their square size whether they are shown or hidden, whatever size Place
    // gave them.
    databaseLight->SetSize(STATUS_LIGHT_SIZE, STATUS_LIGHT_SIZE);
    reportLight->SetSize(STATUS_LIGHT_SIZE, STATUS_LIGHT_SIZE);
    databaseLight->Show(show);
    reportLight->Show(show);
}

void ProjectStatusPanel::SetMessage(const wxString &text)
{
    // An unchanged label returns early, so repeating the same message costs no new shortening or
    // redraw.
    if (statusMessage->GetLabel() == text)
        return;
    SetShortenedLabel(statusMessage, text);
}

void ProjectStatusPanel::ClickDatabaseLight()
{
    // Only the exact lit picture counts as lit. The plain picture restored after the callback
    // comes from this earlier state, so it replaces any picture the callback set on this light.
    bool lit = databaseLight->Picture() == PICTURE_BULB_LIT;
    databaseLight->SetPicture(lit ? PICTURE_BULB_LIT_PRESSED : PICTURE_BULB_QUESTION_PRESSED);
    if (onDatabaseLight)
        onDatabaseLight();
    databaseLight->SetPicture(lit ? PICTURE_BULB_LIT : PICTURE_BULB_QUESTION);
}

void ProjectStatusPanel::ClickReportLight()
{
    // The report light is read again after the callback, so a kind (lines or question) that the
    // callback sets on it is kept and only unpressed.
    StatusPicture p = reportLight->Picture();
    bool lines = p == PICTURE_PAGE_LINES || p == PICTURE_PAGE_LINES_PRESSED;
    reportLight->SetPicture(lines ? PICTURE_PAGE_LINES_PRESSED : PICTURE_PAGE_QUESTION_PRESSED);
    if (onReportLight)
        onReportLight();
    p = reportLight->Picture();
    bool stillLines = p == PICTURE_PAGE_LINES || p == PICTURE_PAGE_LINES_PRESSED;
    reportLight->SetPicture(stillLines ? PICTURE_PAGE_LINES : PICTURE_PAGE_QUESTION);
}

void ProjectStatusPanel::PointAt(StatusRegion region)
{
    // The text comes from the session's current project state; with no session the message stays
    // as it is.
    const Session *session = shellSession();
    if (!session)
        return;
    ProjectState s = session->projectState();
    // Outside both lights the right-click hint appears only while a database is open; otherwise an
    // empty text clears the message.
    if (region == STATUS_DATABASE_LIGHT)
        shellStatus(statusDatabaseText(s.databaseUpToDate, session->databaseTime(), s.modifiedFiles));
    else if (region == STATUS_REPORT_LIGHT)
        shellStatus(statusReportText(s.reportsUpToDate, session->databaseTime()));
    else
        shellStatus(session->databaseOpen() ? STATUS_RIGHT_CLICK : "");
}

void ProjectStatusPanel::OnEvent(wxMouseEvent &event)
{
    // While the locator holds the mouse the panel ignores events. Otherwise statusPanelRegion maps
    // the x position within the client width to a region, so clicks on the panel outside the light
    // windows reach the same click and pointing code as the lights.
    if (shellBusy(ShellBusy::LocatorMouse) || !shellSession() || !shellSession()->projectOpen())
        return;
    StatusRegion region = statusPanelRegion(event.GetX(), GetClientSize().x);
    if (event.GetEventType() == wxEVT_LEFT_DOWN && region == STATUS_DATABASE_LIGHT)
        ClickDatabaseLight();
    else if (event.GetEventType() == wxEVT_LEFT_DOWN && region == STATUS_REPORT_LIGHT)
        ClickReportLight();
    else
        PointAt(region);
}
