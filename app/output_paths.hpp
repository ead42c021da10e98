#pragma once

#include <string>

namespace kelmora {

// Completes the output image path and the log path of a generation: an
// empty image path is the current folder, an empty log path follows the
// image path with the extension ".json", and a path without the exact
// extension ".bin" (image) or ".json" (log) is a folder that gets a file
// named after the hash sentence.
void resolve_output_paths(std::string& image_path, std::string& log_path, const std::string& hash_sentence);

// The cue sheet beside an image: the image path with its extension (from
// the last full stop of the file name) replaced by ".cue", or ".cue" added
// when it has none.
std::string cue_sheet_path(const std::string& image_path);

// The path with the extension of its file name (from the last full stop of
// the name) replaced by `extension`, or with `extension` added when it has
// none.
std::string with_extension(const std::string& path, const std::string& extension);

}  // namespace kelmora
