// The command lines of all four programs: an option without its value, an empty value or
// a word that the program would not read is refused with the usage error and exit code 1,
// before anything is read, written or started, never passed over in silence.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/common/testcommon.h"

namespace fs = std::filesystem;

namespace {

// The names of every file under dir.
std::set<std::string> filesUnder(const fs::path &dir)
{
    std::set<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(dir))
        names.insert(entry.path().lexically_relative(dir).string());
    return names;
}

TEST(CommandLine, EveryProgramRefusesWhatItWouldNotRead)
{
    vlktest::TempDir tmp{"cmdline_test_"};
    const fs::path dir = tmp.dir;
    std::ofstream(dir / "a.c") << "int a(void) { return 1; }\n";
    std::ofstream(dir / "empty.lst") << "# nothing\n";
    std::ofstream(dir / "p.vdc") << "DbFilename:p.vdb\nSources:a.c\n";
    fs::create_directories(dir / "run");
    chmod((dir / "run").c_str(), 0700);

    const std::string vlkcUsage = "\n\nvlkc v", browserUsage = "\n\nvarnlok_c v";
    const std::string clientHint = "; \"v_client_c -h\" shows the usage.\n";
    struct Case {
        const char *program;
        std::vector<std::string> args;
        std::string err;        // what standard error begins with
        std::string also = "";  // and what it says further on
    };
    const Case cases[] = {
        // vlkc: options without their value, empty values, and words the mode would drop.
        {"vlkc", {"-f"}, "error: option '-f' needs a value" + vlkcUsage},
        {"vlkc", {"-vdc"}, "error: option '-vdc' needs a value" + vlkcUsage},
        {"vlkc", {"-db", "out", "a.c", "-d"}, "error: option '-d' needs a value" + vlkcUsage},
        {"vlkc", {"a.c", "-db"}, "error: option '-db' needs a value" + vlkcUsage},
        {"vlkc", {"-db", "out", "a.c", "-include"}, "error: option '-include' needs a value" + vlkcUsage},
        {"vlkc", {"-q", "-vdc", "p.vdc", "-vdb"}, "error: option '-vdb' needs a value" + vlkcUsage},
        {"vlkc", {"-db", "out", "a.c", "-DEBUG"}, "error: option '-DEBUG' needs a value" + vlkcUsage},
        {"vlkc", {"-db", "out", "-i", "", "a.c"}, "error: the value of option '-i' is empty" + vlkcUsage},
        {"vlkc", {"-db", "out", "-d", "", "a.c"}, "error: the value of option '-d' is empty" + vlkcUsage},
        {"vlkc", {"-db", "", "a.c"}, "error: the value of option '-db' is empty" + vlkcUsage},
        {"vlkc", {"-db", "out", "-f", "", "a.c"}, "error: the value of option '-f' is empty" + vlkcUsage},
        {"vlkc", {"-vdc", ""}, "error: the value of option '-vdc' is empty" + vlkcUsage},
        {"vlkc", {"-db", "out", "a.c", "-DEBUG", ""}, "error: the value of option '-DEBUG' is empty" + vlkcUsage},
        {"vlkc", {"-db", "out", "-kvrdebug", "", "a.c"}, "error: the value of option '-kvrdebug' is empty" + vlkcUsage},
        {"vlkc", {"-vdc", "p.vdc", "a.c"}, "error: unexpected argument 'a.c': a project (-vdc) takes its sources from its file" + vlkcUsage},
        {"vlkc", {"-vdc", "p.vdc", "-d", "X"}, "error: option '-d' does not apply to a project (-vdc)" + vlkcUsage},
        {"vlkc", {"-db", "out", "-vdc", "p.vdc"}, "error: option '-db' does not apply to a project (-vdc)" + vlkcUsage},
        {"vlkc", {"-vdb", "out", "a.c"}, "error: option '-vdb' applies only to a project being created (-vdc)" + vlkcUsage},
        // Runs given no source did nothing: said, with or without a database to keep.
        {"vlkc", {}, "Error: no source file was given\n"},
        {"vlkc", {"-f", "empty.lst"}, "Error: no source file was given\n"},
        {"vlkc", {"-db", "out", "-f", "empty.lst"}, "Error: no source file was given: the database was not replaced\n"},
        // vlkdoc names the value it misses.
        {"vlkdoc", {"-vdb"}, "vlkdoc v", "Error: missing database file specification after -vdb\n"},
        {"vlkdoc", {"-vdb", "x.vdb", "-html", "h", "-DEBUG"}, "vlkdoc v", "Error: missing debug option specification after -DEBUG\n"},
        {"vlkdoc", {"-vdb", "x.vdb", "-html", "h", "-DEBUG", ""}, "vlkdoc v", "Error: the value of -DEBUG is empty\n"},
        {"vlkdoc", {"-vdb", ""}, "vlkdoc v", "Error: the value of -vdb is empty\n"},
        {"vlkdoc", {"-vdc", "", "-text", "t.txt"}, "vlkdoc v", "Error: the value of -vdc is empty\n"},
        // A count is a whole number: what follows its digits is not dropped.
        {"vlkdoc", {"-vdb", "x.vdb", "-html", "h", "-htmlsplit", "5x"}, "vlkdoc v",
         "Error: the Html split value '5x' after -htmlsplit is not a whole number from 1 to 2147483647\n"},
        {"vlkdoc", {"-vdb", "x.vdb", "-html", "h", "-htmlsplit", "99999999999"}, "vlkdoc v",
         "Error: the Html split value '99999999999' after -htmlsplit is not a whole number from 1 to 2147483647\n"},
        // v_client_c: a fifth word, options without their value.
        {"v_client_c", {"a", "b", "c", "d", "e"}, "v_client_c: unexpected argument \"e\": a selection is at most four words (name, file, line, column)" + clientHint},
        {"v_client_c", {"-p"}, "v_client_c: option \"-p\" needs a value" + clientHint},
        {"v_client_c", {"-c", "Shape", "-a"}, "v_client_c: option \"-a\" needs a value" + clientHint},
        {"v_client_c", {"-p", "p.vdc", "-a", ""}, "v_client_c: option \"-a\" needs a value, not an empty word" + clientHint},
        // A value the channel could not carry is refused before a browser is started.
        {"v_client_c", {"-p", std::string(70000, 'p'), "-a", "open"},
         "v_client_c: the value of \"-p\" is too long for the browser (at most 65536 bytes)" + clientHint},
        // varnlok_c: "-build" says why it builds nothing; without its project it is a
        // usage error, as are a trailing "-DEBUG" and a second file.
        {"varnlok_c", {"-build"}, "error: option '-build' needs a project file" + browserUsage},
        {"varnlok_c", {"-build", "p.vdc"}, "error: '-build p.vdc' builds nothing: the browser does not analyse a project from its command line; "
                                           "'vlkc -vdc p.vdc' does\n"},
        {"varnlok_c", {"p.vdc", "-DEBUG"}, "error: option '-DEBUG' needs a value" + browserUsage},
        {"varnlok_c", {"p.vdc", "-DEBUG", ""}, "error: the value of option '-DEBUG' is empty" + browserUsage},
        {"varnlok_c", {"p.vdc", "a.vdb"}, "error: unexpected argument 'a.vdb': the browser opens one file" + browserUsage},
    };
    const std::set<std::string> before = filesUnder(dir);
    for (const Case &c : cases) {
        std::string what = c.program;
        for (const std::string &a : c.args)
            what += " '" + a + "'";
        vlktest::RunOptions o;
        o.program = std::string(VLK_BIN_DIR) + "/" + c.program;
        if (!fs::exists(o.program)) {
            // A build without the browser (VLK_GUI=OFF) has neither it nor the client.
            EXPECT_TRUE(std::string(c.program) == "varnlok_c" || std::string(c.program) == "v_client_c") << what;
            continue;
        }
        o.cwd = dir.string();
        o.captureErr = true;
        // No browser may answer or be started: none runs on this folder, and none could open
        // a window.
        o.env["XDG_RUNTIME_DIR"] = (dir / "run").string();
        o.env["XDG_CONFIG_HOME"] = (dir / "cfg").string();
        o.env["XDG_CACHE_HOME"] = (dir / "cache").string();
        o.env["DISPLAY"] = std::nullopt;
        o.env["WAYLAND_DISPLAY"] = std::nullopt;
        vlktest::Outcome r = vlktest::run(c.args, o);
        EXPECT_EQ(r.code, 1) << what << "\nerr: " << r.err;
        EXPECT_EQ(r.out.find("Analyze"), std::string::npos) << what << "\nout: " << r.out;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << what << "\nerr: " << r.err;
        EXPECT_NE(r.err.find(c.also), std::string::npos) << what << "\nerr: " << r.err;
        EXPECT_EQ(filesUnder(dir), before) << what;
    }
}

}  // namespace
