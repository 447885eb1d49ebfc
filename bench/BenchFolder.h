#pragma once
// A fresh temporary folder for a benchmark's files: "<temp>/<prefix>-XXXXXX", made at once;
// the benchmark removes it when it ends. "." when none can be made.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace bench {

inline std::string MakeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    return std::string(made ? made : ".");
}

}  // namespace bench
