// iconpng.cpp - a build tool: writes the browser's icon, the XPM compiled into it, as PNG
// files for the desktop's icon theme, so the installed icon is the one its windows show.
// Usage: iconpng DIR SIZE... - writes DIR/<size>x<size>/apps/varnlok_c.png for each size.
// Needs no display: the picture is decoded and scaled as an image, never drawn.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "gui/pictures.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: iconpng DIR SIZE...\n");
        return 1;
    }
    wxInitializer init;
    if (!init.IsOk())
        return 1;
    wxLog::EnableLogging(false);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage icon(vlk_appIcon_xpm);
    if (!icon.IsOk())
        return 1;
    for (int i = 2; i < argc; i++) {
        int size = std::atoi(argv[i]);
        if (size <= 0)
            return 1;
        std::string side = std::to_string(size);
        std::filesystem::path dir = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        wxImage scaled = size == icon.GetWidth() ? icon : icon.Scale(size, size, wxIMAGE_QUALITY_HIGH);
        if (!scaled.SaveFile((dir / "varnlok_c.png").string(), wxBITMAP_TYPE_PNG)) {
            std::fprintf(stderr, "iconpng: cannot write %s\n", (dir / "varnlok_c.png").c_str());
            return 1;
        }
    }
    return 0;
}
