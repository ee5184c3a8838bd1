// chanstate.cpp - prints the running browser's state as its command server reports it to
// the request "teststate" (built with VLK_TEST_HOOKS), for the channel's end-to-end tests;
// "chanstate ITEM" sends that request instead (for instance "testmenu 301", a menu choice).
// Exit codes: 0 printed, 1 no browser answered, 77 the browser does not answer the request.
#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/ipc.h>

#include "client/chanpath.h"

class StateApp : public wxAppConsole {
public:
    int code = 1;
    bool OnInit() override
    {
        wxClient client;
        wxConnectionBase *c = client.MakeConnection(
            "localhost", wxString::FromUTF8(chanDefaultPath()), chanTopic);
        if (!c)
            return true;
        size_t size = 0;
        wxString item = argc > 1 ? argv[1] : wxString("teststate");
        const void *answer = c->Request(item, &size, wxIPC_TEXT);
        if (answer && size > 0) {
            std::string text(static_cast<const char *>(answer), size);
            fputs(text.c_str(), stdout);
            code = 0;
        } else {
            code = 77;
        }
        c->Disconnect();
        delete c;
        return true;
    }
    int OnRun() override { return code; }
};

wxIMPLEMENT_APP_CONSOLE(StateApp);
