// printplan.cpp - pages, page texts and drawing and poster geometry of the printouts.
#include "guicore/printplan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "guicore/inifile.h"
#include "guicore/shellset.h"

// With both banners on: 80 - 3 * 2 = 74 lines; with one, 77.
int printLinesPerPage(bool headerBanner, bool footerBanner)
{
    return PRINT_SCALE_LINES - PRINT_BANNER_LINES * ((headerBanner ? 1 : 0) + (footerBanner ? 1 : 0));
}

int printPageCount(long count, int linesPerPage)
{
    // Keeps the division below from using a zero or negative divisor.
    if (count <= 0 || linesPerPage < 1) return 0;
    // Rounds up: 150 lines at 74 per page give (150 + 73) / 74 = 3 pages.
    return static_cast<int>((count + linesPerPage - 1) / linesPerPage);
}

PrintRange printPageRange(int page, int linesPerPage, long count)
{
    PrintRange r;
    if (page < 1 || page > printPageCount(count, linesPerPage)) return r;
    // For 150 lines at 74 per page, page 2 is [74, 148) and page 3 is [148, 150), cut short by
    // count; the product is taken in long.
    r.first = static_cast<long>(page - 1) * linesPerPage;
    r.end = std::min(count, r.first + linesPerPage);
    return r;
}

double printTextScale(double pageHeight, double lineHeight)
{
    if (pageHeight <= 0 || lineHeight <= 0) return 1;
    // A height of 1000 with 10-unit lines gives 1000 / (800 + 120), about 1.087.
    return pageHeight / (static_cast<double>(PRINT_SCALE_LINES) * lineHeight + 120);
}

std::string printLineNumber(long number)
{
    char buffer[32];
    // Right-aligned in five columns ("   42"); numbers longer than five digits are printed whole.
    std::snprintf(buffer, sizeof buffer, "%5ld", number);
    return buffer;
}

std::string printTextPageLine(int page, int pages, const std::string &fileLabel)
{
    return "Page: " + std::to_string(page) + "  of " + std::to_string(pages) + "  File: " + fileLabel;
}

std::string printDrawingPageLine(int page, int pages)
{
    return "Page: " + std::to_string(page) + " of " + std::to_string(pages);
}

std::string printExpandTabs(std::string_view line, int tabStop)
{
    // A tab stop below 1 counts as 1, so each tab becomes one space.
    if (tabStop < 1) tabStop = 1;
    size_t end = line.find('\n');
    if (end != std::string_view::npos) line = line.substr(0, end);
    std::string out;
    out.reserve(line.size());
    size_t column = 0;
    // column counts characters rather than bytes, so tabs line up after multi-byte UTF-8 text;
    // every CR is dropped, wherever it stands.
    for (char c : line) {
        if (c == '\t') {
            // Jumps to the next multiple of tabStop: with tabStop 4, "ab\tc" reaches the tab at
            // column 2, next is 4, and two spaces are added; a tab at column 4 adds four.
            size_t next = (column / static_cast<size_t>(tabStop) + 1) * static_cast<size_t>(tabStop);
            out.append(next - column, ' ');
            column = next;
        } else if (c == '\r') {
            // A CR of a CRLF line end is no text.
        } else {
            out.push_back(c);
            // A UTF-8 continuation byte takes no column of its own.
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) column++;
        }
    }
    return out;
}

std::vector<std::string> printIntroLines(const std::string &intro)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\n\nb" gives "a", "", "b"; "a\n" gives only "a"; an empty intro gives no lines.
    while (start < intro.size()) {
        size_t nl = intro.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(intro.substr(start));
            break;
        }
        lines.push_back(intro.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::string printDatabaseName(const std::string &path)
{
    // Both separators count: "C:\\db\\x.vdb" and "db/x.vdb" give "x.vdb"; with neither, a drive
    // prefix is dropped, so "C:x.vdb" gives "x.vdb".
    size_t cut = path.find_last_of("/\\");
    if (cut != std::string::npos) return path.substr(cut + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(2);
    return path;
}

std::string printLocatorTitle(const std::string &databaseName, int page, int pages)
{
    // The 53 blanks are a fixed gap, so a longer name pushes the page part further right.
    return "Database: " + databaseName + std::string(53, ' ') + "PAGE " + std::to_string(page) + " of " +
           std::to_string(pages);
}

std::string printLocatorListLine(const std::string &mode, const std::string &group, const std::string &searchText,
                                 bool filterActive, const std::string &filterLabel, const std::string &filterText)
{
    // With the filter on, label "Type" and text "fn" add ",Type:fn"; with it off nothing is added,
    // whatever the label and text.
    std::string filter = filterActive ? "," + filterLabel + ":" + filterText : "";
    return "Entity List [ " + mode + ": " + group + "   Filtered by: " + searchText + filter + " ]";
}

std::vector<int> printColumnWidths(const std::vector<int> &widest)
{
    std::vector<int> widths;
    // Each shown column gets 20 units of padding; a zero or negative widest gives 0.
    for (int w : widest) widths.push_back(w > 0 ? w + 20 : 0);
    return widths;
}

std::vector<int> printColumnLefts(const std::vector<int> &widths)
{
    std::vector<int> lefts;
    // Positions accumulate from 50 and a zero width adds nothing: widths {100, 0, 60} give lefts
    // {50, -1, 150}; column 0 gets 50 even when its width is 0.
    int x = 50;
    for (size_t c = 0; c < widths.size(); c++) {
        lefts.push_back(c == 0 || widths[c] > 0 ? x : -1);
        x += widths[c];
    }
    return lefts;
}

double printScreenRatio(int printerX, int printerY, int screenX, int screenY)
{
    if (printerX <= 0 || printerY <= 0 || screenX <= 0 || screenY <= 0) return 1;
    // A 600 ppi printer on a 96 ppi screen gives 6 on both axes; a 72 ppi printer gives 0, so the
    // float ratio 0.75 is returned instead.
    int s = std::min(printerX / screenX, printerY / screenY);
    if (s > 0) return s;
    return std::min(static_cast<double>(printerX) / screenX, static_cast<double>(printerY) / screenY);
}

DrawingFit printFitDrawing(int drawingWidth, int drawingHeight, int pageWidth, int pageHeight, bool landscape,
                           double s)
{
    DrawingFit fit;
    // The 300 is the drawing's own 150-unit margin on both sides; the page likewise loses 150 on
    // each side.
    double W = drawingWidth + 300.0, H = drawingHeight + 300.0;
    double PW = pageWidth - 300.0, PH = pageHeight - 300.0;
    if (landscape && PH > PW) std::swap(PW, PH);
    // Page sides below 1 and a non-positive s are raised before the ratios, so a page no larger
    // than its margins still gives a positive scale for a drawing of non-negative size.
    if (PW < 1) PW = 1;
    if (PH < 1) PH = 1;
    if (s <= 0) s = 1;
    // The scale never exceeds s: a 1000 x 500 drawing on a 2400 x 3300 page with s = 6 has W =
    // 1300, H = 800, PW = 2100, PH = 3000, so scale = min(6, 1.615, 3.75), about 1.615.
    fit.scale = std::min(s, std::min(PW / W, PH / H));
    // Centred on the page: the 150-unit margin on the left comes before the centred area.
    double offsetX = 150 + (PW - drawingWidth * fit.scale) / 2;
    // In the example, offsetX = 150 + (2100 - 1615) / 2, about 392, and offsetY = (3000 - 808) /
    // 2, about 1096.
    double offsetY = (PH - drawingHeight * fit.scale) / 2;
    // 1096 / 1.615 is about 679 drawing units, above 150, so the example's offset stays as it is.
    if (offsetY / fit.scale < 150) offsetY = 150 * fit.scale;
    fit.offsetX = static_cast<int>(offsetX);
    fit.offsetY = static_cast<int>(offsetY);
    // The device offsets, expressed in drawing units and negated, so the copy's origin lands on
    // the offset point.
    fit.scrollX = static_cast<int>(-(offsetX / fit.scale));
    fit.scrollY = static_cast<int>(-(offsetY / fit.scale));
    return fit;
}

namespace {

// A margin that leaves less than one unit of tile is clamped to a quarter of the page.
int print_clampMargin(int margin, int page)
{
    if (margin < 0) return 0;
    // A page of 1000 with a margin of 500 gets 250.
    if (2 * margin >= page) return page / 4;
    return margin;
}

void print_counts(PosterLayout &l)
{
    // The max with 1 keeps both tile sizes nonzero, so printPosterLayout's column and row
    // divisions never divide by zero.
    l.tileWidth = std::max(1, l.pw - 2 * l.marginX);
    // With the title on, each tile is shifted down by the title's height inside the same
    // clip, so only that much less of the drawing shows: the rows step by what shows, and
    // no strip of the drawing falls between two tiles.
    l.tileHeight = std::max(1, l.ph - 2 * l.marginY - l.titleHeight);
}

}  // namespace

PosterLayout printPosterLayout(const PosterInput &in)
{
    PosterLayout l;
    // Page and resolution are divided by s to turn device pixels into drawing units.
    double s = in.s > 0 ? in.s : 1;
    l.pw = static_cast<int>(in.pageWidth / s);
    l.ph = static_cast<int>(in.pageHeight / s);
    l.ppx = static_cast<int>(in.printerPpiX / s);
    l.ppy = static_cast<int>(in.printerPpiY / s);
    double lr = in.lr, tb = in.tb;
    if (in.landscape && l.ph > l.pw) {
        // The printer reports a portrait page for a landscape job: the page turns, and each
        // margin goes with its printer axis.
        std::swap(l.pw, l.ph);
        l.marginX = static_cast<int>(l.ppy * lr);
        l.marginY = static_cast<int>(l.ppx * tb);
    } else {
        // A margin is its inches times the dots per inch in drawing units: 0.5 inch at 300 dpi
        // with s = 3 gives ppx 100 and a margin of 50.
        l.marginX = static_cast<int>(l.ppx * lr);
        l.marginY = static_cast<int>(l.ppy * tb);
    }
    // A page of no size returns with zero columns, rows and pages, so printPosterTile rejects
    // every page of it.
    if (l.pw <= 0 || l.ph <= 0) return l;
    // The title is clamped to between 0 and a quarter of the page height before print_counts
    // subtracts it from the tile.
    l.titleHeight = std::clamp(in.titleHeight, 0, l.ph / 4);
    l.marginX = print_clampMargin(l.marginX, l.pw);
    l.marginY = print_clampMargin(l.marginY, l.ph);
    print_counts(l);
    // A 2500-wide drawing on 1000-wide tiles gets 3 columns; an empty drawing still gets 1.
    l.columns = std::max(0, in.drawingWidth) / l.tileWidth + 1;
    l.rows = std::max(0, in.drawingHeight) / l.tileHeight + 1;
    l.pageCount = l.columns * l.rows;
    return l;
}

PosterTile printPosterTile(const PosterLayout &l, int page)
{
    PosterTile t;
    // The columns check guards the divisions below; a rejected page keeps zero scroll offsets.
    if (page < 1 || page > l.pageCount || l.columns < 1) {
        t.row = t.column = -1;
        return t;
    }
    // Row-major: with 3 columns, page 5 is row 1, column 1.
    t.row = (page - 1) / l.columns;
    t.column = (page - 1) - t.row * l.columns;
    // The tile's drawing starts at the margin, one unit left of it to meet the left marks at
    // marginX - 1; column 1 with tileWidth 900 and marginX 50 gives scrollX 849. scrollY also
    // skips the title's height.
    t.scrollX = t.column * l.tileWidth - l.marginX - 1;
    t.scrollY = t.row * l.tileHeight - l.marginY - 1 - l.titleHeight;
    return t;
}

std::vector<PrintLine> printPosterMarks(const PosterLayout &l)
{
    const int L = 25;
    // The marks sit on the tile's edges: left at marginX - 1, right at pw - marginX, top and
    // bottom on the vertical margins.
    int left = l.marginX - 1, right = l.pw - l.marginX, top = l.marginY, bottom = l.ph - l.marginY;
    // Each corner gets two strokes of L units pointing inwards along its two edges.
    return {{left, top, left + L, top}, {left, top, left, top + L}, {right, top, right - L, top}, {right, top, right, top + L}, {left, bottom, left, bottom - L}, {left, bottom, left + L, bottom}, {right, bottom, right, bottom - L}, {right, bottom, right - L, bottom}};
}

int printPosterSettingsApply(IniFile &ini, PageMargins &margins, const std::string &lrText, const std::string &tbText,
                             bool markers, bool title)
{
    // Work on a copy, so that a refusal from shellMarginsCheck leaves margins as they were.
    PageMargins next = margins;
    next.lr = static_cast<float>(iniToDouble(lrText));
    next.tb = static_cast<float>(iniToDouble(tbText));
    next.cut = markers ? 1 : 0;
    next.title = title ? 1 : 0;
    int status = shellMarginsCheck(next);
    if (status != SHELL_OK) return status;
    // Only what the user changed in the dialog is written: the file keeps the rest as it
    // holds it, another browser's save included.
    const bool lrChanged = lrText != printMarginText(margins.lr), tbChanged = tbText != printMarginText(margins.tb);
    if (lrChanged) ini.WriteString("MARGIN", "lr", lrText);
    if (tbChanged) ini.WriteString("MARGIN", "tb", tbText);
    if (markers != (margins.cut != 0)) ini.WriteInt("MARGIN", "cut", next.cut);
    if (title != (margins.title != 0)) ini.WriteInt("MARGIN", "title", next.title);
    // A changed margin is read back as the file reads it (a text that is no number as 0).
    float lr = lrChanged ? 0 : margins.lr, tb = tbChanged ? 0 : margins.tb;
    if (lrChanged) ini.ReadFloat("MARGIN", "lr", lr);
    if (tbChanged) ini.ReadFloat("MARGIN", "tb", tb);
    // margins takes cut and title from next, but lr and tb from the file's reading, or their old
    // values when unchanged, not from next's parsed values.
    margins = next;
    margins.lr = lr;
    margins.tb = tb;
    return SHELL_OK;
}

std::string printMarginText(double inches) { return iniFormatFixed(inches, 2); }

PrintTextArea printTextArea(int paperX, int paperY, int paperWidth, int paperHeight, int pageWidth, int pageHeight,
                            int ppiX, int ppiY, double margin)
{
    PrintTextArea a;
    // Margins are rounded to the nearest pixel: 0.25 inch at 300 ppi gives 75.
    int mx = static_cast<int>(margin * ppiX + 0.5), my = static_cast<int>(margin * ppiY + 0.5);
    if (paperWidth <= 0 || paperHeight <= 0) {  // the printer told nothing of the paper
        paperX = paperY = 0;
        paperWidth = pageWidth;
        paperHeight = pageHeight;
    }
    // Paper at (-50, -50) sized 2550 x 3300, a 2450 x 3200 page, 300 ppi and 0.25 inch give left
    // 25, top 25, right min(2450, 2425) = 2425 and bottom min(3200, 3175) = 3175.
    a.left = std::max(0, paperX + mx);
    a.top = std::max(0, paperY + my);
    a.right = std::min(pageWidth, paperX + paperWidth - mx);
    a.bottom = std::min(pageHeight, paperY + paperHeight - my);
    // Margins that overlap collapse the area to zero width or height, never a negative one.
    if (a.right < a.left) a.right = a.left;
    if (a.bottom < a.top) a.bottom = a.top;
    return a;
}

double printFitScale(const PrintTextArea &area, double map, double units)
{
    double height = area.bottom - area.top;
    if (height <= 0 || map <= 0 || units <= 0) return 1;
    // 3000 pixels of height at 3.125 pixels per unit for 1000 units give 0.96.
    return height / map / units;
}

PrintBands printBands(const PrintTextArea &area, double scale, int lineHeight, bool header)
{
    if (scale <= 0) scale = 1;
    PrintBands b;
    // Rounded inwards: a unit's worth of ink never reaches into the margin.
    b.left = static_cast<int>(std::ceil(area.left / scale));
    b.top = static_cast<int>(std::ceil(area.top / scale));
    b.right = static_cast<int>(std::floor(area.right / scale));
    b.bottom = static_cast<int>(std::floor(area.bottom / scale));
    b.header = b.top;
    // With lineHeight 14 and a header, the first line starts 42 units below the top.
    b.first = b.top + (header ? PRINT_BANNER_LINES * lineHeight : 0);
    b.footer = b.bottom - lineHeight;
    return b;
}
