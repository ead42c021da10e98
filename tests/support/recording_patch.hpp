#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "patches/game_patch.hpp"
#include "patches/patch_list.hpp"

namespace kelmora::testing {

// A patch for the tests of the passes: writes one line per call into a
// shared log ("prepare A", "data A", "executable A", "destroyed A") and then
// runs what the test gave it for that pass.
class RecordingPatch : public GamePatch {
public:
    RecordingPatch(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    ~RecordingPatch() override { log_.push_back("destroyed " + name_); }

    void prepare(ItemTable& items) override {
        log_.push_back("prepare " + name_);
        if (onPrepare) onPrepare(items);
    }
    void patch_data_file(BinaryFile& data_archive, ItemTable&, World&) override {
        log_.push_back("data " + name_);
        if (onDataFile) onDataFile(data_archive);
    }
    void patch_executable(PsxExeFile& executable, ItemTable& items, World&) override {
        log_.push_back("executable " + name_);
        if (onExecutable) onExecutable(executable, items);
    }

    std::function<void(ItemTable&)> onPrepare;
    std::function<void(BinaryFile&)> onDataFile;
    std::function<void(PsxExeFile&, ItemTable&)> onExecutable;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// A list of recording patches named by the texts (literals, which outlive
// the list), all logging into `log`.
inline PatchList recording_list(std::initializer_list<std::string_view> names, std::vector<std::string>& log) {
    PatchList list;
    for (std::string_view name : names) {
        list.push_back({name, std::make_unique<RecordingPatch>(std::string(name), log)});
    }
    return list;
}

// The recording patch at a position of such a list.
inline RecordingPatch& recording(PatchList& list, std::size_t index) {
    return static_cast<RecordingPatch&>(*list.at(index).patch);
}

}  // namespace kelmora::testing
