// MS-NRBF writer, matching the reference formatter byte for byte.
//
// Index
//   [SECTION] Output: bytes, checked names and strings, primitives
//   [SECTION] Ids: the formatter's id counter
//   [SECTION] Records: class records, lists, arrays, values
//   [SECTION] write()
//
// The formatter writes the root, then the objects it met on the way, breadth first, each
// object getting its id when first met; strings are written where met. Its id counter has two
// quirks that show in the bytes and are copied here: every lookup of an object takes a number
// from the counter, even when the object already has an id (so a repeated string or a shared
// empty array skips one), unless it is the very object looked up just before.
#include <deque>
#include <unordered_map>

#include "platform/serializer/nrbf.h"
#include "platform/serializer/nrbf_format.h"

namespace eng::nrbf {
namespace {

using detail::RecordType;

// [SECTION] Output

class Output {
public:
    std::vector<std::uint8_t> bytes;

    void u8(std::uint8_t v) { bytes.push_back(v); }
    void record(RecordType t) { u8(static_cast<std::uint8_t>(t)); }
    void i32(std::int32_t v) { le(static_cast<std::uint32_t>(v), 4); }
    // Least significant byte first on any host: le(0x0102, 4) appends 02 01 00 00. n must not
    // exceed 8, as a 64-bit value can't be shifted by 64 or more.
    void le(std::uint64_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    void text(std::string_view s, std::size_t maxBytes, const char* what) {
        if (s.size() > maxBytes) throw Error(std::string(what) + " longer than " + std::to_string(maxBytes) + " bytes");
        if (!detail::isValidUtf8(s)) throw Error(std::string(what) + " is not valid UTF-8");
        detail::writeLengthPrefix(bytes, static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }

    void name(std::string_view s, const char* what) {
        if (s.empty()) throw Error(std::string("empty ") + what);
        text(s, Limits::maxNameBytes, what);
    }

    // Writes the bare value without a type code. The type has to be in the output already: in the
    // class metadata, the array header or the code value() writes just before.
    void primitive(const Primitive& p) {
        if (!detail::isPrimitiveCode(static_cast<std::uint8_t>(p.type))) throw Error("bad primitive type");
        if (p.type != PrimitiveType::Decimal && !p.decimal.empty())
            throw Error("decimal text on a non-Decimal primitive");
        switch (p.type) {
            case PrimitiveType::Char: {
                // A Char goes out as UTF-8: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC. Half
                // of a surrogate pair has no UTF-8 form, so it is rejected.
                const std::uint64_t c = p.bits;
                if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) throw Error("bad Char value");
                if (c < 0x80) {
                    u8(static_cast<std::uint8_t>(c));
                } else if (c < 0x800) {
                    u8(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
                    u8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                } else {
                    u8(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
                    u8(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                    u8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                }
                return;
            }
            case PrimitiveType::Decimal:
                if (p.bits != 0 || !detail::isDecimalText(p.decimal)) throw Error("bad Decimal \"" + p.decimal + "\"");
                text(p.decimal, detail::kMaxDecimalBytes, "Decimal");
                return;
            default: {
                const std::size_t n = detail::primitiveSize(p.type);
                // A two-byte type takes 0xFFFF but not a sign-extended 64-bit -1, whose upper
                // bytes le() would drop silently. The n < 8 test guards the shift, since shifting
                // a 64-bit value by 64 is undefined.
                if (p.type == PrimitiveType::Boolean ? p.bits > 1 : n < 8 && (p.bits >> (8 * n)) != 0) {
                    throw Error("primitive value out of range for its type");
                }
                le(p.bits, n);
                return;
            }
        }
    }
};

// [SECTION] Ids

/// The id an object got, 0 while it has none. Its address is the object's identity.
struct Ident {
    std::int32_t id = 0;
};

// [SECTION] Records

class Writer {
public:
    // Writes records until the queue is empty, starting with root. This uses the writer up: ids
    // and layouts stay behind and the bytes are moved out, so a second graph needs a new Writer.
    std::vector<std::uint8_t> run(const Object& root) {
        out_.bytes.reserve(4096);  // a save file is about 2 KiB
        out_.record(RecordType::Header);
        // The first lookup of all, so root gets id 1, the id its queue entry below carries. Being
        // in nodes_, root can also be referred to from further down.
        out_.i32(idOf(nodes_[&root]).first);
        out_.i32(-1);
        out_.i32(1);
        out_.i32(0);
        queue_.push_back({Pending::Kind::Object, &root, 1, 1});
        while (!queue_.empty()) {
            // Copied before the pop, because pop_front() destroys the entry and the calls below
            // push new ones.
            const Pending p = queue_.front();
            queue_.pop_front();
            switch (p.kind) {
                case Pending::Kind::Object:
                    object(*static_cast<const Object*>(p.node), p.id, p.depth);
                    break;
                case Pending::Kind::List:
                    list(*static_cast<const List*>(p.node), p.id, p.depth);
                    break;
                case Pending::Kind::Items:
                    items(*static_cast<const List*>(p.node), p.id, p.depth);
                    break;
                case Pending::Kind::Array:
                    array(*static_cast<const Array*>(p.node), p.id, p.depth);
                    break;
            }
        }
        out_.record(RecordType::MessageEnd);
        if (out_.bytes.size() > Limits::maxInputBytes) {
            throw Error("graph needs " + std::to_string(out_.bytes.size()) + " bytes, more than " +
                        std::to_string(Limits::maxInputBytes));
        }
        return std::move(out_.bytes);
    }

private:
    // An object whose id is given out but whose record is still to be written. Items carries the
    // list's address but the id of the list's array.
    struct Pending {
        enum class Kind : std::uint8_t { Object, List, Items, Array };
        Kind kind;
        const void* node;  ///< the Object, List or Array (Items: the List)
        std::int32_t id;
        std::size_t depth;
    };

    /// The formatter's lookup: (id, met for the first time).
    std::pair<std::int32_t, bool> idOf(Ident& ident) {
        if (&ident == previous_) return {ident.id, false};
        // With next_ at 2, new strings a and b get 2 and 3. Looking up a again returns 2 but uses
        // up 4; a once more is the previous lookup and takes nothing; a new c then gets 5.
        const std::int32_t next = next_++;
        previous_ = &ident;
        if (ident.id != 0) return {ident.id, false};
        ident.id = next;
        return {next, true};
    }

    // Counts class, array and string records; references, nulls and library records are left out.
    void countRecord() {
        if (++records_ > Limits::maxRecords)
            throw Error("graph has more than " + std::to_string(Limits::maxRecords) + " records");
    }

    // Returns the library's id, writing its record on first use. That record goes out at once, so
    // callers must ask before opening a record of their own. A known library returns before
    // idOf(), so it takes no number and leaves previous_ alone.
    std::int32_t libraryId(const std::string& name) {
        if (name.empty()) throw Error("empty library name");
        const auto [it, added] = libraries_.try_emplace(name);
        if (!added) return it->second.id;
        if (libraries_.size() > Limits::maxLibraries)
            throw Error("graph uses more than " + std::to_string(Limits::maxLibraries) + " libraries");
        const std::int32_t id = idOf(it->second).first;
        out_.record(RecordType::BinaryLibrary);
        out_.i32(id);
        out_.name(name, "library name");
        return id;
    }

    // Writes the libraries of the member types ahead of the class record. typeInfo() later finds
    // them with at(), which throws for a name not registered here.
    void typeLibraries(const std::vector<const TypeInfo*>& types) {
        for (const TypeInfo* t : types) {
            if (t->kind == BinaryType::Class) libraryId(t->library);
        }
    }

    void typeInfo(const TypeInfo& t) {
        switch (t.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                out_.u8(static_cast<std::uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                out_.name(t.className, "class name");
                break;
            case BinaryType::Class:
                out_.name(t.className, "class name");
                out_.i32(libraries_.at(t.library).id);
                break;
            default:
                break;
        }
    }

    /// Opens a class record: full metadata the first time a layout is met, else by metadata id.
    void classRecord(std::int32_t id, const std::string& className, const std::string& library,
                     const std::vector<std::string_view>& names, const std::vector<const TypeInfo*>& types) {
        if (names.size() > Limits::maxMembers)
            throw Error(className + " has more than " + std::to_string(Limits::maxMembers) + " members");
        // The class's own library comes first, then those of its members. Each new one takes an id
        // and writes a record, so this order shows in the bytes and must be finished before the
        // class record starts.
        if (!library.empty()) libraryId(library);
        typeLibraries(types);
        countRecord();

        // The layout as a key; each part length-prefixed, as names may hold any character.
        std::string key;
        // Without the lengths, the parts "ab", "c" and "a", "bc" would give the same key. Host
        // byte order is enough, as the key stays in memory.
        const auto part = [&key](std::string_view s) {
            const auto n = static_cast<std::uint32_t>(s.size());
            key.append(reinterpret_cast<const char*>(&n), sizeof n).append(s);
        };
        part(className);
        part(library);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const TypeInfo& t = *types[i];
            part(names[i]);
            key.append(1, char(t.kind)).append(1, char(t.primitive));
            part(t.className);
            part(t.library);
        }
        // Remembers the id of the first object with this layout. Later ones write just their own
        // id and that one, then their values. A different member name, type or order gives a
        // different key and so full metadata again.
        const auto [it, added] = metadata_.try_emplace(std::move(key), id);
        if (!added) {
            out_.record(RecordType::ClassWithId);
            out_.i32(id);
            out_.i32(it->second);
            return;
        }
        out_.record(library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                    : RecordType::ClassWithMembersAndTypes);
        out_.i32(id);
        out_.name(className, "class name");
        out_.i32(static_cast<std::int32_t>(names.size()));
        // Duplicate names are looked for only here, since a layout met before has already passed.
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (std::size_t k = 0; k < i; ++k) {
                if (names[k] == names[i]) throw Error(className + " has two members \"" + std::string(names[i]) + "\"");
            }
            out_.name(names[i], "member name");
        }
        // Two passes, because all the kind bytes come before the first type detail.
        for (const TypeInfo* t : types) out_.u8(static_cast<std::uint8_t>(t->kind));
        for (const TypeInfo* t : types) typeInfo(*t);
        if (!library.empty()) out_.i32(libraries_.at(library).id);
    }

    // Checks each member before writing anything, then opens the record and appends the values in
    // member order, which is what pairs them with the names in the metadata.
    void object(const Object& o, std::int32_t id, std::size_t depth) {
        std::vector<std::string_view> names;
        std::vector<const TypeInfo*> types;
        for (const Member& m : o.members) {
            if (!detail::accepts(m.type, m.value))
                throw Error(o.className + "." + m.name + ": value does not fit its declared type");
            names.push_back(m.name);
            types.push_back(&m.type);
        }
        classRecord(id, o.className, o.library, names, types);
        for (const Member& m : o.members) {
            // A primitive member goes out raw, as the metadata gives its type. Anything else
            // becomes a record of its own.
            if (m.type.kind == BinaryType::Primitive) {
                out_.primitive(*m.value.get<Primitive>());
            } else {
                value(m.value, depth + 1);
            }
        }
    }

    // Writes the list as a class record with three members. The elements come later, in an array
    // that items() writes when its queue entry is reached.
    void list(const List& l, std::int32_t id, std::size_t depth) {
        if (l.elementClass.empty()) throw Error("list without an element class");
        if (l.items.size() > Limits::maxArrayLength)
            throw Error("list longer than " + std::to_string(Limits::maxArrayLength));
        for (const Value& v : l.items) {
            if (!v.isNull() && !v.get<Object>())
                throw Error("list of " + l.elementClass + " holds a value that is not a class record");
        }
        const TypeInfo itemsType = TypeInfo::inLibrary(l.elementClass + "[]", l.elementLibrary);
        const TypeInfo int32 = TypeInfo::of(PrimitiveType::Int32);
        classRecord(id, listClassName(l.elementClass, l.elementLibrary), {}, {"_items", "_size", "_version"},
                    {&itemsType, &int32, &int32});

        // An empty list holds the one shared empty array of its element type.
        Ident& ident = l.items.empty() ? emptyArrays_[l.elementClass + '\0' + l.elementLibrary] : itemsArrays_[&l];
        // Two empty lists of one element type look up the same Ident: the first queues the array,
        // the second only refers to it. A filled list has an Ident of its own, keyed by its
        // address.
        const auto [itemsId, isNew] = idOf(ident);
        // Queued at the list's own depth, so the array adds no level and the elements sit one
        // below the list.
        if (isNew) queue_.push_back({Pending::Kind::Items, &l, itemsId, depth});
        out_.record(RecordType::MemberReference);
        out_.i32(itemsId);
        // Filled by Add() one at a time: each Add bumped the version.
        out_.i32(static_cast<std::int32_t>(l.items.size()));
        out_.i32(static_cast<std::int32_t>(l.items.size()));
    }

    /// A list's `_items`: its capacity is what Add() grew it to (0, 4, 8, 16 ...).
    void items(const List& l, std::int32_t id, std::size_t depth) {
        // Five items give 4, then 8, leaving three slots to fill with nulls. An empty list stays
        // at 0 and gets a header with no slots.
        std::size_t capacity = 0;
        while (capacity < l.items.size()) capacity = capacity == 0 ? 4 : capacity * 2;
        // Asked for before the record opens, since a new library would write its own record at
        // this point.
        const std::int32_t library = libraryId(l.elementLibrary);
        countRecord();
        out_.record(RecordType::BinaryArray);
        out_.i32(id);
        out_.u8(static_cast<std::uint8_t>(detail::ArrayShape::Single));
        out_.i32(1);
        out_.i32(static_cast<std::int32_t>(capacity));
        out_.u8(static_cast<std::uint8_t>(BinaryType::Class));
        out_.name(l.elementClass, "class name");
        out_.i32(library);
        slots(l.items, capacity - l.items.size(), depth + 1);
    }

    void array(const Array& a, std::int32_t id, std::size_t depth) {
        const TypeInfo& e = a.elementType;
        if (a.items.size() > Limits::maxArrayLength)
            throw Error("array longer than " + std::to_string(Limits::maxArrayLength));
        // The primitive branch below relies on this check: it dereferences get<Primitive>()
        // without testing it.
        for (const Value& v : a.items) {
            if (!detail::accepts(e, v)) {
                throw Error("array element does not fit the array's element type");
            }
        }
        if (e.kind == BinaryType::Class) libraryId(e.library);
        countRecord();
        const auto length = static_cast<std::int32_t>(a.items.size());
        switch (e.kind) {
            case BinaryType::Primitive:
                out_.record(RecordType::ArraySinglePrimitive);
                out_.i32(id);
                out_.i32(length);
                out_.u8(static_cast<std::uint8_t>(e.primitive));
                for (const Value& v : a.items) out_.primitive(*v.get<Primitive>());
                return;
            case BinaryType::Object:
            case BinaryType::String:
                out_.record(e.kind == BinaryType::Object ? RecordType::ArraySingleObject
                                                         : RecordType::ArraySingleString);
                out_.i32(id);
                out_.i32(length);
                break;
            default: {
                const bool jagged = e.kind == BinaryType::ObjectArray || e.kind == BinaryType::StringArray ||
                                    e.kind == BinaryType::PrimitiveArray;
                out_.record(RecordType::BinaryArray);
                out_.i32(id);
                out_.u8(static_cast<std::uint8_t>(jagged ? detail::ArrayShape::Jagged : detail::ArrayShape::Single));
                out_.i32(1);
                out_.i32(length);
                out_.u8(static_cast<std::uint8_t>(e.kind));
                typeInfo(e);
                break;
            }
        }
        slots(a.items, 0, depth + 1);
    }

    /// Array slots, with runs of nulls folded the way the formatter folds them.
    void slots(const std::vector<Value>& items, std::size_t trailingNulls, std::size_t depth) {
        // Nulls are only counted until a value or the end closes the run. Those at the end of
        // items join trailingNulls: a list of five whose last item is null has capacity 8 and ends
        // in one run of 4.
        std::size_t nulls = 0;
        for (const Value& v : items) {
            if (v.isNull()) {
                ++nulls;
                continue;
            }
            nullRun(nulls);
            nulls = 0;
            value(v, depth);
        }
        nullRun(nulls + trailingNulls);
    }

    // Picks the shortest form: one null takes 1 byte, 2 to 255 take 2 bytes, and longer runs take
    // 5.
    void nullRun(std::size_t n) {
        if (n == 0) return;
        if (n == 1) {
            out_.record(RecordType::ObjectNull);
        } else if (n < 256) {
            out_.record(RecordType::ObjectNullMultiple256);
            out_.u8(static_cast<std::uint8_t>(n));
        } else {
            out_.record(RecordType::ObjectNullMultiple);
            out_.i32(static_cast<std::int32_t>(n));
        }
    }

    /// A value in a non-primitive slot, at `depth` below the root.
    void value(const Value& v, std::size_t depth) {
        if (v.isNull()) {
            out_.record(RecordType::ObjectNull);
            return;
        }
        if (const auto* p = v.get<Primitive>()) {
            out_.record(RecordType::MemberPrimitiveTyped);
            out_.u8(static_cast<std::uint8_t>(p->type));
            out_.primitive(*p);
            return;
        }
        if (const auto* s = v.get<std::string>()) {
            // Strings are matched by text, not address, so equal strings anywhere in the graph
            // share an id. A new one is written in place and never queued.
            const auto [id, isNew] = idOf(strings_[*s]);
            if (isNew) {
                countRecord();
                out_.record(RecordType::BinaryObjectString);
                out_.i32(id);
                out_.text(*s, Limits::maxStringBytes, "string");
            } else {
                out_.record(RecordType::MemberReference);
                out_.i32(id);
            }
            return;
        }
        // Tested before the lookup, so it also applies to a reference to an object already met.
        // Strings and primitives have returned by now and are not limited.
        if (depth > Limits::maxDepth) throw Error("values nested deeper than " + std::to_string(Limits::maxDepth));
        const void* node = nullptr;
        Pending::Kind kind = Pending::Kind::Object;
        if (const auto* o = v.get<Object>()) {
            node = o;
        } else if (const auto* l = v.get<List>()) {
            node = l;
            kind = Pending::Kind::List;
        } else {
            const auto* a = v.get<Array>();
            // The formatter has one empty array per element type only for lists; other empty
            // arrays are distinct objects, and so are they here.
            node = a;
            kind = Pending::Kind::Array;
        }
        const auto [id, isNew] = idOf(nodes_[node]);
        // Only the first meeting queues a node, so a shared object is written once and a cycle
        // comes to an end.
        if (isNew) queue_.push_back({kind, node, id, depth});
        out_.record(RecordType::MemberReference);
        out_.i32(id);
    }

    Output out_;
    std::deque<Pending> queue_;
    std::int32_t next_ = 1;
    // Points into the maps below. unordered_map keeps its elements in place when it rehashes; a
    // container that moves them would break the comparison in idOf().
    const Ident* previous_ = nullptr;
    std::size_t records_ = 0;
    std::unordered_map<const void*, Ident> nodes_;
    std::unordered_map<const List*, Ident> itemsArrays_;
    // The keys are views of the graph's own strings, so the graph must stay unchanged during
    // run().
    std::unordered_map<std::string_view, Ident> strings_;
    std::unordered_map<std::string, Ident> emptyArrays_;
    std::unordered_map<std::string, Ident> libraries_;
    std::unordered_map<std::string, std::int32_t> metadata_;
};

}  // namespace

// [SECTION] write()

std::vector<std::uint8_t> write(const Object& root) { return Writer().run(root); }

}  // namespace eng::nrbf
