// drawmenus.cpp - the option and scale menu model and the window placement arithmetic.
#include "guicore/drawmenus.h"

#include <algorithm>
#include <cstdlib>

#include "guicore/srcpopup.h"

int drawScaleIdBase(int count)
{
    // The option count is rounded up to whole hundreds, at least 100, so every option id
    // (DRAW_OPTION_ID_BASE + position) stays below the scale ids. A count of 250 puts scale ids
    // from base + 300.
    int span = std::max(100, (count + 99) / 100 * 100);
    return DRAW_OPTION_ID_BASE + span;
}

int drawScalePointSize(const std::string &value)
{
    // Leading blanks are skipped and the text is cut at the first 'p', then read as a number: "
    // 12pt" gives 12. A value with no leading number gives 0, which drawScaleIsWhole counts as the
    // whole drawing.
    size_t start = value.find_first_not_of(' ');
    if (start == std::string::npos) return 0;
    std::string number = value.substr(start);
    size_t p = number.find('p');
    if (p != std::string::npos) number.resize(p);
    return std::atoi(number.c_str());
}

DrawOptionMenus drawOptionMenus(const std::vector<DrawOptionEntry> &list, DrawScaleState &scale, int scaleIndex)
{
    DrawOptionMenus menus;
    menus.scaleIndex = scaleIndex;
    int count = static_cast<int>(list.size());
    int base = DRAW_OPTION_ID_BASE;
    int scaleBase = scale.pending ? drawScaleIdBase(count) : scale.scaleIdBase;
    menus.scaleIdBase = scaleBase;
    bool building = scale.pending;
    std::vector<DrawMenuItem> built;
    // The list is a run of headers, each followed by its values (isValue), and a value's id is its
    // list position plus a base. Global "Text" and "Scale" headers fill their own menus, and other
    // global headers are skipped. Each non-global header becomes a submenu.
    for (int pos = 0; pos < count; pos++) {
        const DrawOptionEntry &header = list[static_cast<size_t>(pos)];
        if (header.isValue) continue;
        int end = pos + 1;
        while (end < count && list[static_cast<size_t>(end)].isValue) end++;
        if (header.global && header.text == "Text") {
            for (int v = pos + 1; v < end; v++)
                menus.text.push_back({base + v, list[static_cast<size_t>(v)].text, list[static_cast<size_t>(v)].isCurrent});
        } else if (header.global && header.text == "Scale") {
            // A scale index is the value's position minus firstScalePos. Sizes past
            // DRAW_SCALE_SIZES are dropped.
            if (building) scale.firstScalePos = pos + 1;
            for (int v = pos + 1; v < end; v++) {
                const DrawOptionEntry &value = list[static_cast<size_t>(v)];
                int index = v - scale.firstScalePos;
                if (index < 0 || index >= DRAW_SCALE_SIZES) continue;  // beyond the font sizes
                if (building) {
                    built.push_back({scaleBase + v, value.text, value.isCurrent});
                    scale.fontSizes[index] = drawScalePointSize(value.text);
                    scale.lastScaleIndex = index;
                    if (value.isCurrent) menus.scaleIndex = index;
                } else {
                    for (DrawMenuItem &item : scale.items)
                        if (item.label == value.text) {
                            item.checked = value.isCurrent;
                            if (value.isCurrent) menus.scaleIndex = item.id - scale.scaleIdBase - scale.firstScalePos;
                            break;
                        }
                }
                // currentScaleIndex ends as the index of the last scale value in range.
                // drawScaleOptionPosition uses it.
                scale.currentScaleIndex = index;
            }
        } else if (!header.global) {
            DrawSubMenu sub;
            sub.id = base + pos;
            sub.label = header.text;
            sub.shown = !header.hidden;
            for (int v = pos + 1; v < end; v++)
                sub.items.push_back({base + v, list[static_cast<size_t>(v)].text, list[static_cast<size_t>(v)].isCurrent});
            menus.options.push_back(std::move(sub));
        }
        // The loop then resumes at the next header.
        pos = end - 1;
    }
    // The scale menu is kept only when the last recorded size index is above 0. Otherwise it stays
    // pending with lastScaleIndex -1, and the next call builds it again.
    if (building && scale.lastScaleIndex > 0) {
        scale.pending = false;
        scale.scaleIdBase = scaleBase;
        scale.items = std::move(built);
        menus.scaleBuilt = true;
    } else if (building) {
        scale.lastScaleIndex = -1;
    }
    return menus;
}

int drawScaleCommandIndex(const DrawScaleState &scale, int id)
{
    for (const DrawMenuItem &item : scale.items)
        if (item.id == id) return id - scale.scaleIdBase - scale.firstScalePos;
    return -1;
}

int drawScaleOptionPosition(const DrawScaleState &scale, int index)
{
    // For example, with firstScalePos 10 and matching current and last indices, index 2 is at
    // position 12. The list's current length, shown by currentScaleIndex, shifts the position when
    // it differs from the build.
    return index + scale.firstScalePos + (scale.currentScaleIndex - scale.lastScaleIndex);
}

FitResult drawFitToScreen(const FitInput &in, const ScreenArea &screen)
{
    int W = 0, H = 0;
    screen.usableSize(&W, &H);
    // A drawing window gets the drawing plus scroll bars and fixed margins, capped at 60% of the
    // usable screen. It is kept at least 270 pixels wide and as wide as the toolbar. A text window
    // is 90 characters plus 25 wide and 40 lines plus 100 high.
    int width = in.drawingWidth + in.vScrollWidth + 30;
    int height = in.drawingHeight + in.toolBarHeight + in.hScrollHeight + 110;
    width = std::min(width, static_cast<int>(W * 0.6));
    height = std::min(height, static_cast<int>(H * 0.6));
    const int toolBarWidth = in.toolBarWidth + std::max(0, in.frameWidth);
    width = std::max({width, 270, toolBarWidth});
    FitResult out;
    if (in.text) {
        out.width = std::max(static_cast<int>(in.sourceCharWidth * 90 + 25), toolBarWidth);
        out.height = std::min(static_cast<int>(in.sourceCharHeight * 40 + 100), H);
    } else {
        out.width = width;
        out.height = height;
    }
    out.width = std::min(out.width, W);
    // Centred on the size the window gets, so the whole window lies on the screen.
    out.x = std::max(0, W / 2 - out.width / 2);
    out.y = std::max(0, H / 2 - out.height / 2);
    if (in.hasLast) {
        // Cascaded from the last drawing window, so the new one never hides it exactly.
        out.x = in.lastX + DRAW_CASCADE_STEP;
        out.y = in.lastY + DRAW_CASCADE_STEP;
        // Each axis goes back to 0 on its own when the cascaded position would leave the screen.
        if (out.x < 0 || out.x + out.width > W) out.x = 0;
        if (out.y < 0 || out.y + out.height > H) out.y = 0;
    }
    return out;
}

int drawTextSashPosition(int height, double share, int minPane)
{
    if (height <= 0) return 0;
    // A share outside (0, 1) falls back to DRAW_TEXT_LIST_SHARE. For a height of 500 with share
    // 0.3 the position is 150. It is clamped to keep both panes at least minPane only when the
    // height has room for both.
    share = share > 0 && share < 1 ? share : DRAW_TEXT_LIST_SHARE;
    int position = static_cast<int>(height * share + 0.5);
    if (height >= 2 * minPane) position = std::clamp(position, minPane, height - minPane);
    return position;
}

double drawTextListShare(int position, int height)
{
    if (height <= 0 || position <= 0) return DRAW_TEXT_LIST_SHARE;
    // The share is kept within 0.1 .. 0.9, so a restored sash never hides a pane.
    return std::clamp(static_cast<double>(position) / height, 0.1, 0.9);
}

std::string drawNotApplicableTitle(const std::string &shownTitle, const std::string &shownName,
                                   const std::string &selectedName)
{
    // The title is cut at its first ':'. Its last occurrence of the shown name becomes the
    // selected name, or the selected name is appended: "Calls of foo: 3" with foo and bar gives
    // "Calls of bar: Not Applicable For Selected Entity".
    std::string title = shownTitle.substr(0, shownTitle.find(':'));
    size_t at = shownName.empty() ? std::string::npos : title.rfind(shownName);
    if (at != std::string::npos)
        title.replace(at, shownName.size(), selectedName);
    else if (!selectedName.empty())
        title += (title.empty() ? "" : " ") + selectedName;
    return title + ": Not Applicable For Selected Entity";
}

std::vector<DrawMenuItem> drawPopupTools(const std::vector<std::string> &labels, const std::vector<int> &popupTools,
                                         const std::vector<std::string> &parameters, bool hasFile,
                                         std::vector<bool> &enabled)
{
    std::vector<DrawMenuItem> items;
    enabled.clear();
    // Tool numbers are 1-based into labels, and parameters missing for a tool count as empty. A
    // "$c" parameter disables the tool, and "$d" enables it only when there is a file. enabled
    // runs parallel to the returned items.
    for (int w : popupTools) {
        if (w < 1 || static_cast<size_t>(w) > labels.size()) continue;  // names no label
        const std::string parameter = static_cast<size_t>(w) <= parameters.size() ? parameters[static_cast<size_t>(w - 1)] : "";
        bool on = true;
        if (parameter.find("$c") != std::string::npos || parameter.find("$C") != std::string::npos) on = false;
        else if (parameter.find("$d") != std::string::npos || parameter.find("$D") != std::string::npos) on = hasFile;
        items.push_back({POPUP_TOOL_BASE + w, labels[static_cast<size_t>(w - 1)], false});
        enabled.push_back(on);
    }
    return items;
}

bool drawScaleIsWhole(const DrawScaleState &scale, int index)
{
    // The whole-drawing scale is a known index whose font size is not positive.
    return index >= 0 && index <= scale.lastScaleIndex && index < DRAW_SCALE_SIZES && scale.fontSizes[index] <= 0;
}

std::string drawScaleBusyText(const DrawScaleState &scale, int index)
{
    if (drawScaleIsWhole(scale, index)) return "Laying out the whole drawing...";
    int size = drawScaleFontSize(scale, index);
    return size > 0 ? "Laying out the drawing at " + std::to_string(size) + " pt..." : "Laying out the drawing...";
}

int drawScaleFontSize(const DrawScaleState &scale, int index)
{
    // An index without its own size falls back to the smallest positive size known, or 0 when
    // there is none.
    if (index >= 0 && index < DRAW_SCALE_SIZES && scale.fontSizes[index] > 0) return scale.fontSizes[index];
    int smallest = 0;
    for (int i = 0; i <= scale.lastScaleIndex && i < DRAW_SCALE_SIZES; i++)
        if (scale.fontSizes[i] > 0 && (smallest == 0 || scale.fontSizes[i] < smallest)) smallest = scale.fontSizes[i];
    return smallest;
}

int drawScrollToShow(int low, int high, int length, int visible, int unit)
{
    if (unit <= 0 || visible <= 0) return 0;
    // A span wider than the window starts at low; otherwise the span is centred. For low 500, high
    // 600, visible 300, length 2000 and unit 10, the start is 400. That gives 40 units, within the
    // last of 170.
    long long start = high - low > visible ? low : (static_cast<long long>(low) + high - visible) / 2;
    // The last position that still fills the window, rounded up to a whole unit so the
    // window can reach the drawing's end.
    long long last = std::max(0LL, (static_cast<long long>(length) - visible + unit - 1) / unit);
    long long units = start <= 0 ? 0 : (start + unit / 2) / unit;
    return static_cast<int>(std::clamp(units, 0LL, last));
}

int drawCentredScroll(int centre, int oldLength, int newLength, int visible, int unit)
{
    if (oldLength <= 0 || unit <= 0) return 0;
    // The centre keeps its fraction of the length, minus half the window, truncated to units and
    // not below 0. Centre 1000 of 2000 becoming 4000, with visible 400 and unit 10, gives 180.
    long long moved = static_cast<long long>(centre) * newLength / oldLength - visible / 2;
    return static_cast<int>(std::max(0LL, moved / unit));
}
