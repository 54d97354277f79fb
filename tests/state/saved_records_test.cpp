// The saved records: what the reflection table shows (the console, tests) is what the file holds,
// field for field, and an authored default becomes its saved record unchanged.
#include <gtest/gtest.h>

#include "platform/core/reflect.h"
#include "platform/serializer/nrbf_record.h"
#include "state/player_data.h"
#include "state/player_data_serializeable.h"

namespace {

namespace nrbf = eng::nrbf;
using eng::json;

/// A file record as JSON, in the reflection table's terms (Int32, Boolean, Single, lists).
json fileJson(const nrbf::Value& v) {
    // Each `get` gives a pointer that is null unless the value holds that kind, so at most one of
    // the three branches runs.
    if (const auto* p = v.get<nrbf::Primitive>()) {
        switch (p->type) {
            case nrbf::PrimitiveType::Boolean:
                return p->asBool();
            case nrbf::PrimitiveType::Int32:
                return p->asInt32();
            case nrbf::PrimitiveType::Single:
                return p->asSingle();
            default:
                // ADD_FAILURE records the failure but does not leave the function. A null takes
                // the value's place, so the caller's comparison still runs and shows which member
                // was wrong.
                ADD_FAILURE() << "a saved record holds only Int32, Boolean and Single values";
                return nullptr;
        }
    }
    if (const auto* o = v.get<nrbf::Object>()) {
        json j = json::object();
        // Calls itself for each member, so the cars inside `CarsList` become objects inside an
        // array. Members are stored by name: if two shared a name, the later one would replace the
        // earlier.
        for (const nrbf::Member& m : o->members) j[m.name] = fileJson(m.value);
        return j;
    }
    if (const auto* l = v.get<nrbf::List>()) {
        json j = json::array();
        for (const nrbf::Value& item : l->items) j.push_back(fileJson(item));
        return j;
    }
    ADD_FAILURE() << "unexpected value in a saved record";
    return nullptr;
}

using Strings = std::vector<std::string>;

/// A record's members in file order, each as "name:type" (Int32, Boolean, Single or List<element>).
template <class T>
Strings fileLayout() {
    Strings layout;
    // A default record is enough, since only names and types are read here. A list's element class
    // comes from the list itself and not from its items, so an empty list still has a full type.
    for (const nrbf::Member& m : nrbf::toObject(T{}).members) {
        // The "?" stays when a member is neither a primitive nor a list, such as a nested object.
        // The member still gets its entry, so the comparison fails on it by name instead of
        // passing over it.
        std::string type = "?";
        if (const auto* p = m.value.get<nrbf::Primitive>()) {
            type = p->type == nrbf::PrimitiveType::Int32     ? "Int32"
                   : p->type == nrbf::PrimitiveType::Boolean ? "Boolean"
                   : p->type == nrbf::PrimitiveType::Single  ? "Single"
                                                             : "another primitive";
        } else if (const auto* l = m.value.get<nrbf::List>()) {
            type = "List<" + l->elementClass + ">";
        }
        layout.push_back(m.name + ":" + type);
    }
    return layout;
}

// Field names in the order `forEachField` visits them, which makes the result comparable with
// `names()` of a written-out layout.
template <class T>
Strings tableNames() {
    Strings names;
    eng::recordType<T>().forEachField([&](const eng::FieldInfo& f) { names.push_back(f.name); });
    return names;
}

// Cuts each entry at its first colon: "CarsList:List<PlayerCar>" gives "CarsList". An entry
// without a colon would be kept whole, as `find` then gives npos.
Strings names(const Strings& layout) {
    Strings n;
    for (const std::string& member : layout) n.push_back(member.substr(0, member.find(':')));
    return n;
}

/// A save whose every value differs from its default and from the values around it.
PlayerDataSerializeable distinctSave() {
    // Different numbers matter here: if a table entry or a layout entry were bound to the
    // neighbouring member, equal values would hide it. Give a new field a value that is neither
    // its default nor its neighbour's.
    PlayerDataSerializeable s;
    s.PlayerGold = 11;
    s.PlayerCash = 12;
    s.Rank = 13;
    s.xpoints = 14;
    // Two cars with different values, so the comparison also notices a lost item or a changed
    // order in the list.
    s.CarsList = {{21, 22, 23, 24, 2.5f, 2.6f, 2.7f, 2.8f, true, true},
                  {31, 32, 33, 34, 3.5f, 3.6f, 3.7f, 3.8f, false, true}};
    s.envioronmentList = {{41, 42, true}};
    s.CurrentSelectedVehicle = 2;
    s.LastUnlockedVehicle = 3;
    s.CurrentMode = 4;
    s.CurrentEnvironment = 5;
    s.SelectedControl = 6;
    s.isSoundOn = false;
    s.isMusicOn = false;
    s.isRemoveAds = true;
    s.isPromoClicked = true;
    s.currentSelectMountainLevel = 7;
    s.currentSelectLevel = 8;
    s.isRateUSDone = true;
    s.LastUnlockedLevel = 9;
    s.LastUnlockedMountainLevel = 10;
    s.isHighQuality = true;
    s.BestTime = 1.25f;
    s.isNotFirstTime = true;
    s.SensitivityValue = 0.5f;
    return s;
}

// Every save file written so far depends on these class names, member names, types and order.
TEST(SavedRecords, TheFileLayoutIsTheSaveFormat) {
    // These lists are written out by hand and not derived from the structs. Renaming, retyping or
    // moving a member changes what `fileLayout` returns but not what is expected here, so the
    // change shows up as a failure.
    const Strings car = {"ID:Int32",         "UnlockPrice:Int32",      "UpgradePrice:Int32", "UpgradeLevel:Int32",
                         "Speed:Single",     "Acceleration:Single",    "Control:Single",     "N2O:Single",
                         "isLocked:Boolean", "isFullyUpgraded:Boolean"};
    const Strings environment = {"ID:Int32", "UnlockPrice:Int32", "isLocked:Boolean"};
    // The spelling is part of the format: correcting `envioronmentList` in the struct and here
    // would give a member name that existing save files do not contain.
    const Strings save = {"PlayerGold:Int32",
                          "PlayerCash:Int32",
                          "Rank:Int32",
                          "xpoints:Int32",
                          "CarsList:List<PlayerCar>",
                          "envioronmentList:List<PlayerEnvironment>",
                          "CurrentSelectedVehicle:Int32",
                          "LastUnlockedVehicle:Int32",
                          "CurrentMode:Int32",
                          "CurrentEnvironment:Int32",
                          "SelectedControl:Int32",
                          "isSoundOn:Boolean",
                          "isMusicOn:Boolean",
                          "isRemoveAds:Boolean",
                          "isPromoClicked:Boolean",
                          "currentSelectMountainLevel:Int32",
                          "currentSelectLevel:Int32",
                          "isRateUSDone:Boolean",
                          "LastUnlockedLevel:Int32",
                          "LastUnlockedMountainLevel:Int32",
                          "isHighQuality:Boolean",
                          "BestTime:Single",
                          "isNotFirstTime:Boolean",
                          "SensitivityValue:Single"};
    // Class names are compared on their own because `fileLayout` returns only the members.
    EXPECT_EQ(nrbf::toObject(PlayerCar{}).className, "PlayerCar");
    EXPECT_EQ(nrbf::toObject(PlayerEnvironment{}).className, "PlayerEnvironment");
    EXPECT_EQ(nrbf::toObject(PlayerDataSerializeable{}).className, "PlayerDataSerializeable");
    EXPECT_EQ(fileLayout<PlayerCar>(), car);
    EXPECT_EQ(fileLayout<PlayerEnvironment>(), environment);
    EXPECT_EQ(fileLayout<PlayerDataSerializeable>(), save);
    // The reflection table (the console, tests) names the same fields in the same order.
    EXPECT_EQ(tableNames<PlayerCar>(), names(car));
    EXPECT_EQ(tableNames<PlayerEnvironment>(), names(environment));
    EXPECT_EQ(tableNames<PlayerDataSerializeable>(), names(save));
    // A struct member left out of its layout does not compile (nrbf_record.h checks it).
    static_assert(nrbf::kFieldCount<PlayerDataSerializeable> == nrbf::memberCount<PlayerDataSerializeable>());
}

// Takes one record along two separate routes, the reflection codec and the file's object form, and
// expects the same JSON from both. The way back then goes through the table and through the
// encoded bytes.
TEST(SavedRecords, WhatTheConsoleShowsIsWhatTheFileHolds) {
    const PlayerDataSerializeable save = distinctSave();
    const json shown = eng::Codec<PlayerDataSerializeable>::write(save);
    EXPECT_EQ(shown, fileJson(nrbf::toObject(save)));

    // And back: a record set through the table is the record the file reads.
    PlayerDataSerializeable set;
    eng::NoRefs refs;
    eng::Codec<PlayerDataSerializeable>::read(set, shown, refs);
    // `set` began with the defaults, and `distinctSave` avoids those, so a field that `read`
    // skipped would keep its default and fail here.
    EXPECT_EQ(set, save);
    // Closes the circle: the record filled from JSON is encoded, decoded and compared with the
    // first one, not with `set`, so a loss in either step shows.
    EXPECT_EQ(nrbf::decode<PlayerDataSerializeable>(nrbf::encode(set)), save);
}

TEST(SavedRecords, AuthoredDefaultsBecomeTheirSavedRecords) {
    // The initialisers are positional, so this test also depends on the member order of both
    // structs. The numbers all differ, so two exchanged prices or ratings cannot pass.
    const DataContainerCar car{5, 6, 7, 8, 1.5f, 2.5f, 3.5f, 4.5f, true, true};
    EXPECT_EQ(savedCar(car), (PlayerCar{5, 6, 7, 8, 1.5f, 2.5f, 3.5f, 4.5f, true, true}));
    // The expectation above compares values only. The JSON carries the field names as well, so a
    // field renamed in just one of the two structs fails here.
    EXPECT_EQ(eng::Codec<DataContainerCar>::write(car), eng::Codec<PlayerCar>::write(savedCar(car)))
        << "an authored vehicle and its saved record name their fields alike";
    const PlayerEnvironmentDefaultData env{2, 300, true};
    EXPECT_EQ(savedEnvironment(env), (PlayerEnvironment{2, 300, true}));
    EXPECT_EQ(eng::Codec<PlayerEnvironmentDefaultData>::write(env),
              eng::Codec<PlayerEnvironment>::write(savedEnvironment(env)));
}

}  // namespace
