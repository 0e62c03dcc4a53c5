// zr7-taper: the ZR7 Tapering Designer's taper files from the command line.
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "cli/TaperTool.h"

int main(int argc, char** argv)
{
    // The user's locale, as the window's toolkit sets it at start, for what
    // the tool reads of it: the characters, the numbers and the messages,
    // so that the system's texts in error messages follow it. The other
    // categories (time, collation, money, paper, ...) are never read, and
    // loading them would cost every run.
    for (const int category : {LC_CTYPE, LC_NUMERIC, LC_MESSAGES})
        std::setlocale(category, "");
    return zr7::RunTaperTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
