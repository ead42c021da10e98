#pragma once

// The input files of wavebake: the sound-RAM image and the events file of
// timed register writes. A failure leaves a message for standard error.

#include "core/reg_write_record.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// Fills sound RAM from address 0 with up to its size of the image's first
// bytes; a shorter image fills only its own length. False, with the path and
// the reason in failure, when the image cannot be opened or read (a folder or
// a pipe cannot, see open_input).
bool load_sound_ram_image(const std::string& path, std::string& failure);

// Reads every whole 16-byte record of the events file, in file order; bytes
// after the last whole record are ignored. False, with a message in failure,
// when the file cannot be opened or measured (a folder or a pipe cannot, see
// open_input), when its records need more than memory_limit bytes or cannot
// be allocated, or when it yields fewer records than its length promises
// ("<path>: short events file").
bool read_events_file(const std::string& path, uint64_t memory_limit, std::vector<RegWriteRecord>& records,
                      std::string& failure);

}  // namespace sound
