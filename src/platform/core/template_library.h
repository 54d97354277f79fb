// Templates by name: each template file is built once into an inactive object tree that
// instances copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/scene_file.h"

namespace eng {

class TemplateLibrary {
public:
    /// The root of content/templates/<name>.json, or nullptr with `error` set.
    SceneObject* get(std::string_view name, std::string& error);
    /// True while `name` is being built (a template that contains itself).
    bool building(std::string_view name) const;
    void clear();

private:
    std::unordered_map<std::string, BuiltTree> built_;
    std::vector<std::string> inProgress_;
};

}  // namespace eng
