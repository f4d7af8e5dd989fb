// cadrimo_tables FILE: writes the program's tables into FILE as one JSON document.
#include "tools/table_dump.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cadrimo_tables FILE\n";
        return 64;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << cadrimo::TablesDocument().dump(2) << '\n';
    out.close();
    if (!out) {
        std::cerr << "cadrimo_tables: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
