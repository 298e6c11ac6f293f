// Finding and loading mt6ctl's modules.

#include "module.h"

#include <dlfcn.h>

#include <filesystem>

namespace mt6ctl {

namespace fs = std::filesystem;

void* OpenModule(const std::string& file, std::string& why) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path dir = ec ? fs::path(".") : exe.parent_path();
    why.clear();
    // The build tree's copy comes before the installed one. The first file that exists decides: if
    // the loader refuses it, the other is not tried and its reason goes back to the caller.
    for (const fs::path& candidate : {dir / file, dir / ".." / "lib" / "mt6" / file}) {
        if (!fs::exists(candidate, ec)) continue;
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        why = ::dlerror();
        return nullptr;
    }
    return nullptr;
}

}  // namespace mt6ctl
