// reporthtml.cpp - the HTML writer: fixed pages, report pages (whole, alphabetic or by
// count), navigation, links between reports and into the annotated sources.
#include "reports/reporthtml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "reports/report.h"
#include "reports/reportkinds.h"
#include "reports/reportdb.h"
#include "reports/reporthtml_internal.h"
#include "reports/reportout.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "runtime/version.h"

namespace {

// Product name shown in the titles of the frame page, the title page and the table of contents.
const char *const reporthtml_product = "Varnlok for C++";
// Who made the reports: the project's own name. It has no support address or web site,
// so the title page links to none.
const char *const reporthtml_maker = "Varnlok";
// Cited by the glossary's Cyclomatic entry, both as link target and as link text.
const char *const reporthtml_nistPage =
    "https://nvlpubs.nist.gov/nistpubs/Legacy/SP/nistspecialpublication500-235.pdf";

// Bucket 0 takes every name before "A"; buckets 1 to 26 are the letters, so index 26 is the last.
const int reporthtml_bucketCount = 27;
const char *const reporthtml_buckets[reporthtml_bucketCount] = {
    "Non-Alpha", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

std::vector<VdbfEntity *> reporthtml_entities(int report)
{
    // Asks reportEntityList anew on every call and returns the list as a vector in the report's
    // order.
    LsList *list = nullptr;
    reportEntityList(report, &list);
    return lsVector<VdbfEntity>(list);
}

std::string reporthtml_id(VdbfEntity *e)
{
    // The decimal id serves both as the anchor name of an entity and as the file name "<id>.html"
    // of a file's source page.
    return std::to_string(static_cast<unsigned long>(qyEntityId(e)));
}

std::string reporthtml_text(const char *text)
{
    std::string s;
    reporthtmlEscape(s, text ? text : "");
    return s;
}

// The report page that reportdbKindXref names.
int reporthtml_xrefReport(int which)
{
    // 0, or any other value, gives -1, which xrefLink takes as no link.
    switch (which) {
    case 1: return REP_FUNCTION_XREF;
    case 2: return REP_MACRO_XREF;
    case 3: return REP_OBJECT_XREF;
    case 4: return REP_TYPE_XREF;
    default: return -1;
    }
}

// Writes one run of HTML pages: begin opens a report's page, the entry callbacks append to it and
// end closes it; the fields under "The report in hand" are reset by both begin and end, and one
// report is open at a time.
class HtmlWriter : public ReportWriter {
public:
    std::string directory;
    int mode = REPORT_HTML_PER_REPORT;
    // Entities per page in split mode; reporthtmlBegin replaces values below 1 with the default.
    int splitSize = REPORT_SPLIT_DEFAULT;
    // Table of contents, open from reporthtmlBegin to reporthtmlEnd; each report adds its line
    // through tocEntry.
    FILE *toc = nullptr;

    // Mode 2: per report, the start names of its pages in order (strictly increasing,
    // case-blind).
    std::vector<std::string> starts[REP_COUNT];
    // Per report, the entities its list holds (built when first asked).
    std::unordered_set<VdbfEntity *> members[REP_COUNT];
    bool membersBuilt[REP_COUNT] = {};
    // Source pages written in this run: file entity -> lines numbered.
    std::unordered_map<VdbfEntity *, unsigned long> sources;

    // The report in hand.
    int report = -1;
    bool split = false;
    bool table = false;
    // -1 until a split report's first entity opens a page.
    int page = -1;
    // Alphabetic mode: which buckets hold a name, so navigation links only those.
    bool used[reporthtml_bucketCount] = {};
    // Null when no page is open; emit then writes nothing and counts 0.
    FILE *out = nullptr;
    std::string outPath;
    // File of the current group, set by fileGroup so lineLink can link lines into its source page.
    VdbfEntity *groupFileEntity = nullptr;

    // ---- files ----

    // Every page of the run is written beside its target; reporthtmlEnd puts them all in
    // place, "index.html" last, when every one was written whole, else removes them all:
    // a failed run leaves the previous pages as they were.
    ReportOutput pages;

    FILE *create(const std::string &name, std::string *path)
    {
        *path = reporthtmlPagePath(name);
        return pages.open(*path);
    }

    void close(FILE *&f, const std::string &)
    {
        pages.close(f);
    }

    // Writes to the page in hand; the lines written, for progress.
    int emit(const std::string &s)
    {
        if (!out)
            return 0;
        std::fwrite(s.data(), 1, s.size(), out);
        // Counts newlines as the lines written: "a\nb\n" gives 2, and a string without a newline
        // gives 0.
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }

    void writeFile(const char *name, const std::string &text)
    {
        std::string path;
        FILE *f = create(name, &path);
        // A page that cannot be opened is skipped without writing.
        if (!f)
            return;
        std::fwrite(text.data(), 1, text.size(), f);
        close(f, path);
    }

    // ---- pages and splitting ----

    bool isSplit(int r) const
    {
        // Per-report mode never splits; the other modes split only reports whose kind marks them
        // splittable.
        return mode != REPORT_HTML_PER_REPORT && r >= 0 && reportKinds[r].html.splittable;
    }

    std::string splitName(int r, VdbfEntity *e) const
    {
        const char *name = reportdbEntityName(e);
        // By-file reports split by the file's shown name, so the page choice follows the name the
        // reader sees, not the long path.
        return reportKinds[r].html.byFile ? std::string(reportdbFileShown(name)) : std::string(name);
    }

    // Mode 1: the last bucket whose name is case-blind at most the name ("Non-Alpha" for
    // names before "A").
    static int bucketOf(const std::string &name)
    {
        // Example: "apple" passes "A" and stops at "B", giving bucket 1; "zeta" runs to 26 (Z);
        // "9lives" fails "A" at once and stays in Non-Alpha.
        int b = 0;
        for (int i = 1; i < reporthtml_bucketCount; i++) {
            if (strICmp(reporthtml_buckets[i], name.c_str()) <= 0)
                b = i;
            else
                break;
        }
        return b;
    }

    // The page of a name in a split report: a bucket, or the last page whose start name
    // is case-blind at most the name (the first page for a smaller name).
    int pageOf(int r, const std::string &name) const
    {
        if (mode == REPORT_HTML_ALPHABETIC)
            return bucketOf(name);
        const std::vector<std::string> &s = starts[r];
        // upper_bound finds the first start after the name, and the page before it holds the name.
        // With starts "a" and "c": "b" gives page 0, "c" page 1, and "0" gives -1, raised to page
        // 0. This needs strictly increasing starts.
        auto it = std::upper_bound(s.begin(), s.end(), name, [](const std::string &a, const std::string &b) {
            return strICmp(a.c_str(), b.c_str()) < 0;
        });
        int p = static_cast<int>(it - s.begin()) - 1;
        return p < 0 ? 0 : p;
    }

    int pageCount(int r) const
    {
        // Alphabetic mode always counts all 27 buckets, used or not.
        return mode == REPORT_HTML_ALPHABETIC ? reporthtml_bucketCount
                                              : static_cast<int>(starts[r].size());
    }

    std::string pageFile(int r, int p) const
    {
        std::string name = reportKinds[r].html.base;
        // Page files are "<base>_<bucket>.html" in alphabetic mode and "<base>_<n>.html", counting
        // from 0, in split mode.
        if (mode == REPORT_HTML_ALPHABETIC)
            name += std::string("_") + reporthtml_buckets[p];
        else
            name += "_" + std::to_string(p);
        return name + ".html";
    }

    // The page an entity of report r stands on.
    std::string pageHref(int r, VdbfEntity *e) const
    {
        // A report that is not split has the single page "<base>.html", whatever the entity.
        if (!isSplit(r))
            return std::string(reportKinds[r].html.base) + ".html";
        return pageFile(r, pageOf(r, splitName(r, e)));
    }

    // Mode 2 split index: split size entities a page, more when equal names (case-blind)
    // would be cut apart. A start name never repeats, so every page gets entities.
    void buildStarts(int r)
    {
        // Example with split size 3 and names a, b, b, b, c, d: the first cut falls at index 2,
        // moves on to 3 past the equal b, and the next page starts at c, giving starts a and c
        // with four entities and then two.
        std::vector<std::string> names;
        for (VdbfEntity *e : reporthtml_entities(r))
            names.push_back(splitName(r, e));
        std::vector<std::string> &s = starts[r];
        s.clear();
        if (names.empty())
            return;
        s.push_back(names[0]);
        size_t k = names.size();
        size_t first = 0;
        while (first + splitSize - 1 < k) {
            size_t j = first + splitSize - 1;
            // Extends the page over names equal case-blind to its last one, so one name never
            // spans two pages.
            while (j + 1 < k && strICmp(names[j + 1].c_str(), names[j].c_str()) == 0)
                j++;
            const std::string &next = j + 1 < k ? names[j + 1] : names[j];
            // Pushes only a name that sorts after the last start: by-file names need not follow
            // the set's short-name order, and the binary search in pageOf needs increasing starts.
            if (strICmp(s.back().c_str(), next.c_str()) < 0)
                s.push_back(next);
            if (j + 1 >= k)
                break;
            first = j + 1;
        }
    }

    std::string navigation(int r) const
    {
        std::string s = "<table BORDER CELLPADDING=4 summary=\"\"><tr>";
        const char *base = reportKinds[r].html.base;
        if (mode == REPORT_HTML_ALPHABETIC) {
            for (int b = 0; b < reporthtml_bucketCount; b++) {
                if (used[b])
                    s += std::string("<td><a href=\"") + base + "_" + reporthtml_buckets[b] + ".html\">" +
                         reporthtml_buckets[b] + "</a></td>";
                else
                    s += std::string("<td>") + reporthtml_buckets[b] + "</td>";
            }
        } else if (starts[r].size() > 1) {
            for (size_t p = 0; p < starts[r].size(); p++) {
                // Up to two characters: a one-character start name gives one.
                std::string label = starts[r][p].substr(0, 2);
                s += std::string("<td><a href=\"") + base + "_" + std::to_string(p) + ".html\">" +
                     reporthtml_text(label.c_str()) + "</a></td>";
            }
        }
        // A table needs a cell: a report on one page has no navigation.
        if (s.size() < 60)
            return std::string();
        return s + "</tr></table>";
    }

    std::string tableHead(int r) const
    {
        auto cell = [](const char *anchor, const char *label) {
            return std::string("<td><a href=\"glossary.html#") + anchor + "\">" + label + "</a></td>";
        };
        const ReportKind &kind = reportKinds[r];
        // File tables head their first column "File", all others "Function"; a column without a
        // label gets no head cell.
        std::string s = kind.table == REPORT_TABLE_FILE
                            ? "<table BORDER CELLPADDING=4 summary=\"\"><tr><td>File</td>"
                            : "<table BORDER CELLPADDING=4 summary=\"\"><tr><td>Function</td>";
        for (const ReportColumn &c : kind.columns)
            if (c.label)
                s += c.glossary ? cell(c.label, c.label) : std::string("<td>") + c.label + "</td>";
        return s + "</tr>\n";
    }

    void openSplitPage(int p)
    {
        page = p;
        // A split page opens only when switchPage first needs it, so a bucket no entity falls in
        // never gets a page.
        out = create(pageFile(report, p), &outPath);
        // The title carries the page's start: its bucket name, or its start name in split mode.
        std::string start =
            mode == REPORT_HTML_ALPHABETIC ? reporthtml_buckets[p] : starts[report][p];
        const char *title = reportKinds[report].html.title;
        std::string s = reporthtmlPageHead(std::string(title) + " [" + reporthtml_text(start.c_str()) + "]") +
                        "</head><body bgcolor=\"#ffffff\" TEXT=\"#000000\"><h2>" + title + "</h2><hr>\n";
        s += navigation(report);
        // A table report holds its table in place of the preformatted text.
        s += table ? tableHead(report) : "<pre>\n";
        emit(s);
    }

    int endSplitPage()
    {
        // No page was opened (the report had no entities), so there is nothing to close.
        if (page < 0)
            return 0;
        // Closes the table or preformatted block, repeats the navigation under it and closes the
        // page; returns the lines written.
        int n = emit(std::string(table ? "</table><hr>\n" : "</pre><hr>\n") + navigation(report) +
                     "</body></html>\n");
        close(out, outPath);
        return n;
    }

    // Every entry first offers its entity: a split report moves to the entity's page.
    int switchPage(VdbfEntity *e)
    {
        if (!split || report < 0)
            return 0;
        // Once on the last page, every later entity is written there.
        int last = pageCount(report) - 1;
        if (page >= 0 && page >= last)
            return 0;
        int p = pageOf(report, splitName(report, e));
        // Pages only move forward in list order; never reopen (and so empty) a page.
        if (p == page || (page >= 0 && p < page))
            return 0;
        // Only the closing lines of the old page are counted; the new page's head is not.
        int n = endSplitPage();
        openSplitPage(p);
        return n;
    }

    // ---- links ----

    bool lists(int r, VdbfEntity *e)
    {
        // A null entity or a negative report is never listed, so no link is made.
        if (r < 0 || !e)
            return false;
        if (!membersBuilt[r]) {
            // Built lazily from reportEntityList on first use and kept for the rest of the run.
            for (VdbfEntity *x : reporthtml_entities(r))
                members[r].insert(x);
            membersBuilt[r] = true;
        }
        return members[r].count(e) != 0;
    }

    // The name linked to its Data Dictionary entry when the Data Dictionary lists the
    // entity, else the name alone.
    std::string dictionaryLink(VdbfEntity *e, const char *name)
    {
        // Linking only what the Data Dictionary lists keeps every "#<id>" link pointing at an
        // anchor that dictionary() writes.
        if (!lists(REP_DICTIONARY, e))
            return reporthtml_text(name);
        return "<a href=\"" + pageHref(REP_DICTIONARY, e) + "#" + reporthtml_id(e) + "\">" + reporthtml_text(name) +
               "</a>";
    }

    std::string xrefLink(VdbfEntity *e)
    {
        int r = reporthtml_xrefReport(reportdbKindXref(e));
        // No cross reference for this kind, or the report leaves the entity out: the line just
        // ends.
        if (r < 0 || !lists(r, e))
            return "\n";
        // The anchor is the one xrefEntity writes after the entity's name.
        return " <a href=\"" + pageHref(r, e) + "#" + reporthtml_id(e) + "\">[xref]</a>\n";
    }

    // Lines numbered by the source page of a file, or -1 when it has none.
    long sourceLines(VdbfEntity *file) const
    {
        auto it = file ? sources.find(file) : sources.end();
        // A file present with 0 lines gives 0, not -1: its page exists but numbers no line.
        return it == sources.end() ? -1 : static_cast<long>(it->second);
    }

    static long lineNumber(const char *line)
    {
        char *end = nullptr;
        long n = line ? std::strtol(line, &end, 10) : 0;
        // The whole text must be a decimal number: "12" gives 12, while "12a" and "" give 0, which
        // no source page numbers.
        return end && *end == '\0' ? n : 0;
    }

    // A file's shown name (reportdbFileShown), and a line unless the line is "0", linked
    // into the file's source page when this run wrote it (a line only when the page numbers
    // it).
    std::string fileLink(const char *shownName, const char *line, VdbfEntity *file) const
    {
        std::string shown = reporthtml_text(shownName ? shownName : "");
        long lines = sourceLines(file);
        std::string page = file ? reporthtml_id(file) + ".html" : std::string();
        // Null or "0" means no line: just the bold name, linked to the top of the source page when
        // one exists.
        if (!line || std::strcmp(line, "0") == 0) {
            if (lines >= 0)
                return "<a href=\"" + page + "\"><b>" + shown + "</b></a>";
            return "<b>" + shown + "</b>";
        }
        std::string l = reporthtml_text(line);
        long n = lineNumber(line);
        // Example: line "12" with a 300-line source page links to "<id>.html#12"; line "400", or a
        // file without a page, gives plain "[name, 400]".
        if (lines >= 0 && n >= 1 && n <= lines)
            return "   [<a href=\"" + page + "#" + l + "\">" + shown + ", " + l + "</a>]";
        return "   [" + shown + ", " + l + "]";
    }

    std::string lineLink(const char *line) const
    {
        std::string l = reporthtml_text(line);
        long lines = sourceLines(groupFileEntity);
        long n = lineNumber(line);
        // Same bounds as fileLink, but against the file of the group in hand.
        if (groupFileEntity && lines >= 0 && n >= 1 && n <= lines)
            return " <a href=\"" + reporthtml_id(groupFileEntity) + ".html#" + l + "\"><b>" + l + "</b></a>";
        return "<b>" + l + "</b>";
    }

    static std::string declaredAs(const char *type)
    {
        // A null or empty type adds no line at all.
        if (!type || !*type)
            return std::string();
        return "  Declared as: " + reporthtml_text(type) + "\n";
    }

    // ---- fixed pages ----

    void writeFixedPages()
    {
        // Frame page: contents on the left in frame "contents", the other pages in frame "kvr",
        // which every table-of-contents link targets.
        std::string p = reporthtmlPageHead(std::string(reporthtml_product) + " Results", true) + "</head>" +
                        "<FRAMESET COLS=\"30%,*\">" +
                        "<FRAME SRC=\"table_of_contents.html\" SCROLLING=\"auto\" NAME=\"contents\">" +
                        "<FRAME SRC=\"title.html\" SCROLLING=\"auto\" NAME=\"kvr\">" +
                        "<NOFRAMES><body>You don't seem to have frames capability, go to " +
                        "<a href=\"table_of_contents.html\">" + reporthtml_product + " Table of Contents</a>" +
                        "</body></NOFRAMES></FRAMESET></html>\n";
        writeFile("index.html", p);

        int classes = 0, files = 0, functions = 0, lines = 0;
        // The counts come from the query layer as int and are widened to unsigned long for %lu.
        qyProjectMetrics(&classes, &files, &functions, &lines);
        char metrics[512];
        std::snprintf(metrics, sizeof metrics,
                      "<table summary=\"\"><tr><td colspan=2><B>Project Metrics</B></td></tr><tr><td >Classes:</td><td "
                      "align=right>%lu</td></tr><tr><td>Files:</td><td align=right>%lu</td></tr><tr><td>Functions:</td><td "
                      "align=right>%lu</td></tr><tr><td>Lines:</td><td align=right>%lu</td></tr></table><p>",
                      static_cast<unsigned long>(classes), static_cast<unsigned long>(files),
                      static_cast<unsigned long>(functions), static_cast<unsigned long>(lines));
        p = reporthtmlPageHead(std::string(reporthtml_product) + " Html output") +
            "</head><body bgcolor=\"#ffffff\" TEXT=\"#000000\">" +
            "<center><table style=\"height:10%\" width=\"100%\" summary=\"\"><tr><TD BGCOLOR=\"#ffffff\"></TD></tr></TABLE>" +
            "<table style=\"height:20%\" width=\"37%\" border=2 summary=\"\">" +
            "<tr><TD BGCOLOR=\"#0000aa\"><center><font size=7 color=white ><strong><i>KVR</i></strong></font>\n" +
            "<p><font  color=white size=5><i>Varnlok your software...</i></font></center>" +
            "</TD></tr></TABLE><table style=\"height:5%\" width=\"100%\" summary=\"\"><tr><TD BGCOLOR=\"#ffffff\"></TD></tr></TABLE>" +
            metrics + "<font size=5><b>" + reporthtml_maker + "</b></font><br><font size=3>Version " +
            VLK_VERSION + "</font>" +
            "</center></body></html>\n";
        writeFile("title.html", p);

        // The anchor names below are the targets of tableHead's glossary links.
        p = reporthtmlPageHead("Metrics Glossary") + "</head>" +
            "<body bgcolor=\"#ffffff\" TEXT=\"#000000\"><h2>Metrics Glossary</h2><hr>" +
            "<p><a name=\"Cyclomatic\"><Strong>Cyclomatic</Strong></a>:" +
            "The measure of the complexity of a function's decision " + "structure. The cyclomatic complexity is also the " +
            "number of basis, or independent, paths through a module. Sometimes" +
            "also called the \"McCabe Complexity\" after it's originator.<br>" +
            " <i><u>For a precise definition see:</u></i><br>" +
            " NIST Special Publication 500-235 Structured Testing:<br>" +
            " A Testing Methodology Using the Cyclomatic Complexity Metric<br>" + "<a href=\"" + reporthtml_nistPage +
            "\">" + reporthtml_nistPage + "</a>" +
            "<p><a name=\"Lines\"><strong>Lines</Strong></a>: total lines (in a function or file or project)" +
            "<p><a name=\"Code\"><strong>Lines Code</Strong></a>: total lines that have any code on them" +
            "<p><a name=\"Comment\"><strong>Lines Comment</Strong></a>: total lines that have comments on them" +
            "<p><a name=\"Blank\"><strong>Lines Blank</Strong></a>: total lines without any code/comment " +
            "<p><a name=\"Modified\"><strong>Modified</strong></a>: cyclomatic except each case statement is not "
            "counted;" +
            "the entire switch counts as 1 " +
            "<p><a name=\"Strict\" ><strong>Strict</Strong></a>: cyclomatic except &amp;&amp; and || also count as 1" +
            "<p>Note, code+comment+blank != lines, as some lines might " + " have both code and comment</body></html>\n";
        writeFile("glossary.html", p);
    }

    void writeEntityIndex()
    {
        std::string p = reporthtmlPageHead("Entity Index") + "</head><body>" +
                        "<h3>List of all Report Entities</h3><hr>";
        // Names here are short names, the key the Data Dictionary list is sorted by, so names
        // equal case-blind are adjacent and only the first gets a line, linked to that first
        // entity.
        std::string previous;
        bool any = false;
        for (VdbfEntity *e : reporthtml_entities(REP_DICTIONARY)) {
            const char *name = reportdbEntityName(e);
            if (any && strICmp(previous.c_str(), name) == 0)
                continue;
            previous = name;
            any = true;
            p += dictionaryLink(e, name) + "<br>\n";
        }
        p += "</body></html>\n";
        writeFile("entity_index.html", p);
    }

    void tocEntry(const std::string &link, const char *title)
    {
        if (!toc)
            return;
        std::string s;
        // An empty link writes the title as plain text, for a report without pages.
        if (link.empty())
            s = std::string("<br><p>") + title + "\n";
        else
            s = "<br><p><a TARGET=\"kvr\" href=\"" + link + ".html\">" + title + "</a>\n";
        // Written straight to the contents file, so these lines are not counted by emit.
        std::fwrite(s.data(), 1, s.size(), toc);
    }

    // ---- the writer ----

    int begin(int r, int) override
    {
        // A report outside the table, or one without an HTML base name, is not written and returns
        // 0.
        if (r < 0 || r >= REP_COUNT || !reportKinds[r].html.base)
            return 0;
        const ReportKind &kind = reportKinds[r];
        report = r;
        split = isSplit(r);
        table = kind.table != REPORT_TABLE_NONE;
        page = -1;
        groupFileEntity = nullptr;
        // Clears the per-report state left by the previous report before anything is written.
        std::fill(std::begin(used), std::end(used), false);
        if (!split) {
            // An unsplit report opens its one page and heads it at once; the count returned is the
            // head's lines.
            out = create(std::string(kind.html.base) + ".html", &outPath);
            tocEntry(kind.html.base, kind.html.title);
            std::string s = reporthtmlPageHead(kind.html.title) + "</head>\n" +
                            "<body bgcolor=\"#ffffff\" TEXT=\"#000000\"><h2>" + kind.html.title + "</h2><hr>" +
                            (table ? tableHead(r) : std::string("<pre>\n"));
            return emit(s);
        }
        std::vector<VdbfEntity *> list = reporthtml_entities(r);
        // Marks the used buckets for navigation and stops at the first name in Z, as no bucket
        // follows it.
        if (mode == REPORT_HTML_ALPHABETIC) {
            for (VdbfEntity *e : list) {
                int b = bucketOf(splitName(r, e));
                used[b] = true;
                if (b == reporthtml_bucketCount - 1)
                    break;
            }
        }
        // A report without entities has no page to link to.
        if (list.empty()) {
            tocEntry(std::string(), kind.html.title);
        } else if (mode == REPORT_HTML_ALPHABETIC) {
            // The table of contents links to the first used bucket; Z is the fallback, which a
            // non-empty list with no earlier bucket must use.
            int first = reporthtml_bucketCount - 1;
            for (int b = 0; b < reporthtml_bucketCount - 1; b++) {
                if (used[b]) {
                    first = b;
                    break;
                }
            }
            tocEntry(std::string(kind.html.base) + "_" + reporthtml_buckets[first], kind.html.title);
        } else {
            tocEntry(std::string(kind.html.base) + "_0", kind.html.title);
        }
        // A split report opens no page here; switchPage opens the first one with the first entity.
        return 0;
    }

    int end(int r) override
    {
        // Only the report in hand can be ended; any other number returns 0.
        if (r != report || report < 0)
            return 0;
        int n = 0;
        if (split)
            n = endSplitPage();
        else
            n = emit(table ? "</table></body></html>\n" : "</pre></body></html>\n");
        close(out, outPath);
        report = -1;
        page = -1;
        split = table = false;
        groupFileEntity = nullptr;
        return n;
    }

    int dictionary(VdbfEntity *e, const char *name, const char *kind, const char *file, const char *line,
                   VdbfEntity *fileEntity) override
    {
        int n = switchPage(e);
        // The anchor named by the id is what dictionaryLink targets from every other report.
        std::string s = "\n<a name=\"" + reporthtml_id(e) + "\"><b>" + reporthtml_text(name) + "</b></a>   (" +
                        reporthtml_text(kind) + ")" + xrefLink(e);
        // The file text is mapped through reportdbFileShown before linking.
        if (file)
            s += fileLink(reportdbFileShown(file), line, fileEntity) + "\n";
        return n + emit(s);
    }

    int xrefEntity(int r, VdbfEntity *e, const char *name, const char *kind, const char *type) override
    {
        int n = switchPage(e);
        std::string s = "\n";
        // Include entries are files: the name links to the file's own source page, without a line.
        if (r == REP_INCLUDE_XREF) {
            s += fileLink(name, "0", e) + "\n";
            return n + emit(s);
        }
        std::string id = reporthtml_id(e);
        // The anchor follows the name in both branches, so xrefLink can reach it.
        if (lists(REP_DICTIONARY, e))
            s += dictionaryLink(e, name) + "<a name=\"" + id + "\"> </a>";
        else
            s += "<b>" + reporthtml_text(name) + "</b><a name=\"" + id + "\"> </a>";
        if (kind)
            s += "   (" + reporthtml_text(kind) + ")";
        s += "\n" + declaredAs(type);
        return n + emit(s);
    }

    int xrefRef(int, const char *label, VdbfEntity *file, const char *fileBase, const char *line,
                VdbfEntity *referenced, const char *name, int pad) override
    {
        // The file and line are where the reference stands, so they link there.
        std::string s = "    " + reporthtml_text(label) + fileLink(fileBase, line, file);
        // A null name writes only the label and the location.
        if (name) {
            // Negative pads are clamped to 0, since casting them to size_t would ask for an
            // enormous string.
            s += std::string(static_cast<size_t>(std::max(pad, 0)), ' ') + " ";
            s += referenced ? dictionaryLink(referenced, name) : reporthtml_text(name);
        }
        return emit(s + "\n");
    }

    int xrefEntityEnd(int) override { return 0; }

    int invocation(int level, VdbfEntity *e, const char *name) override
    {
        int n = 0;
        std::string s;
        // Only a top-level entry can move to another page, so a callee list stays with its caller;
        // every deeper level gets the same single "| " prefix.
        if (level == 0) {
            n = switchPage(e);
            s = "\n";
        } else {
            s = "| ";
        }
        s += dictionaryLink(e, name) + "\n";
        return n + emit(s);
    }

    int invocationEnd() override { return 0; }

    int metricRow(int r, VdbfEntity *e, const char *nameColumn, const unsigned long *values, int count) override
    {
        int n = switchPage(e);
        std::string s = "<tr ALIGN=right><td ALIGN=left>";
        // File tables link the name column to the file's source page when one was written, other
        // tables to the Data Dictionary.
        if (reportKinds[r].table == REPORT_TABLE_FILE)
            s += fileLink(nameColumn, "0", e);
        else
            s += dictionaryLink(e, nameColumn);
        s += "</td>";
        // One cell per value, count values read from the array.
        for (int i = 0; i < count; i++)
            s += "<td>" + std::to_string(values[i]) + "</td>";
        return n + emit(s + "</tr>\n");
    }

    int projectMetrics(unsigned long classes, unsigned long files, unsigned long functions,
                       unsigned long lines) override
    {
        char buf[256];
        // Four numbers of at most 20 digits each fit the 256-byte buffer together with the fixed
        // text.
        std::snprintf(buf, sizeof buf,
                      "<b>Classes:</b>   %lu\n<b>Files:</b>     %lu\n<b>Functions:</b> %lu\n<b>Lines:</b>     "
                      "%lu\n",
                      classes, files, functions, lines);
        return emit(buf);
    }

    int fileGroup(int, VdbfEntity *file, const char *base) override
    {
        // Lines of the entries that follow link into this file's source page until fileGroupEnd.
        groupFileEntity = file;
        return emit("\n" + fileLink(base, "0", file) + "\n");
    }

    int fileGroupEntry(int, VdbfEntity *e, const char *name, const char *line, int pad) override
    {
        return emit("    " + dictionaryLink(e, name) + std::string(static_cast<size_t>(std::max(pad, 0)), ' ') +
                    lineLink(line) + "\n");
    }

    int fileGroupEnd(int) override
    {
        groupFileEntity = nullptr;
        return 0;
    }
};

// The open writer, reached by the free functions below; null outside reporthtmlBegin and
// reporthtmlEnd.
HtmlWriter *reporthtml_writer = nullptr;
// Failure path and message saved by reporthtmlEnd, so they stay readable after the writer is
// deleted.
std::string reporthtml_failed;
std::string reporthtml_failure;

}  // namespace

// Length of the well-formed UTF-8 sequence at p (at most n bytes), 0 when there is none.
static size_t reporthtml_utf8(const unsigned char *p, size_t n)
{
    unsigned char c = p[0];
    size_t len;
    // Example: E2 82 AC gives 3, its second byte 0x82 lying within 80 to BF and its third within
    // range; E0 80 80 is refused because after E0 the second byte must be at least A0.
    unsigned lowest = 0x80, highest = 0xBF;  // allowed range of the second byte
    // Leads C0 and C1 are left out because they only start overlong forms; F5 and above fall to
    // the else branch.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lowest = 0xA0;   // no overlong forms
        if (c == 0xED) highest = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lowest = 0x90;
        if (c == 0xF4) highest = 0x8F;
    } else {
        return 0;
    }
    // Checks n first, so a sequence cut off by the end of the text is refused rather than read
    // past.
    if (n < len || p[1] < lowest || p[1] > highest)
        return 0;
    for (size_t i = 2; i < len; i++)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return len;
}

// Pages declare UTF-8. Source texts are written as they are when they are UTF-8; any other
// byte above 127 is read as Latin-1 and written as a character reference, and control
// characters (never valid in a page) as U+FFFD, so every page is valid whatever the
// sources' encoding.
void reporthtmlEscape(std::string &out, const char *text, size_t length)
{
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    for (size_t i = 0; i < length; i++) {
        unsigned char c = t[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\t':
        case '\n':
        case '\r': out += static_cast<char>(c); break;
        default:
            // Example: byte 0x01 becomes "&#65533;", while a lone 0xE9 that starts no valid
            // sequence becomes "&#233;". A NUL inside length takes this control branch too.
            if (c < 0x20 || c == 0x7F) {
                out += "&#65533;";
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (size_t n = reporthtml_utf8(t + i, length - i)) {
                out.append(text + i, n);
                // Skips the rest of the copied sequence; the loop's increment covers the lead
                // byte.
                i += n - 1;
            } else {
                out += "&#" + std::to_string(c) + ";";
            }
            break;
        }
    }
}

std::string reporthtmlPageHead(const std::string &title, bool frameset)
{
    // Frame pages need the Frameset doctype; all others use Transitional.
    std::string s = frameset ? "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
                               "\"http://www.w3.org/TR/html4/frameset.dtd\">\n"
                             : "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                               "\"http://www.w3.org/TR/html4/loose.dtd\">\n";
    // Leaves the head open; each caller appends "</head>" itself.
    return s + "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><title>" +
           title + "</title>";
}

void reporthtmlEscape(std::string &out, const char *text)
{
    // text must not be null; reporthtml_text passes "" in its place.
    reporthtmlEscape(out, text, std::strlen(text));
}

bool reporthtmlIsOpen(void)
{
    return reporthtml_writer != nullptr;
}

std::string reporthtmlPagePath(const std::string &name)
{
    // Without a writer, pages resolve against the current directory.
    std::string dir = reporthtml_writer ? reporthtml_writer->directory : std::string(".");
    std::string raw = dir + "/" + name;
    char *path = nullptr;
    filNameStd(raw.c_str(), 1, &path);
    // Falls back to the joined text when filNameStd gives no path; memFree is still called on what
    // it gave.
    std::string result = path ? path : raw;
    memFree(path, "reporthtmlPagePath");
    return result;
}

FILE *reporthtmlPageOpen(const std::string &path)
{
    // Pages opened here go through the writer's ReportOutput, so they are committed or removed
    // with the rest of the run; null without a writer.
    return reporthtml_writer ? reporthtml_writer->pages.open(path) : nullptr;
}

bool reporthtmlPageClose(FILE *&page)
{
    return reporthtml_writer && reporthtml_writer->pages.close(page);
}

void reporthtmlSourceWritten(VdbfEntity *file, unsigned long lines)
{
    // Only links written after this call see the count, so a report written before a file's source
    // page does not link into it.
    if (reporthtml_writer && file)
        reporthtml_writer->sources[file] = lines;
}

ReportWriter *reporthtmlBegin(const char *directory, int mode, int splitSize,
                              std::function<std::string(const std::string &page)> check)
{
    // Ends any writer still open, which commits its pages, before this run starts.
    reporthtmlEnd();
    reporthtml_failed.clear();
    reporthtml_failure.clear();
    HtmlWriter *w = new HtmlWriter();
    // Installed before any page is created: create and reporthtmlPagePath read the directory
    // through this pointer.
    reporthtml_writer = w;
    w->pages.check = std::move(check);
    // An empty or absent directory is the current one, never the file system root.
    w->directory = directory && *directory ? directory : ".";
    // Unknown modes fall back to one page per report.
    w->mode = mode == REPORT_HTML_ALPHABETIC || mode == REPORT_HTML_SPLIT ? mode
                                                                          : REPORT_HTML_PER_REPORT;
    w->splitSize = splitSize < 1 ? REPORT_SPLIT_DEFAULT : splitSize;

    // The fixed pages come first; split starts are built in split mode only, before any report
    // begins, since pageHref links from one report may point into another not yet written.
    w->writeFixedPages();
    if (w->mode == REPORT_HTML_SPLIT) {
        for (int r = 0; r < REP_COUNT; r++) {
            if (w->isSplit(r))
                w->buildStarts(r);
        }
    }
    std::string tocPath;
    w->toc = w->create("table_of_contents.html", &tocPath);
    if (w->toc) {
        std::string s = reporthtmlPageHead(std::string(reporthtml_product) + " Table of Contents") +
                        "</head><body bgcolor=\"#ffffff\"><center><h1>" + reporthtml_product +
                        "</h1><h2>Table of Contents</h2><font size=-1> <a TARGET=\"kvr\" "
                        "href=\"entity_index.html\">(Index)</a></font></center><hr>\n";
        std::fwrite(s.data(), 1, s.size(), w->toc);
    }
    return w;
}

void reporthtmlEnd(void)
{
    HtmlWriter *w = reporthtml_writer;
    if (!w)
        return;
    // A report left open is ended first, so its page is complete before the commit.
    if (w->report >= 0)
        w->end(w->report);
    // The entity index is written last of the pages, from the Data Dictionary list.
    w->writeEntityIndex();
    if (w->toc) {
        std::fputs("</body></html>\n", w->toc);
        // The contents page gets its closing tags only now, after every report has added its line.
        w->close(w->toc, reporthtmlPagePath("table_of_contents.html"));
    }
    w->pages.commit("index.html");
    reporthtml_failed = w->pages.failedTarget();
    reporthtml_failure = w->pages.failure();
    reporthtml_writer = nullptr;
    delete w;
}

const char *reporthtmlFailedPath(void)
{
    // While a writer is open its live state is read; otherwise the saved copy, with nullptr for no
    // failure.
    if (reporthtml_writer)
        return reporthtml_writer->pages.failed() ? reporthtml_writer->pages.failedTarget().c_str() : nullptr;
    return reporthtml_failed.empty() ? nullptr : reporthtml_failed.c_str();
}

const char *reporthtmlFailure(void)
{
    if (reporthtml_writer)
        return reporthtml_writer->pages.failed() ? reporthtml_writer->pages.failure().c_str() : nullptr;
    return reporthtml_failure.empty() ? nullptr : reporthtml_failure.c_str();
}
