// fileprinter.h - GTK's file printer as the window tests drive it. Without its dialog GTK
// looks for a real printer and skips the file printer, so the dialog runs and a timer presses
// its Print button once the file printer (named by the settings, with the output file) is
// selected; after two minutes without it (a generous deadline: GTK lists its printers
// slowly on a busy machine) the timer cancels, so a test fails instead of waiting.
#ifndef VLK_TESTS_GUI_FILEPRINTER_H
#define VLK_TESTS_GUI_FILEPRINTER_H

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/cmndata.h>
#include <wx/image.h>
#include <wx/gtk/print.h>

#include "wintest.h"

namespace wintest {

struct GtkList {
    void *data;
    GtkList *next, *prev;
};

template <typename F>
F gtkSymbol(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

inline std::chrono::steady_clock::time_point filePrinterArmed;

// The timer's callback: 0 removes the timer once a button was pressed, 1 looks again.
inline int acceptFilePrinter(void *)
{
    auto toplevels = gtkSymbol<GtkList *(*)()>("gtk_window_list_toplevels");
    auto listFree = gtkSymbol<void (*)(GtkList *)>("g_list_free");
    auto typeName = gtkSymbol<const char *(*)(void *)>("g_type_name_from_instance");
    auto selected = gtkSymbol<void *(*)(void *)>("gtk_print_unix_dialog_get_selected_printer");
    auto printerName = gtkSymbol<const char *(*)(void *)>("gtk_printer_get_name");
    auto respond = gtkSymbol<void (*)(void *, int)>("gtk_dialog_response");
    if (!toplevels || !listFree || !typeName || !selected || !printerName || !respond)
        return 0;
    bool done = false,
         giveUp = std::chrono::steady_clock::now() - filePrinterArmed > std::chrono::minutes(2);
    GtkList *list = toplevels();
    for (GtkList *n = list; n && !done; n = n->next) {
        if (std::strcmp(typeName(n->data), "GtkPrintUnixDialog") != 0)
            continue;
        void *printer = selected(n->data);
        if (printer && std::strcmp(printerName(printer), "Print to File") == 0) {
            respond(n->data, -5);  // GTK_RESPONSE_OK
            done = true;
        } else if (giveUp) {
            respond(n->data, -6);  // GTK_RESPONSE_CANCEL
            done = true;
        }
    }
    listFree(list);
    return done ? 0 : 1;
}

// Points a print set-up at GTK's file printer writing pdf, and arms the timer that presses
// the dialog's Print button.
inline bool armFilePrinter(wxPrintData &data, const std::filesystem::path &pdf)
{
    auto set = gtkSymbol<void (*)(void *, const char *, const char *)>("gtk_print_settings_set");
    auto timeoutAdd = gtkSymbol<unsigned (*)(unsigned, int (*)(void *), void *)>("g_timeout_add");
    if (!set || !timeoutAdd)
        return false;
    data.SetPaperId(wxPAPER_LETTER);
    data.SetPrinterName("Print to File");
    data.SetQuality(wxPRINT_QUALITY_LOW);
    auto *native = static_cast<wxGtkPrintNativeData *>(data.GetNativeData());
    set(native->GetPrintConfig(), "output-uri", ("file://" + pdf.string()).c_str());
    set(native->GetPrintConfig(), "output-file-format", "pdf");
    filePrinterArmed = std::chrono::steady_clock::now();
    timeoutAdd(200, acceptFilePrinter, nullptr);
    return true;
}

// GTK's file printer writes the file after the print call has returned (on a busy machine
// a good while after): whether the PDF at pdf was written whole, its trailer at its end,
// before the deadline of every wait.
inline bool waitForPdf(const std::filesystem::path &pdf)
{
    return waitFor([&] {
        std::error_code ec;
        auto size = std::filesystem::file_size(pdf, ec);
        if (ec || size < 16)
            return false;
        std::ifstream in(pdf, std::ios::binary);
        in.seekg((std::streamoff)size - 16);
        std::string tail(16, '\0');
        in.read(tail.data(), 16);
        return tail.find("%%EOF") != std::string::npos;
    });
}

// Renders the PDF's pages with ghostscript (at 40 dots an inch) once GTK has written it
// whole, as pictures beside it; the page images in order, none when it was not written.
inline std::vector<wxImage> renderPdf(const std::filesystem::path &pdf)
{
    std::vector<wxImage> pages;
    if (!waitForPdf(pdf))
        return pages;
    std::filesystem::path out = pdf.parent_path() / "page%d.png";
    std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r40 -sOutputFile='" + out.string() +
                          "' '" + pdf.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return pages;
    for (int n = 1;; n++) {
        std::filesystem::path p = pdf.parent_path() / ("page" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(p))
            break;
        wxImage i;
        i.LoadFile(p.string(), wxBITMAP_TYPE_PNG);
        pages.push_back(i);
    }
    return pages;
}

// Dark pixels of a page rendered by renderPdf nearer its edges than a quarter inch
// (10 pixels at 40 dots an inch): what a printer's hardware margin would cut off.
inline int inkInEdgeMargin(const wxImage &page)
{
    const int margin = 10, w = page.GetWidth(), h = page.GetHeight();
    int ink = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (x >= margin && x < w - margin && y >= margin && y < h - margin)
                continue;
            ink += page.GetRed(x, y) < 128 && page.GetGreen(x, y) < 128 && page.GetBlue(x, y) < 128;
        }
    return ink;
}

}  // namespace wintest

#endif
