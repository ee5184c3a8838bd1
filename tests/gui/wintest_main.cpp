// wintest_main.cpp - the entry of every window test program: a runtime folder of its own,
// wx started on the Xvfb screen that xvfb-test provides, then the program's tests.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

#include "gui/cmdserver.h"
#include "tests/common/testcommon.h"

int main(int argc, char **argv)
{
    // Before the toolkit starts: whatever it or a test starts keeps to this folder.
    vlktest::keepToOwnRuntimeDir();
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "no display: the window tests run under xvfb-test\n");
        return 1;
    }
    wxTheApp->OnInit();
    // The browser's watch of modal boxes comes before the tests' own answering hooks, as in
    // the browser, where the command server starts it before any box shows.
    cmdWatchModalBoxes();
    wxInitAllImageHandlers();
    // The toolkit's log messages go to standard error, where a test's output shows them, and
    // a failed toolkit assertion fails the running test: the dialogs they would open have
    // nobody to answer them.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxSetAssertHandler([](const wxString &file, int line, const wxString &func, const wxString &cond,
                          const wxString &msg) {
        ADD_FAILURE_AT(file.utf8_string().c_str(), line)
            << "toolkit assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
            << msg.utf8_string();
    });
    int result = RUN_ALL_TESTS();
    // A clipboard a test filled is let go while the display is still there.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    wxEntryCleanup();
    return result;
}
