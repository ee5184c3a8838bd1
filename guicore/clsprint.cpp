// clsprint.cpp - the class browser printout's layout: pages of lines, the member table's
// columns, cells cut into lines.
#include "guicore/clsprint.h"

#include <algorithm>

ClassPrintPlan classPrintPlan(int hierarchyRows, int memberCount, bool headerBanner, bool footerBanner)
{
    return classPrintPlan(hierarchyRows, std::vector<int>((size_t)std::max(memberCount, 0), 1), headerBanner,
                          footerBanner);
}

ClassPrintPlan classPrintPlan(int hierarchyRows, const std::vector<int> &memberLines, bool headerBanner,
                              bool footerBanner)
{
    ClassPrintPlan plan;
    int lpp = CLASS_PRINT_PAGE_LINES - (headerBanner ? CLASS_PRINT_BANNER_LINES : 0) -
              (footerBanner ? CLASS_PRINT_BANNER_LINES : 0);
    plan.linesPerPage = lpp;
    const int rows = std::max(hierarchyRows, 0), members = (int)memberLines.size();
    // A page of members alone holds the title, the header and lpp - 2 member lines: a member
    // of more lines than that is the only kind split between pages.
    const int pageRoom = lpp - 2;
    auto linesOf = [&](int m) { return std::max(1, memberLines[(size_t)m]); };
    int row = 0, member = 0, done = 0;  // done: lines of member printed on earlier pages
    bool headerShown = false;
    // Whether the next member may begin in room lines: all its lines fit, or it is split anyway.
    auto mayStart = [&](int room) {
        return member >= members || linesOf(member) - done <= room || linesOf(member) > pageRoom;
    };
    while (true) {
        ClassPrintPage page;
        int line = 0;
        if (row < rows) {
            page.firstHierarchyRow = row;
            page.hierarchyRows = std::min(rows - row, lpp);
            row += page.hierarchyRows;
            line = page.hierarchyRows;
        }
        if (plan.pages.empty())
            line = std::max(line, std::min((int)CLASS_PRINT_HIERARCHY_LINES, lpp));
        // The title, the column header and at least one member line go on one page together.
        int need = member < members ? 3 : 2;
        if (row >= rows && (member < members || !headerShown) && lpp - line >= need && mayStart(lpp - line - 2)) {
            page.membersHeader = true;
            page.headerLine = line;
            line += 2;
            headerShown = true;
            page.firstMember = member;
            page.firstLine = done;
            int room = lpp - line;
            while (member < members && room > 0) {
                int left = linesOf(member) - done;
                if (left <= room) {
                    page.lines += left;
                    room -= left;
                    page.members++;
                    member++;
                    done = 0;
                } else if (linesOf(member) > pageRoom) {
                    page.lines += room;
                    done += room;
                    page.members++;
                    room = 0;
                } else {
                    break;  // on the next page, whole
                }
            }
        }
        plan.pages.push_back(page);
        if (row >= rows && member >= members && headerShown)
            break;
    }
    return plan;
}

ClassPrintColumns classPrintColumns(const std::vector<int> &natural, const std::vector<int> &minimum, int gap,
                                    int available)
{
    const size_t n = natural.size();
    std::vector<int> least(n, 0), most(n, 0);
    int widest = 0;
    for (size_t c = 0; c < n; c++) {
        least[c] = std::max(0, c < minimum.size() ? minimum[c] : 0);
        most[c] = std::max(natural[c], least[c]);
        widest = std::max(widest, most[c]);
    }
    gap = std::max(gap, 0);
    auto widthAt = [&](size_t c, int cap) { return std::max(least[c], std::min(most[c], cap)); };
    auto total = [&](int cap) {
        long t = 0;
        for (size_t c = 0; c < n; c++)
            t += widthAt(c, cap) + gap;
        return t;
    };
    ClassPrintColumns out;
    int cap = widest;
    if (total(widest) > available) {
        if (total(0) > available) {
            cap = 0;
            out.scale = available > 0 ? (double)available / (double)total(0) : 1;
        } else {
            // The largest cap that fits: total grows with the cap.
            int lo = 0, hi = widest;
            while (lo < hi) {
                int mid = lo + (hi - lo + 1) / 2;
                if (total(mid) <= available)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            cap = lo;
        }
    }
    int x = 0;
    for (size_t c = 0; c < n; c++) {
        out.lefts.push_back(x);
        out.widths.push_back(widthAt(c, cap));
        x += out.widths.back() + gap;
    }
    return out;
}

namespace {

bool clsprint_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> classPrintWrap(const std::string &text, int width,
                                        const std::function<int(const std::string &)> &measure)
{
    std::vector<std::string> lines;
    const size_t n = text.size();
    size_t pos = 0;
    // Byte offsets that start a character: a UTF-8 continuation byte never does.
    auto continuation = [&](size_t at) { return at < n && ((unsigned char)text[at] & 0xC0) == 0x80; };
    auto nextChar = [&](size_t at) {
        at++;
        while (continuation(at))
            at++;
        return at;
    };
    auto charStart = [&](size_t at) {
        while (at > pos && continuation(at))
            at--;
        return at;
    };
    auto fits = [&](size_t end) { return measure(text.substr(pos, end - pos)) <= width; };
    while (pos < n) {
        // The longest prefix of the rest that fits: grown by doubling, then halved; one
        // character at least, however narrow the column.
        size_t good = nextChar(pos), bad = n + 1;
        if (fits(good)) {
            size_t step = 16;
            while (good < n) {
                size_t probe = charStart(std::min(n, good + step));
                if (probe <= good)
                    probe = nextChar(good);
                if (!fits(probe)) {
                    bad = probe;
                    break;
                }
                good = probe;
                step *= 2;
            }
            while (bad <= n) {
                size_t mid = charStart(good + (bad - good) / 2);
                if (mid <= good)
                    mid = nextChar(good);
                if (mid >= bad)
                    break;
                if (fits(mid))
                    good = mid;
                else
                    bad = mid;
            }
        }
        size_t cut = good;
        if (cut < n && !clsprint_blank(text[cut])) {
            // A cut after a blank or a comma keeps words whole, when the line keeps a word.
            for (size_t i = good; i > pos + 1; i--) {
                char before = text[i - 1];
                if (!clsprint_blank(before) && before != ',')
                    continue;
                size_t end = i;
                while (end > pos && clsprint_blank(text[end - 1]))
                    end--;
                if (end > pos) {
                    cut = i;
                    break;
                }
            }
        }
        size_t end = cut;
        while (cut < n && end > pos + 1 && clsprint_blank(text[end - 1]))
            end--;
        lines.push_back(text.substr(pos, end - pos));
        pos = cut;
        while (pos < n && clsprint_blank(text[pos]))
            pos++;
    }
    if (lines.empty())
        lines.emplace_back();
    return lines;
}
