// Templates by name: each template file is built once into an inactive object tree that
// instances copy.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/built_tree.h"

namespace eng {

class TemplateLibrary {
public:
    /// Reads templates from `contentDir`/templates (the path is read at each build, so it may
    /// change after construction).
    explicit TemplateLibrary(const std::filesystem::path& contentDir) : contentDir_(&contentDir) {}

    /// The root of content/templates/<name>.json, or nullptr with `error` set.
    SceneObject* get(std::string_view name, std::string& error);
    /// True while `name` is being built (a template that contains itself).
    bool building(std::string_view name) const;
    void clear();

private:
    const std::filesystem::path* contentDir_;
    std::unordered_map<std::string, BuiltTree> built_;
    std::vector<std::string> inProgress_;
};

}  // namespace eng
