// Round trips through our writer and reader, what the reader tolerates, the typed layer, and
// what the writer refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "serializer/records.h"
#include "serializer/sample_graph.h"
#include "serializer/stream.h"

namespace nrbf_test {
namespace {

namespace nrbf = eng::nrbf;
using nrbf::Array;
using nrbf::List;
using nrbf::Object;
using nrbf::Primitive;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

// Stores the bits as given and leaves the text empty. This lets the writer tests build values
// outside a type's range, such as a Boolean of 2.
Primitive prim(PrimitiveType type, std::uint64_t bits) { return {type, bits, {}}; }

TEST(Roundtrip, TypedRecordsSurviveWriteAndRead) {
    // The second argument is the car count modulo 4, so the environment counts are 0, 1, 1 and 1.
    // The first round covers a save in which both lists are empty.
    for (int cars : {0, 1, 5, 17}) {
        const PlayerDataSerializeable save = sampleSave(cars, cars % 4);
        const auto bytes = nrbf::encode(save);
        EXPECT_EQ(nrbf::decode<PlayerDataSerializeable>(bytes), save);
        // Equal records alone would not show a change in layout; encoding the decoded record again
        // has to give the very same bytes.
        EXPECT_EQ(nrbf::encode(nrbf::decode<PlayerDataSerializeable>(bytes)), bytes);
    }
    const PromoDataSrialized promo = samplePromo({"https://a.example/x", "", "https://a.example/x", "ü"});
    EXPECT_EQ(nrbf::decode<PromoDataSrialized>(nrbf::encode(promo)), promo);
}

// The same check below the typed layer: the graph survives, the reader has nothing to warn about,
// and a second write repeats the first byte for byte.
TEST(Roundtrip, GraphWithEveryKindOfValue) {
    const Object g = everyKindOfValue();
    const auto bytes = nrbf::write(g);
    const nrbf::ReadResult r = nrbf::read(bytes);
    EXPECT_EQ(r.root, g);
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(nrbf::write(r.root), bytes);
}

// The stream of a root "R" (library 2, "Lib") whose member "L" is a List<E> (id 3) with `_items`
// (id 4) of `capacity` slots, the first `size` of them elements "E" {x = index}.
struct ListStream {
    std::int32_t size = 2;
    std::int32_t capacity = 4;
    // Chooses where the element records go: in the array's slots, or after the array with
    // references in the slots.
    bool inlineElements = false;
    // The order of these names sets both the declared layout and the order of the values, so the
    // two cannot drift apart.
    std::vector<std::string> members = {"_items", "_size", "_version"};
    std::string itemsClass = "E[]";

    // Writes the root, the list, the array and the elements in that order. The ids are fixed: 1
    // root, 2 library, 3 list, 4 array, and 5 + i for element i.
    std::vector<std::uint8_t> bytes() const {
        Stream s;
        s.header().library(2).classRecord(1, "R", {{"L", WireType::system(kName)}}, 2).ref(3);
        std::vector<std::pair<std::string, WireType>> layout;
        for (const std::string& m : members) {
            layout.emplace_back(m, m == "_items" ? WireType::cls(itemsClass, 2) : WireType::prim(PrimitiveType::Int32));
        }
        s.classRecord(3, kName, layout, 0);
        // Values carry no names in the stream; the reader pairs them with members by position, so
        // this loop has to walk the same list as the layout.
        for (const std::string& m : members) {
            if (m == "_items") {
                s.ref(4);
            } else {
                // Every member other than the items and the size is written as 0.
                s.i32(m == "_size" ? size : 0);
            }
        }
        s.u8(7).i32(4).u8(0).i32(1).i32(capacity).u8(4).str("E").i32(2);
        // Keeps the number of written elements between 0 and the capacity, whatever size the list
        // claims: size 5 with capacity 4 gives 4 elements, size -1 gives none.
        const std::int32_t filled = std::max(0, std::min(size, capacity));
        for (std::int32_t i = 0; i < filled; ++i) {
            if (inlineElements) {
                element(s, i);
            } else {
                s.ref(5 + i);
            }
        }
        // One free slot is written as a plain null and two or more as a single run. The run's
        // count is one byte, so at most 255 slots may stay free; the largest case here, size 1 of
        // 200, leaves 199.
        if (capacity - filled == 1) s.null();
        if (capacity - filled > 1) s.u8(13).u8(capacity - filled);
        if (!inlineElements) {
            // The slots held only references, so the element records themselves follow the array.
            for (std::int32_t i = 0; i < filled; ++i) element(s, i);
        }
        return s.end().bytes;
    }

    // Element 0 carries the class description under id 5 and the later ones refer back to it, so
    // element 0 has to be written first. Its value of x is 0, equal to its index like the others.
    static void element(Stream& s, std::int32_t i) {
        if (i == 0) {
            s.classRecord(5, "E", {{"x", WireType::prim(PrimitiveType::Int32)}}, 2).i32(0);
        } else {
            s.classWithId(5 + i, 5).i32(i);
        }
    }

    // The graph each variant has to give. Spare capacity, the order of the list's members and the
    // place of the elements do not show in it, so one expectation serves all cases of the same
    // size.
    static Object expected(std::int32_t size) {
        List list{"E", "Lib"};
        for (std::int32_t i = 0; i < size; ++i) {
            Object e{"E", "Lib"};
            e.add("x", Primitive::int32(i));
            list.items.emplace_back(e);
        }
        Object root{"R", "Lib"};
        root.add("L", list);
        return root;
    }

    static inline const std::string kName = "System.Collections.Generic.List`1[[E, Lib]]";
};

TEST(Reader, AcceptsOtherWaysTheFormatterMayWrite) {
    struct Case {
        const char* name;
        ListStream stream;
    };
    // Fields left out keep the defaults of ListStream, so the first case is size 2, capacity 4,
    // elements by reference. The values are positional: {2, 4, true} sets size, capacity and
    // inlineElements.
    const Case cases[] = {
        {"elements by reference", {}},
        {"elements inline", {2, 4, true}},
        {"capacity equal to size", {3, 3}},
        {"capacity well above size", {1, 200}},
        {"members in another order", {2, 4, false, {"_version", "_size", "_items"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nrbf::read(c.stream.bytes()).root, ListStream::expected(c.stream.size));
    }

    // A library first needed in the middle of the stream is declared right before its use.
    Stream s;
    s.header().library(2).classRecord(1, "R", {{"v", WireType::object()}}, 2);
    // The library record stands between the root's layout and the object that fills "v". The
    // reader has to take it in and still treat the class record after it as the member's value.
    // The byte 1 is the object's own Boolean.
    s.library(3, "Other").classRecord(4, "O", {{"b", WireType::prim(PrimitiveType::Boolean)}}, 3).u8(1).end();
    Object o{"O", "Other"};
    o.add("b", Primitive::boolean(true));
    Object root{"R", "Lib"};
    // The stream declares "v" as a plain object, so the type is given explicitly and not derived
    // from the value.
    root.add("v", TypeInfo::object(), o);
    EXPECT_EQ(nrbf::read(s.bytes).root, root);
}

TEST(Reader, ReportsBytesAfterTheEnd) {
    auto bytes = nrbf::write(everyKindOfValue());
    // Trailing bytes give a warning and not an error, and the graph read before them is
    // unaffected.
    bytes.insert(bytes.end(), {1, 2, 3});
    const nrbf::ReadResult r = nrbf::read(bytes);
    EXPECT_EQ(r.root, everyKindOfValue());
    EXPECT_EQ(r.warnings, std::vector<std::string>{"3 bytes after the end record ignored"});
}

TEST(TypedLayer, TakesMembersByNameAndWarnsAboutTheRest) {
    // The library name is none the typed layer expects, the members are out of order, one is
    // unknown and UnlockPrice is absent. Decoding still works because members are matched by name.
    Object env{"PlayerEnvironment", "Elsewhere"};
    env.add("isLocked", Primitive::boolean(true)).add("Extra", "x").add("ID", Primitive::int32(3));
    std::vector<std::string> warnings;
    const auto read = nrbf::decode<PlayerEnvironment>(nrbf::write(env), &warnings);
    EXPECT_EQ(read, (PlayerEnvironment{3, 0, true}));
    // The vectors are compared in order, so a missing member has to be reported before an unknown
    // one.
    EXPECT_EQ(warnings, (std::vector<std::string>{"PlayerEnvironment.UnlockPrice is missing; the default is kept",
                                                  "PlayerEnvironment.Extra is not known; it is skipped"}));
}

TEST(TypedLayer, MismatchesAreErrors) {
    // Builds a PlayerEnvironment that is correct except for what the caller changes, the class
    // name or the ID, so each case has a single fault.
    const auto env = [](std::string className, Value id) {
        Object o{std::move(className), "L"};
        o.add("ID", std::move(id)).add("UnlockPrice", Primitive::int32(1)).add("isLocked", Primitive::boolean(false));
        return nrbf::write(o);
    };
    // The list is empty, so the error has to come from the list's declared element class and not
    // from an element.
    Object wrongList{"PromoDataSrialized", "L"};
    wrongList.add("PromoListList", List{"PlayerCar", "L"});
    // `record` serves only to name the type to decode. The returned closure owns its bytes and
    // decodes when the loop below calls it, so the exception arises inside the try block and not
    // while the table is built.
    const auto decodeAs = [](auto record, std::vector<std::uint8_t> bytes) {
        return [bytes = std::move(bytes)] { nrbf::decode<decltype(record)>(bytes); };
    };
    struct Case {
        const char* name;
        std::function<void()> decode;
        const char* error;
    };
    const Case cases[] = {
        {"another class", decodeAs(PlayerEnvironment{}, env("PlayerCar", Primitive::int32(1))),
         "expected a PlayerEnvironment record, found PlayerCar"},
        {"member of another type", decodeAs(PlayerEnvironment{}, env("PlayerEnvironment", Primitive::single(1))),
         "PlayerEnvironment.ID is not an Int32"},
        {"string for an integer", decodeAs(PlayerEnvironment{}, env("PlayerEnvironment", "1")),
         "PlayerEnvironment.ID is not an Int32"},
        {"a promo file as a save", decodeAs(PlayerDataSerializeable{}, nrbf::encode(samplePromo({"a"}))),
         "expected a PlayerDataSerializeable record, found PromoDataSrialized"},
        {"list of another class", decodeAs(PromoDataSrialized{}, nrbf::write(wrongList)),
         "PromoDataSrialized.PromoListList is a list of PlayerCar, not PromoDataSerializeableScript"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.decode();
            ADD_FAILURE() << "no error";
        } catch (const nrbf::Error& e) {
            EXPECT_NE(std::strstr(e.what(), c.error), nullptr) << e.what();
        }
    }
}

TEST(Writer, RefusesGraphsItCouldNotReadBack) {
    // Gives an object with one member whose declared type and value are set separately, so that
    // they can disagree.
    const auto with = [](const std::string& name, TypeInfo type, Value v) {
        Object o{"R", "L"};
        o.add(name, std::move(type), std::move(v));
        return o;
    };
    Object deep{"R", "L"};
    // Each pass moves the graph so far into a new outer object. After 40 passes there are 41
    // objects inside one another, above the limit of 32.
    for (int i = 0; i < 40; ++i) {
        Object outer{"R", "L"};
        outer.add("next", std::move(deep));
        deep = std::move(outer);
    }
    Object wide{"R", "L"};
    // One member over the limit of 64. The names all differ, so the check for repeated members
    // cannot be what stops it.
    for (int i = 0; i < 65; ++i) wide.add(std::to_string(i) + "m", Primitive::int32(i));
    Object twice{"R", "L"};
    // add() accepts the second "a"; the repetition is refused only when the graph is written.
    twice.add("a", Primitive::int32(1)).add("a", Primitive::int32(2));

    struct Case {
        const char* name;
        Object graph;
        const char* error;
    };
    // The text values are refused for the same reasons as in the reader, so the writer cannot
    // produce a stream its own reader would turn down. A Char of 0xD800 is half of a surrogate
    // pair and has no UTF-8 form by itself.
    const Case cases[] = {
        {"bad UTF-8", with("s", TypeInfo::string(), "\xC0\x80"), "string is not valid UTF-8"},
        {"string too long", with("s", TypeInfo::string(), std::string(4097, 'a')), "string longer than 4096 bytes"},
        {"value of another type", with("i", TypeInfo::of(PrimitiveType::Int32), "1"), "R.i: value does not fit"},
        {"null primitive", with("i", TypeInfo::of(PrimitiveType::Int32), Value()), "R.i: value does not fit"},
        {"out of range", with("i", TypeInfo::of(PrimitiveType::Int32), prim(PrimitiveType::Int32, 1ull << 40)),
         "out of range"},
        {"bad Boolean", with("b", TypeInfo::of(PrimitiveType::Boolean), prim(PrimitiveType::Boolean, 2)),
         "out of range"},
        {"bad Decimal", with("d", TypeInfo::object(), Primitive{PrimitiveType::Decimal, 0, "1e5"}), "bad Decimal"},
        {"surrogate Char", with("c", TypeInfo::object(), prim(PrimitiveType::Char, 0xD800)), "bad Char"},
        {"list of strings", with("l", TypeInfo::object(), List{"E", "L", {"x"}}), "not a class record"},
        {"array element of another type",
         with("a", TypeInfo::object(), Array{TypeInfo::of(PrimitiveType::Int32), {Primitive::single(1)}}),
         "array element does not fit"},
        {"empty class name", with("o", TypeInfo::object(), Object{"", "L"}), "empty class name"},
        {"too deep", deep, "nested deeper than 32"},
        {"too many members", wide, "more than 64 members"},
        {"same member twice", twice, "two members \"a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            nrbf::write(c.graph);
            ADD_FAILURE() << "no error";
        } catch (const nrbf::Error& e) {
            EXPECT_NE(std::strstr(e.what(), c.error), nullptr) << e.what();
        }
    }
    EXPECT_THROW(Object().add("n", Value()), nrbf::Error);  // a null carries no type
}

}  // namespace
}  // namespace nrbf_test
