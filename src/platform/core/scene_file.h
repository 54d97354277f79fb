// Reading authored scene and template files (content/scenes/*.json, content/templates/*.json).
//
// A scene file:
//     { "objects": [ OBJECT, ... ] }
// A template file:
//     { "object": OBJECT }
// OBJECT:
//     { "id": "clock", "name": "Clock", "tag": "Untagged", "layer": 5, "active": true,
//       "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//       "components": [ { "type": "Text", "id": "clockText", "enabled": true, "text": "00 : 00" } ],
//       "children": [ OBJECT, ... ] }
// or an instance of a template, with its own root values and per-path overrides:
//     { "template": "Tractor", "id": "t", "name": "Tractor1", "position": [...],
//       "overrides": { "Bed": { "GoodsBehaviourController": { "GoodsItemList": [...] } },
//                      "":    { "active": false },
//                      "Trolley": { "children": [ OBJECT, ... ] } },
//       "children": [ OBJECT, ... ] }
// ("children" inside an override adds objects under that part of the instance.)
// Rotations are Euler degrees. References are "@id" (object or component id of the same file;
// a component field takes the component of its type on the referenced object), "@id/Child/Path"
// (an object below an object with an id, such as a part of a template instance), or
// "template:Name". Comments are allowed. Every error names the file, the object and the field.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/core/built_tree.h"

namespace eng {

class TemplateLibrary;

/// Deepest nesting of objects in a loaded tree, template instances included.
inline constexpr std::size_t kMaxObjectDepth = 256;
/// Deepest nesting of JSON values in a scene or template file.
inline constexpr std::size_t kMaxValueDepth = 1024;

/// Builds the objects of a scene file, taking template instances from `templates`; false with a
/// message on any error (nothing is kept).
bool buildSceneFile(const std::filesystem::path& file, TemplateLibrary& templates, BuiltTree& out, std::string& error);
/// Builds the one object tree of a template file.
bool buildTemplateFile(const std::filesystem::path& file, TemplateLibrary& templates, BuiltTree& out,
                       std::string& error);

}  // namespace eng
