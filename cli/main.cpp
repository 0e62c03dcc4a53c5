// zr7-taper: the ZR7 Tapering Designer's taper files from the command line.
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "cli/TaperTool.h"

int main(int argc, char** argv)
{
    // The user's locale, as the window's toolkit sets it at start: the
    // system's texts in error messages follow it.
    std::setlocale(LC_ALL, "");
    return zr7::RunTaperTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
