// vlkc end to end through the preprocessor's traces: includes found and not found, the
// conditional states, and definitions, on a fixture with the faults real code shows.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs vlkc in dir without a shell; returns its standard output.
std::string runVlkc(const fs::path &dir, const std::vector<std::string> &args, int *code)
{
  int out[2];
  if (pipe(out) != 0)
    return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    if (chdir(dir.c_str()) != 0)
      _exit(126);
    std::string program = std::string(VLK_BIN_DIR) + "/vlkc";
    std::vector<char *> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string &a : copies)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, (size_t)n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return text;
}

TEST(VlkcPreprocessor, TracesOfIncludesStatesAndDefinitions)
{
  fs::path dir = fs::temp_directory_path() / ("vlkc_pp_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "inc.h") << "#define INC 1\n";
  std::ofstream(dir / "main.c") << "#include \"inc.h\"\n"
                                   "#include<nosuch_vlk.h>\n"
                                   "#if 0\n"
                                   "int dead; // doesn't\n"
                                   "#else\n"
                                   "int live = 1'000;\n"
                                   "#endif\n"
                                   "#define URL \"http://x\" // a site\n"
                                   "#if(INC)\n"
                                   "int on;\n"
                                   "#endif\n";
  int code = -1;
  std::string out = runVlkc(dir, {"-DEBUG", "pp:include", "-DEBUG", "pp:state", "-DEBUG",
                                  "pp:define", "-db", (dir / "x.vdb").string(), "main.c"},
                            &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "Analyze main.c\n"
                 "PP: Include '" + (dir / "inc.h").string() + "' [1,0]\n"
                 "PP: Unknown SysInclude 'nosuch_vlk.h' [2,0]\n"
                 "PP: Push State -> Active  [main.c, 3]\n"
                 "PP: Set State -> Active  [main.c, 5]\n"
                 "PP: Pop State -> Active  [main.c, 7]\n"
                 "PP: Define 'URL' '\"http://x\"' [8,0]\n"
                 "PP: Push State -> Active  [main.c, 9]\n"
                 "PP: Pop State -> Active  [main.c, 11]\n");
  fs::remove_all(dir);
}

} // namespace
