// statuspanel.h - the status panel along the bottom of the main frame: the status message
// and the database and report lights of the open project.
//
// The lights show only while a project is open; without one the panel and the lights
// ignore the mouse. Pointing at a light shows its reason in the message; clicking it starts
// the remedy (the analysis frame, the report generation frame) through the callbacks the
// main frame sets.
#ifndef VLK_GUI_STATUSPANEL_H
#define VLK_GUI_STATUSPANEL_H

#include <functional>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "guicore/statustext.h"

enum StatusPicture {
    PICTURE_BULB_LIT,
    PICTURE_BULB_LIT_PRESSED,
    PICTURE_BULB_QUESTION,
    PICTURE_BULB_QUESTION_PRESSED,
    PICTURE_PAGE_LINES,
    PICTURE_PAGE_LINES_PRESSED,
    PICTURE_PAGE_QUESTION,
    PICTURE_PAGE_QUESTION_PRESSED,
    PICTURE_COUNT
};

class ProjectStatusPanel;

// A light: a small painted window showing one of the panel's pictures. Which light it is
// follows from the picture it shows (a bulb: the database light; a page: the report light).
class StatusLight : public wxWindow {
public:
    StatusLight(ProjectStatusPanel *panel, StatusPicture picture);
    void SetPicture(StatusPicture picture);
    StatusPicture Picture() const { return shown; }
    bool IsDatabaseLight() const { return shown <= PICTURE_BULB_QUESTION_PRESSED; }

private:
    ProjectStatusPanel *panel;
    StatusPicture shown;
    void OnPaint(wxPaintEvent &event);
    void OnEvent(wxMouseEvent &event);
};

class ProjectStatusPanel : public wxPanel {
public:
    explicit ProjectStatusPanel(wxWindow *parent);

    wxFont statusFont;
    wxBitmap pictures[PICTURE_COUNT];
    StatusLight *reportLight;
    StatusLight *databaseLight;
    wxStaticText *statusMessage;
    // What a click on the database light and on the report light starts.
    std::function<void()> onDatabaseLight, onReportLight;

    // Places the panel and its parts for the main frame's client size.
    void Place(int clientWidth, int clientHeight);
    void ShowLights(bool show);
    void SetMessage(const wxString &text);

    // The clicks and the pointing of both lights, shared by the lights and the panel.
    void ClickDatabaseLight();
    void ClickReportLight();
    void PointAt(StatusRegion region);

private:
    void OnEvent(wxMouseEvent &event);
};

#endif
