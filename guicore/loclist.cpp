// loclist.cpp - the entity list's row arithmetic and its text file.
#include "guicore/loclist.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "guicore/locmodel.h"

int locVisibleRows(int gridHeight, int labelHeight, int scrollBarHeight, int rowHeight, bool databaseOpen,
                   int total)
{
    // Without an open database the grid keeps a single row.
    if (!databaseOpen)
        return 1;
    // A row height of 0 or less gives 1 instead of a division. Example: grid 300, label 20, scroll
    // bar 16, row 22 give 264 / 22 = 12 rows, then capped by the total: 5 entities give 5, none
    // give 1.
    int rows = rowHeight > 0 ? (gridHeight - labelHeight - scrollBarHeight) / rowHeight : 1;
    return std::min(std::max(rows, 1), std::max(total, 1));
}

int locGridRows(int listed, int fit)
{
    if (listed <= 0)
        return 0;
    return listed < fit ? listed : fit;
}

std::vector<int> locColumnWidths(const LocatorColumns &columns, const LocatorWidths &saved)
{
    // Columns with no saved width stay at 80; hidden columns (position -1) and positions beyond
    // the grid are skipped, and position 0 always takes the Entity width.
    std::vector<int> widths((size_t)columns.count(), 80);
    widths[0] = saved.entity;
    const std::pair<int, int> optional[] = {
        {columns.kind, saved.kind}, {columns.declaredIn, saved.declaredIn}, {columns.file, saved.file}};
    for (const auto &[position, width] : optional)
        if (position > 0 && position < (int)widths.size())
            widths[(size_t)position] = width;
    return widths;
}

LocatorWidths locSavedWidths(const LocatorColumns &columns, const std::vector<int> &gridWidths,
                             const LocatorWidths &saved)
{
    auto take = [&](int position, int keep) {
        // A hidden column (-1), a position beyond the grid or a collapsed width (below 1) keeps
        // what was saved, so hiding a column never loses its width.
        if (position < 0 || position >= (int)gridWidths.size() || gridWidths[(size_t)position] < 1)
            return keep;
        return gridWidths[(size_t)position];
    };
    LocatorWidths out;
    out.entity = take(0, saved.entity);
    out.kind = take(columns.kind, saved.kind);
    out.declaredIn = take(columns.declaredIn, saved.declaredIn);
    out.file = take(columns.file, saved.file);
    return out;
}

LocatorWidths locDefaultWidths(const LocatorColumns &columns, int available)
{
    const int parts[4] = {3, 2, 3, 4};  // Entity, Kind, Declared In, File
    int shownParts = parts[0];
    if (columns.kind > 0)
        shownParts += parts[1];
    if (columns.declaredIn > 0)
        shownParts += parts[2];
    if (columns.file > 0)
        shownParts += parts[3];
    auto width = [&](int part, bool shown) {
        // Computed in long so a large `available` times a part cannot overflow int. Example: 1200
        // pixels with all shown (12 parts) give 300, 200, 300, 400; with Kind hidden (10 parts)
        // Entity 360, Declared In 360, File 480, and Kind its all-shown share 1200 * 2 / 12 = 200.
        long w = (long)std::max(available, 0) * part / (shown ? shownParts : 12);
        return (int)std::max(80L, std::min(w, 100000L));
    };
    LocatorWidths out;
    out.entity = width(parts[0], true);
    out.kind = width(parts[1], columns.kind > 0);
    out.declaredIn = width(parts[2], columns.declaredIn > 0);
    out.file = width(parts[3], columns.file > 0);
    return out;
}

namespace {

// One line: every column but the last filled with blanks to its width.
std::string loclist_line(const std::vector<std::string> &texts, const std::vector<size_t> &widths)
{
    std::string line;
    for (size_t i = 0; i < texts.size(); i++) {
        line += texts[i];
        // The last column is not padded, so no line ends in blanks; a text already as wide as its
        // column gets no blank after it.
        if (i + 1 < texts.size() && texts[i].size() < widths[i])
            line.append(widths[i] - texts[i].size(), ' ');
    }
    return line;
}

}  // namespace

std::string locEntityListText(const LocatorModel &model, const std::string &databasePath,
                              const std::string &modeLabel, const std::string &groupLabel)
{
    // Columns in their grid order; the Entity column always, another when it has a text.
    std::vector<int> columns;
    std::vector<size_t> widths;
    for (int p = 0; p < model.columns().count(); p++) {
        // Example: a longest text of 5 under the label "Declared In" (11) gives width 13; a
        // longest text of 0 gives 0 whatever the label.
        size_t longest = 0;
        for (int row = 0; row < model.shownCount(); row++)
            longest = std::max(longest, model.cellText(row, p).size());
        // A column at least as wide as its label, so that labels never run together.
        size_t width = longest ? std::max(longest, model.columnLabel(p).size()) + 2 : 0;
        // Width 0 marks a column whose texts are all empty; such a column is left out, except
        // Entity.
        if (p == 0 || width) {
            columns.push_back(p);
            widths.push_back(width);
        }
    }
    std::string out = "Database: " + databasePath + " \n";
    out += "Entity List [ " + modeLabel + ": " + groupLabel + "   Filtered by: " + model.searchText();
    if (model.filterActive())
        out += std::string(",") + locColumnLabel(model.filterKeyColumn()) + ":" + model.filterText();
    out += " ]\n\n";
    std::vector<std::string> texts;
    for (int p : columns)
        texts.push_back(model.columnLabel(p));
    out += loclist_line(texts, widths) + "\n";
    size_t total = 0;
    for (size_t w : widths)
        total += w;
    // The rule of dashes is as long as all widths summed, the unpadded last column's width
    // included.
    out += std::string(total, '-') + "\n";
    for (int row = 0; row < model.shownCount(); row++) {
        texts.clear();
        for (int p : columns)
            texts.push_back(model.cellText(row, p));
        out += loclist_line(texts, widths) + "\n";
    }
    out += "\n";
    return out;
}
