#include "patches/balance_file.hpp"

#include <filesystem>
#include <string>

namespace kelmora {

void restore_untouched_balance_file(const WorkingFolder& folder) {
    namespace fs = std::filesystem;
    const fs::path file = folder.path(BALANCE_FILE);
    const fs::path untouched = folder.path(UNTOUCHED_BALANCE_FILE);
    if (fs::exists(untouched)) {
        fs::copy_file(untouched, file, fs::copy_options::overwrite_existing);
    } else if (fs::exists(file)) {
        // Copied under another name first, so that an interrupted copy never
        // stands as the untouched file.
        const fs::path partial = folder.path(std::string(UNTOUCHED_BALANCE_FILE) + ".part");
        fs::copy_file(file, partial, fs::copy_options::overwrite_existing);
        fs::rename(partial, untouched);
    }
}

void edit_balance_file(const WorkingFolder& folder, const std::function<void(BinaryFile&)>& edit) {
    BinaryFile balance(folder.path(BALANCE_FILE));
    edit(balance);
    balance.save(balance.path);
}

}  // namespace kelmora
