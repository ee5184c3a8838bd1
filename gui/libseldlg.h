// libseldlg.h - "View Entities From The Following Selected Libraries": the libraries of
// the open database whose entities the locator lists. A dialog of the main frame: Okay
// re-opens the database with the chosen ones (MainFrame::OpenDatabase).
#ifndef VLK_GUI_LIBSELDLG_H
#define VLK_GUI_LIBSELDLG_H

#include <string>
#include <vector>

#include <wx/dialog.h>

class MainFrame;
class wxCheckBox;

class LibrarySelectDialog : public wxDialog {
public:
    explicit LibrarySelectDialog(MainFrame *frame);
    std::vector<std::string> libraryNames;
    std::vector<wxCheckBox *> checkBoxes;  // one per library, in library order
    int standardIndex = -1;
    void OnSelectAll();
    // False while the dialog stays (nothing checked, or the question answered Cancel).
    bool OnLibrariesOkay();
    void SaveSelection();

private:
    MainFrame *frame;
    std::vector<bool> checkedNow() const;
};

// Shows the library selection; a database without libraries (every database of this
// build's database layer) has nothing to choose: false, with a status text.
bool ShowLibrarySelect(MainFrame *frame);

#endif
