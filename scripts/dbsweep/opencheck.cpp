// opencheck.cpp - the browser's open check on many databases: for each name on standard
// input, the verdict of qyDbOpenChecked (the function the browser's open calls) as one
// line "name<TAB>verdict", where the verdict is "ok", "damaged: <reason>", "locked",
// "bad format" or "cannot open". Used by scripts/db-sweep.
#include "database/qy.h"
#include "runtime/mem.h"

#include <iostream>
#include <string>

int main()
{
    qyInit();
    std::string name;
    while (std::getline(std::cin, name)) {
        int language = 0;
        char *path = nullptr;
        int status = qyDbOpenChecked(name.c_str(), &language, &path);
        std::string verdict;
        switch (status) {
        case QY_OK: verdict = "ok"; break;
        case QY_DAMAGED: verdict = std::string("damaged: ") + (qyDbDamage() ? qyDbDamage() : ""); break;
        case QY_LOCKED: verdict = "locked"; break;
        case QY_BAD_FORMAT:
        case QY_NEWER_FORMAT: verdict = "bad format"; break;
        default: verdict = "cannot open"; break;
        }
        qyDbClose();
        memFree(path, "opencheck");
        std::cout << name << '\t' << verdict << '\n';
    }
    return 0;
}
