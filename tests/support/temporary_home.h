#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tallowmere::testing {

// A fresh folder set as $HOME (and no $XDG_DATA_HOME nor $XDG_CONFIG_HOME,
// so the person's data such as the Trash and settings such as the user-dirs
// file stay under it) for the life of the object; removed afterwards.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    // The variables it changed, with what they held (none: unset).
    std::map<std::string, std::optional<std::string>> previous_;
};

}  // namespace tallowmere::testing
