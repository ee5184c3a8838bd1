// mdhtml.cpp - the build's tool that turns the README (or any text in its Markdown forms)
// into one HTML page: the manual that Help > Browse Manual opens.
//
// Usage: mdhtml [-t title] [-v version] [-s section]... input.md output.html
//
// The page is titled by -t, else by the text's "# " heading (which is not repeated).
// The text before the first "## " heading always goes in; each -s names a "## " section
// to take (exactly as headed), in the input's order; without -s every section is taken.
// The forms read are the ones the README uses: "#", "##" and "###" headings, paragraphs,
// "- " and "1. " list items with indented continuation lines, fenced code blocks, tables
// of "|" rows with a "|---|" line under the head, and `code` inside a line. Everything
// else is text, and every text is HTML-escaped. Exit code 0, or 1 when a file cannot be
// read or written.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string md_escape(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A line's text with `code` spans; an unmatched backtick stays a backtick.
std::string md_inline(const std::string &text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('`', i);
        size_t close = open == std::string::npos ? open : text.find('`', open + 1);
        if (close == std::string::npos) {
            out += md_escape(text.substr(i));
            break;
        }
        out += md_escape(text.substr(i, open - i));
        out += "<code>";
        out += md_escape(text.substr(open + 1, close - open - 1));
        out += "</code>";
        i = close + 1;
    }
    return out;
}

std::string md_slug(const std::string &heading)
{
    std::string slug;
    for (unsigned char c : heading) {
        if (std::isalnum(c))
            slug += static_cast<char>(std::tolower(c));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

std::string md_trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The cells of a "| a | b |" row; "\|" is a bar inside a cell.
std::vector<std::string> md_cells(const std::string &row)
{
    std::vector<std::string> cells;
    std::string cell;
    std::string line = md_trim(row);
    for (size_t i = 1; i < line.size(); i++) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            i++;
        } else if (line[i] == '|') {
            cells.push_back(md_trim(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    if (!md_trim(cell).empty())
        cells.push_back(md_trim(cell));
    return cells;
}

bool md_isRule(const std::string &row)
{
    std::string line = md_trim(row);
    return line.size() > 2 && line[0] == '|' && line.find_first_not_of("|-: ") == std::string::npos;
}

// Length of a list marker ("- ", "12. ") at the start of the line, or 0.
size_t md_listMarker(const std::string &line, bool *ordered)
{
    if (line.rfind("- ", 0) == 0) {
        *ordered = false;
        return 2;
    }
    size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
        i++;
    if (i > 0 && line.compare(i, 2, ". ") == 0) {
        *ordered = true;
        return i + 2;
    }
    return 0;
}

struct Converter {
    std::string body;
    std::vector<std::pair<std::string, std::string>> contents;  // section headings, anchors
    std::vector<std::string> paragraph;
    std::vector<std::vector<std::string>> table;  // rows of cells
    bool tableHead = false;
    std::vector<std::string> items;
    bool ordered = false;
    std::string title;                        // the first "# " heading: the page's own title, not repeated
    size_t firstSection = std::string::npos;  // where the body's first "## " section starts

    void flush()
    {
        if (!paragraph.empty()) {
            body += "<p>";
            for (size_t i = 0; i < paragraph.size(); i++) {
                body += i ? "\n" : "";
                body += md_inline(paragraph[i]);
            }
            body += "</p>\n";
            paragraph.clear();
        }
        if (!items.empty()) {
            body += ordered ? "<ol>\n" : "<ul>\n";
            for (const std::string &item : items) {
                body += "<li>";
                body += md_inline(item);
                body += "</li>\n";
            }
            body += ordered ? "</ol>\n" : "</ul>\n";
            items.clear();
        }
        if (!table.empty()) {
            body += "<table>\n";
            for (size_t r = 0; r < table.size(); r++) {
                const char *cell = r == 0 && tableHead ? "th" : "td";
                body += "<tr>";
                for (const std::string &c : table[r]) {
                    body += std::string("<") + cell + ">";
                    body += md_inline(c);
                    body += std::string("</") + cell + ">";
                }
                body += "</tr>\n";
            }
            body += "</table>\n";
            table.clear();
            tableHead = false;
        }
    }

    void heading(int level, const std::string &text)
    {
        flush();
        if (level == 1) {
            if (title.empty())
                title = text;
            return;
        }
        std::string anchor = md_slug(text);
        if (level == 2) {
            if (contents.empty())
                firstSection = body.size();
            contents.emplace_back(text, anchor);
        }
        std::string h = std::to_string(level);
        body += "<h" + h + " id=\"" + anchor + "\">";
        body += md_inline(text);
        body += "</h" + h + ">\n";
    }

    void convert(const std::vector<std::string> &lines)
    {
        for (size_t i = 0; i < lines.size(); i++) {
            const std::string &line = lines[i];
            std::string text = md_trim(line);
            bool isOrdered = false;
            size_t marker = 0;
            if (text.rfind("```", 0) == 0) {
                flush();
                body += "<pre><code>";
                while (++i < lines.size() && md_trim(lines[i]).rfind("```", 0) != 0)
                    body += md_escape(lines[i]) + "\n";
                body += "</code></pre>\n";
            } else if (text.empty()) {
                flush();
            } else if (line.rfind("### ", 0) == 0) {
                heading(3, md_trim(line.substr(4)));
            } else if (line.rfind("## ", 0) == 0) {
                heading(2, md_trim(line.substr(3)));
            } else if (line.rfind("# ", 0) == 0) {
                heading(1, md_trim(line.substr(2)));
            } else if (text[0] == '|') {
                if (table.empty())
                    flush();
                if (md_isRule(text))
                    tableHead = table.size() == 1;
                else
                    table.push_back(md_cells(text));
            } else if ((marker = md_listMarker(line, &isOrdered)) > 0) {
                if (items.empty())
                    flush();
                ordered = isOrdered;
                items.push_back(line.substr(marker));
            } else if (!items.empty() && (line[0] == ' ' || line[0] == '\t')) {
                items.back() += "\n" + text;  // the item's continuation line
            } else {
                if (!items.empty() || !table.empty())
                    flush();
                paragraph.push_back(text);
            }
        }
        flush();
    }
};

// The preamble and the wanted "## " sections of the text, in order.
std::vector<std::string> md_select(const std::vector<std::string> &lines, const std::set<std::string> &wanted)
{
    std::vector<std::string> kept;
    bool keep = true;
    bool inCode = false;
    for (const std::string &line : lines) {
        if (md_trim(line).rfind("```", 0) == 0)
            inCode = !inCode;
        if (!inCode && line.rfind("## ", 0) == 0)
            keep = wanted.empty() || wanted.count(md_trim(line.substr(3))) > 0;
        if (keep)
            kept.push_back(line);
    }
    return kept;
}

const char *const md_style =
    "body{font-family:sans-serif;max-width:52em;margin:2em auto;padding:0 1em;line-height:1.45;color:#222}"
    "pre{background:#f4f4f4;padding:.6em .8em;overflow-x:auto;line-height:1.3}"
    "code{font-family:monospace,monospace;font-size:.92em}"
    "table{border-collapse:collapse;margin:.8em 0}th,td{border:1px solid #bbb;padding:.25em .5em;"
    "text-align:left;vertical-align:top}"
    "h1{margin-bottom:.2em}.version{color:#555;margin-top:0}";

}  // namespace

int main(int argc, char **argv)
{
    std::string title, version;
    std::set<std::string> wanted;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if ((arg == "-t" || arg == "-v" || arg == "-s") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "-t")
                title = value;
            else if (arg == "-v")
                version = value;
            else
                wanted.insert(value);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: mdhtml [-t title] [-v version] [-s section]... input.md output.html\n");
        return 1;
    }
    std::ifstream in(files[0]);
    if (!in) {
        std::fprintf(stderr, "mdhtml: cannot read '%s'\n", files[0].c_str());
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    Converter c;
    c.convert(md_select(lines, wanted));
    if (title.empty())
        title = c.title.empty() ? files[0] : c.title;
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         << "<title>" << md_escape(title) << "</title><style>" << md_style << "</style></head>\n<body>\n"
         << "<h1>" << md_escape(title) << "</h1>\n";
    if (!version.empty())
        page << "<p class=\"version\">Version " << md_escape(version) << "</p>\n";
    // The introduction, the list of sections, the sections.
    size_t split = std::min(c.firstSection, c.body.size());
    page << c.body.substr(0, split);
    if (!c.contents.empty()) {
        page << "<h2>Contents</h2>\n<ul>\n";
        for (const auto &[text, anchor] : c.contents)
            page << "<li><a href=\"#" << anchor << "\">" << md_inline(text) << "</a></li>\n";
        page << "</ul>\n";
    }
    page << c.body.substr(split) << "</body></html>\n";

    std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
    out << page.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "mdhtml: cannot write '%s'\n", files[1].c_str());
        return 1;
    }
    return 0;
}
