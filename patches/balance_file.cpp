#include "patches/balance_file.hpp"

#include <filesystem>
#include <string>

namespace kelmora {

void restore_untouched_balance_file(const WorkingFolder& folder) {
    namespace fs = std::filesystem;
    const std::string file = folder.path(BALANCE_FILE);
    const std::string untouched = folder.path(UNTOUCHED_BALANCE_FILE);
    // Each copy replaces its file whole, so an interrupted copy never stands
    // as the untouched file or as a partly restored one.
    if (fs::exists(untouched)) {
        BinaryFile(untouched).save(file);
    } else if (fs::exists(file)) {
        BinaryFile(file).save(untouched);
    }
}

void edit_balance_file(const WorkingFolder& folder, const std::function<void(BinaryFile&)>& edit) {
    BinaryFile balance(folder.path(BALANCE_FILE));
    edit(balance);
    balance.save(balance.path);
}

}  // namespace kelmora
