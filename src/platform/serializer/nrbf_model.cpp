// The MS-NRBF value model: helpers, equality, declared types.
#include <bit>

#include "platform/serializer/nrbf.h"
#include "platform/serializer/nrbf_format.h"

namespace eng::nrbf {

// For element PlayerCar of library L this gives the list prefix, then "PlayerCar, L", then "]]".
// The reader splits the name again at its first ", ", so an element class name must not contain
// that pair of characters.
std::string listClassName(std::string_view elementClass, std::string_view library) {
    std::string name(detail::kListPrefix);
    name.append(elementClass).append(", ").append(library).append(detail::kListSuffix);
    return name;
}

// Keeps the exact bit pattern, zero-extended to 64 bits: 1.0f becomes 0x3F800000. Comparing two
// such primitives therefore tells 0.0f from -0.0f and finds a NaN equal to the same NaN.
Primitive Primitive::single(float v) { return {PrimitiveType::Single, std::bit_cast<std::uint32_t>(v), {}}; }

float Primitive::asSingle() const { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }

Object::Object() = default;
Object::Object(std::string className, std::string library)
    : className(std::move(className)), library(std::move(library)) {}
Object::Object(std::string className, std::string library, std::vector<Member> members)
    : className(std::move(className)), library(std::move(library)), members(std::move(members)) {}
Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

List::List() = default;
List::List(std::string elementClass, std::string elementLibrary)
    : elementClass(std::move(elementClass)), elementLibrary(std::move(elementLibrary)) {}
// The items are taken unchecked; that each is an Object or null is up to the caller.
List::List(std::string elementClass, std::string elementLibrary, std::vector<Value> items)
    : elementClass(std::move(elementClass)), elementLibrary(std::move(elementLibrary)), items(std::move(items)) {}
List::List(const List&) = default;
List::List(List&&) noexcept = default;
List& List::operator=(const List&) = default;
List& List::operator=(List&&) noexcept = default;
List::~List() = default;

Array::Array() = default;
Array::Array(TypeInfo elementType, std::vector<Value> items)
    : elementType(std::move(elementType)), items(std::move(items)) {}
Array::Array(const Array&) = default;
Array::Array(Array&&) noexcept = default;
Array& Array::operator=(const Array&) = default;
Array& Array::operator=(Array&&) noexcept = default;
Array::~Array() = default;

// Linear scan with exact name comparison; with duplicate names the first wins. The pointer goes
// into `members`, so adding a member may invalidate it.
const Member* Object::find(std::string_view name) const {
    for (const Member& m : members) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

Object& Object::add(std::string name, Value value) {
    // The type must be taken before `value` is moved from. For a null typeOf() throws here, before
    // `members` has changed.
    TypeInfo type = typeOf(value);
    members.push_back({std::move(name), std::move(type), std::move(value)});
    return *this;
}

// Stores type and value without checking that they fit each other; a mismatch surfaces as an Error
// from write().
Object& Object::add(std::string name, TypeInfo type, Value value) {
    members.push_back({std::move(name), std::move(type), std::move(value)});
    return *this;
}

// Member order counts: the same members in another order make the objects unequal.
bool Object::operator==(const Object& o) const {
    return className == o.className && library == o.library && members == o.members;
}

bool List::operator==(const List& o) const {
    return elementClass == o.elementClass && elementLibrary == o.elementLibrary && items == o.items;
}

bool Array::operator==(const Array& o) const { return elementType == o.elementType && items == o.items; }

// Compares the variants: different alternatives are unequal, equal ones compare their contents,
// which recurses through nested objects, lists and arrays.
bool Value::operator==(const Value& o) const { return data == o.data; }

bool Member::operator==(const Member& o) const { return name == o.name && type == o.type && value == o.value; }

TypeInfo typeOf(const Value& value) {
    if (const auto* p = value.get<Primitive>()) return TypeInfo::of(p->type);
    if (value.get<std::string>()) return TypeInfo::string();
    if (const auto* o = value.get<Object>()) {
        // An empty library marks a core library class, which is declared by name alone.
        return o->library.empty() ? TypeInfo::systemClass(o->className) : TypeInfo::inLibrary(o->className, o->library);
    }
    if (const auto* l = value.get<List>()) {
        // The list class itself belongs to the core library, so it is a SystemClass even though
        // its element class sits in a named library, which appears only inside the name.
        return TypeInfo::systemClass(listClassName(l->elementClass, l->elementLibrary));
    }
    if (const auto* a = value.get<Array>()) {
        const TypeInfo& e = a->elementType;
        // An array's declared type follows from its slots: Int32 slots give PrimitiveArray of
        // Int32, slots of class PlayerCar give class "PlayerCar[]" in the same library.
        switch (e.kind) {
            case BinaryType::Primitive:
                return {BinaryType::PrimitiveArray, e.primitive, {}, {}};
            case BinaryType::String:
                return {BinaryType::StringArray, PrimitiveType::Int32, {}, {}};
            case BinaryType::Object:
                return {BinaryType::ObjectArray, PrimitiveType::Int32, {}, {}};
            case BinaryType::SystemClass:
                return TypeInfo::systemClass(e.className + "[]");
            case BinaryType::Class:
                return TypeInfo::inLibrary(e.className + "[]", e.library);
            // Reached when the slots are themselves ObjectArray, StringArray or PrimitiveArray.
            default:
                throw Error("an array of arrays needs its member type given explicitly");
        }
    }
    throw Error("a null member needs its type given explicitly");
}

namespace detail {

// The counterpart for built values of the reader's fits(), which tests unbuilt records; a change
// to one rule usually needs the same change in the other.
bool accepts(const TypeInfo& type, const Value& value) {
    switch (type.kind) {
        case BinaryType::Primitive: {
            // A primitive slot cannot be null, and the type must match exactly: an Int16 does not
            // fit an Int32 slot.
            const auto* p = value.get<Primitive>();
            return p && p->type == type.primitive;
        }
        case BinaryType::String:
            return value.isNull() || value.get<std::string>();
        case BinaryType::Object:
            return true;
        case BinaryType::SystemClass:
        case BinaryType::Class:
            // Class names are not compared. Lists fit because they are declared as a SystemClass,
            // and arrays because an array of a class is declared under the name "X[]".
            return value.isNull() || value.get<Object>() || value.get<List>() || value.get<Array>();
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray: {
            if (value.isNull()) return true;
            const auto* a = value.get<Array>();
            if (!a) return false;
            // For an array, the declared kind must agree with the kind of its slots, and for
            // PrimitiveArray with their primitive type too.
            if (type.kind == BinaryType::ObjectArray) return a->elementType.kind == BinaryType::Object;
            if (type.kind == BinaryType::StringArray) return a->elementType.kind == BinaryType::String;
            return a->elementType.kind == BinaryType::Primitive && a->elementType.primitive == type.primitive;
        }
    }
    return false;
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // `n` is the number of continuation bytes after the lead byte, and `cp` starts with the
        // lead byte's payload bits.
        std::size_t n;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs n + 1 bytes from `i`. Checking this first keeps the loop below inside
        // `text`.
        if (text.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs n continuation bytes. C0 80 decodes to 0 with n = 1, and
        // 0 < 0x80, so it is rejected as overlong.
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// Accepts "-12.50", and also "5." and ".5"; rejects "", "-" and "." because at least one digit is
// needed. Length is not checked here: the reader caps it with kMaxDecimalBytes.
bool isDecimalText(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace detail
}  // namespace eng::nrbf
