#pragma once
// mt6ctl's on-demand modules: beside the program in the build tree, in lib/mt6 when installed.

#include <string>

namespace mt6ctl {

// dlopen of the module `file` (e.g. "mt6ctl-pdf.so"); null with `why` the loader's reason, or
// with `why` empty when no such file is there.
void* OpenModule(const std::string& file, std::string& why);

}  // namespace mt6ctl
