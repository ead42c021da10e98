// Prints the audit of the world tables compiled into the randomizer; fails
// when a table is inconsistent, not when it holds fewer rows than the game's.
#include <iostream>

#include "support/world_table_audit.hpp"

int main() {
    const kelmora::WorldTableAudit audit = kelmora::audit_compiled_tables();
    std::cout << audit.report;
    for (const std::string& error : audit.errors) std::cout << "ERROR: " << error << "\n";
    return audit.errors.empty() ? 0 : 1;
}
