// Reflection: each component, record and static-state class declares its authored fields and
// named operations once; scene loading, cloning, delayed calls, UI bindings and the console all
// read that one table.
//
//     class Timer : public eng::Component {
//         TRACTOR_COMPONENT(Timer)
//     public:
//         eng::Text* timerLabel = nullptr;
//         float time = 0;
//         void resetTime();
//     };
//     // timer.cpp
//     void Timer::reflect(eng::Reflect<Timer>& r) {
//         r.field("timerLabel", &Timer::timerLabel).field("time", &Timer::time);
//         r.op("resetTime", &Timer::resetTime);
//     }
//     TRACTOR_REGISTER(Timer);
//
// Field kinds: integers, floats, bools, strings, enums (TRACTOR_ENUM; by name or value),
// vectors, quaternions (authored as Euler degrees or {x,y,z,w}), colours, references to scene
// objects and to components, templates, vectors of all of these, and records (structs with a
// static reflect function, declared with TRACTOR_RECORD).
//
// The pieces, each with its own index:
//   type_registry.h     TypeInfo, FieldInfo, OpInfo, Registry, RefResolver, ReflectError
//   json_codecs.h       Codec<T> for every field kind, EnumTraits
//   reflect_builders.h  Reflect<T>, StaticReflect, TRACTOR_REGISTER and the other macros
// Code includes this header for all of them.
#pragma once

#include "platform/core/json_codecs.h"
#include "platform/core/reflect_builders.h"
#include "platform/core/type_registry.h"
