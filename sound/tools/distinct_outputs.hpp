#pragma once

// The files a console tool writes must be files of their own: none may be a
// file the tool reads, nor another file it writes. Paths are compared by the
// file they lead to, whatever the spelling (symbolic links, dots, "..", hard
// links); a file not created yet is placed where creating it would put it, so
// that two symbolic links to one missing file name the same file.

#include <string>
#include <vector>

namespace sound {

// The report of the first output that is the same file as one of the inputs
// or as an earlier output: "<output>: the same file as <other>, which it
// would write over\n". Empty when every output is a file of its own. A path
// that leads nowhere the system can place (a missing folder, a loop of
// links) is the same file as none: opening it fails on its own. A device or
// a pipe (say /dev/null for outputs that are not wanted) is never the same
// file as another path: nothing on it is written over.
std::string output_clash(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

}  // namespace sound
