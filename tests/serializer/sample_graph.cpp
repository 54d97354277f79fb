/*
 * Builds one record by hand in the untyped object model, as broad test data. Small records are
 * made first and then reused as members, list items and array elements, so the same content turns
 * up in several places. The arrays are prepared separately and added to the same record last.
 */
#include "serializer/sample_graph.h"

namespace nrbf_test {
namespace {

using eng::nrbf::Array;
using eng::nrbf::List;
using eng::nrbf::Object;
using eng::nrbf::Primitive;
using eng::nrbf::PrimitiveType;
using eng::nrbf::TypeInfo;
using eng::nrbf::Value;
namespace nrbf = eng::nrbf;

// Takes the value as raw bits, which allows patterns the typed factories would not spell out. The
// text part stays empty; decimals use it instead and are built directly.
Primitive prim(PrimitiveType type, std::uint64_t bits) { return {type, bits, {}}; }

}  // namespace

Object everyKindOfValue() {
    const std::string lib = "Tests, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
    Object item{"Item", lib};
    item.add("n", Primitive::int32(5));

    Object foreign{"Foreign", "Other, Version=9.0.0.0, Culture=neutral, PublicKeyToken=null"};
    // Despite its name, "self" holds a null declared as object, not a reference back to the
    // record.
    foreign.add("f", Primitive::single(2.5f)).add("self", TypeInfo::object(), Value());

    Object version{"System.Version", ""};
    version.add("_Major", Primitive::int32(1)).add("_Minor", Primitive::int32(2));

    Object o{"Everything", lib};
    // Signed values are given as their two's complement bits: 0xFFFE is -2 as Int16 and 0xFB is -5
    // as SByte. The two chars take two and three bytes in UTF-8. Negative zero compares equal to
    // zero, so just its sign bit shows whether it survived. A null carries no type of its own, so
    // members set to Value() name their type explicitly; "boxed" and "anyText" do so to be
    // declared as object rather than as what they hold.
    o.add("bool", Primitive::boolean(true))
        .add("byte", prim(PrimitiveType::Byte, 0xFE))
        .add("char", prim(PrimitiveType::Char, 0xE9))
        .add("char3", prim(PrimitiveType::Char, 0x20AC))
        .add("decimal", Primitive{PrimitiveType::Decimal, 0, "-123.456"})
        .add("double", prim(PrimitiveType::Double, 0x400921FB54442D18))
        .add("int16", prim(PrimitiveType::Int16, 0xFFFE))
        .add("int32", Primitive::int32(-7))
        .add("int64", prim(PrimitiveType::Int64, ~0ull))
        .add("sbyte", prim(PrimitiveType::SByte, 0xFB))
        .add("single", Primitive::single(-0.0f))
        .add("timespan", prim(PrimitiveType::TimeSpan, 36000000000))
        .add("datetime", prim(PrimitiveType::DateTime, 0x48D8A1B2C3D4E5F6))
        .add("uint16", prim(PrimitiveType::UInt16, 65535))
        .add("uint32", prim(PrimitiveType::UInt32, 0xFFFFFFFF))
        .add("uint64", prim(PrimitiveType::UInt64, 0x8000000000000000))
        .add("text", "héllo")
        .add("again", "héllo")
        .add("empty", "")
        .add("noText", TypeInfo::string(), Value())
        .add("boxed", TypeInfo::object(), prim(PrimitiveType::Int64, 42))
        .add("anyText", TypeInfo::object(), "héllo")
        .add("foreign", foreign)
        .add("version", version)
        .add("items", List{"Item", lib, {item, Value(), item, Value(), Value()}})
        .add("noItems", TypeInfo::systemClass(nrbf::listClassName("Item", lib)), Value())
        .add("emptyItems", List{"Item", lib})
        .add("moreEmptyItems", List{"Item", lib});

    Array ints{TypeInfo::of(PrimitiveType::Int32), {Primitive::int32(1), Primitive::int32(-1)}};
    // One element takes one byte in UTF-8 and the other three, so a reader cannot step through the
    // array by a fixed size.
    Array chars{TypeInfo::of(PrimitiveType::Char), {prim(PrimitiveType::Char, 'a'), prim(PrimitiveType::Char, 0x263A)}};
    Array decimals{TypeInfo::of(PrimitiveType::Decimal), {Primitive{PrimitiveType::Decimal, 0, "0.5"}}};
    // The nulls come in runs of one, three and, after the loop, 300. The format has separate
    // records for a single null, a run whose length fits in a byte and a longer run. The closing
    // "z" makes a miscounted run visible, and "a" occurs twice to test a repeated string.
    Array strings{TypeInfo::string(), {"a", Value(), "b", Value(), Value(), Value(), "a"}};
    for (int i = 0; i < 300; ++i) strings.items.emplace_back();
    strings.items.emplace_back("z");
    // Mixes boxed primitive, string, record, nulls and list, so the type has to travel with each
    // element.
    Array objects{TypeInfo::object(),
                  {prim(PrimitiveType::Double, 1), "s", item, Value(), Value(), List{"Item", lib, {item}}}};
    // Nulls stand at both ends, where a reader that looks for the element class in the first item
    // would find none.
    Array records{TypeInfo::inLibrary("Item", lib), {Value(), item, Value()}};
    Array nested{TypeInfo::object(), {ints, Array{TypeInfo::string(), {}}}};
    o.add("ints", ints)
        .add("chars", chars)
        .add("decimals", decimals)
        .add("strings", strings)
        .add("objects", objects)
        .add("records", records)
        .add("nested", TypeInfo::object(), nested)
        .add("noInts", TypeInfo{nrbf::BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, {}}, Value())
        .add("emptyStrings", Array{TypeInfo::string(), {}});
    return o;
}

}  // namespace nrbf_test
