// clsfixture.h - the class browser's fixture: the small C++ project of data/classbrowser
// (D with the public base B1 and the protected base struct B2, B1 with the private base A,
// friends and overloads) analysed by vlkc once per test program.
#ifndef VLK_TESTS_GUI_CLSFIXTURE_H
#define VLK_TESTS_GUI_CLSFIXTURE_H

#include <filesystem>
#include <string>

#include "tests/common/testcommon.h"

namespace clsfix {

inline std::string dataDir() { return std::string(VLK_SOURCE_DIR) + "/tests/gui/data/classbrowser"; }

// The database, written on first use; empty when vlkc is missing or failed.
inline const std::string &database()
{
    static vlktest::TempDir *tmp = new vlktest::TempDir("vlkcls");  // lives to the end of the program
    static std::string path;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string db = tmp->path("classes.vdb");
        if (std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc") &&
            vlktest::runVlkc({"-q", "-db", db, "-f", "files.lst"}, dataDir()).code == 0)
            path = db;
    }
    return path;
}

}  // namespace clsfix

#endif
