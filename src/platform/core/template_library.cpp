/*
 * Builds each template on first request and hands out the same root afterwards. Building can call
 * get() again for nested templates, and inProgress_ tracks that chain.
 */
#include "platform/core/template_library.h"

#include <algorithm>

#include "platform/core/scene_file.h"

namespace eng {

SceneObject* TemplateLibrary::get(std::string_view name, std::string& error) {
    const std::string key(name);
    auto it = built_.find(key);
    if (it != built_.end()) return it->second.roots.front();
    if (key.empty() || key.find("..") != std::string::npos || key.find('/') != std::string::npos) {
        error = "bad template name '" + key + "'";
        return nullptr;
    }
    // If A contains B and B contains A, the chain is A, B when A is requested again, and the build
    // fails here.
    if (building(key)) {
        error = "template '" + key + "' contains itself";
        return nullptr;
    }
    inProgress_.push_back(key);
    BuiltTree tree;
    const bool ok = buildTemplateFile(*contentDir_ / "templates" / (key + ".json"), *this, tree, error);
    inProgress_.pop_back();
    // Failures are not cached, so a later request reads the file again.
    if (!ok) return nullptr;
    SceneObject* root = tree.roots.front();
    built_.emplace(key, std::move(tree));
    return root;
}

bool TemplateLibrary::building(std::string_view name) const {
    return std::find(inProgress_.begin(), inProgress_.end(), name) != inProgress_.end();
}

void TemplateLibrary::clear() { built_.clear(); }

}  // namespace eng
