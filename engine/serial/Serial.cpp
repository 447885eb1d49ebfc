#include "engine/serial/Serial.h"

#include <simdjson.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <typeindex>

namespace rig::serial {

// ---------------------------------------------------------------- registry

namespace {

struct TypeEntry {
    std::type_index type;
    std::shared_ptr<Polymorphic> (*create)();
    void (*thrower)();
};

struct Registry {
    std::shared_mutex mutex;
    std::map<std::string, TypeEntry, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> byType;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void TypeRegistry::Add(std::string_view name, const std::type_info& type,
                       std::shared_ptr<Polymorphic> (*create)(), void (*thrower)()) {
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    auto it = r.byName.find(name);
    if (it != r.byName.end()) {
        r.byType.erase(it->second.type);
        r.byName.erase(it);
    }
    r.byName.emplace(std::string(name), TypeEntry{std::type_index(type), create, thrower});
    r.byType[std::type_index(type)] = std::string(name);
}

std::shared_ptr<Polymorphic> TypeRegistry::Create(std::string_view name) {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    auto it = r.byName.find(name);
    if (it == r.byName.end()) return nullptr;
    return it->second.create();
}

bool TypeRegistry::Known(std::string_view name) {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    return r.byName.find(name) != r.byName.end();
}

std::optional<std::string> TypeRegistry::NameOf(const std::type_info& type) {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    auto it = r.byType.find(std::type_index(type));
    if (it == r.byType.end()) return std::nullopt;
    return it->second;
}

void (*TypeRegistry::Thrower(std::string_view name))() {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    auto it = r.byName.find(name);
    if (it == r.byName.end()) return nullptr;
    return it->second.thrower;
}

namespace detail {

// ---------------------------------------------------------------- text helpers

std::string Demangle(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string result = (status == 0 && text) ? text : mangled;
    std::free(text);
    return result;
}

std::string IntegerLabel(std::size_t size, bool isSigned) {
    return std::string(isSigned ? "int" : "uint") + std::to_string(size * 8);
}

double FloatToDouble(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

void AppendDouble(std::string& out, double value) {
    char buf[64];
    char* end = ::nlohmann::detail::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}

const char* NonFiniteName(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

std::optional<double> NonFiniteFromName(std::string_view text) {
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not valid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    const std::size_t left = text.size() - i;
    const auto cont = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return (left >= 2 && cont(i + 1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
        const unsigned char c1 = byte(i + 1);
        if (c == 0xE0 && c1 < 0xA0) return 0;   // overlong
        if (c == 0xED && c1 >= 0xA0) return 0;  // surrogates
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        const unsigned char c1 = byte(i + 1);
        if (c == 0xF0 && c1 < 0x90) return 0;   // overlong
        if (c == 0xF4 && c1 >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = Utf8SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Utf8Repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = Utf8SequenceLength(text, i);
        if (n == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(text.data() + i, n);
            i += n;
        }
    }
    return out;
}

void AppendQuoted(std::string& out, std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Copy the run that needs no escaping in one go.
        std::size_t run = i;
        while (run < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[run]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++run;
        }
        out.append(text.data() + i, run - i);
        i = run;
        if (i >= text.size()) break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t n = Utf8SequenceLength(text, i);
            if (n == 0) {
                out += kReplacement;
                ++i;
            } else {
                out.append(text.data() + i, n);
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
        ++i;
    }
    out += '"';
}

namespace {

// Appends the compact text of `value`, giving up once `out` is longer than `limit`. Every
// level of nesting adds a character before it descends, so the walk is as shallow as the
// excerpt is short, however deep the value.
void AppendExcerpt(std::string& out, const Json& value, std::size_t limit) {
    if (out.size() > limit) return;
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                AppendQuoted(out, key);
                out += ':';
                AppendExcerpt(out, member, limit);
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& element : value) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                AppendExcerpt(out, element, limit);
            }
            out += ']';
            break;
        }
        case Json::value_t::string: {
            std::string_view text = value.get_ref<const std::string&>();
            if (text.size() > limit) {
                std::size_t cut = limit;
                while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
                text = text.substr(0, cut);
            }
            AppendQuoted(out, text);
            break;
        }
        default:
            out += value.dump();
    }
}

}  // namespace

std::string Excerpt(const Json& value) {
    constexpr std::size_t kMax = 60;
    std::string text;
    AppendExcerpt(text, value, kMax);
    if (text.size() > kMax) {
        std::size_t cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
        text += "...";
    }
    return text;
}

void TextSink::Raw(const Json& value) {
    BeforeValue();
    std::string text = value.dump(indent_, ' ', false, Json::error_handler_t::replace);
    if (indent_ > 0 && !levels_.empty()) {
        // Nested inside this document: indent its lines by the current depth. JSON strings
        // hold no raw line breaks, so every break is one of the layout's.
        std::string pad(static_cast<std::size_t>(indent_) * levels_.size(), ' ');
        std::string shifted;
        shifted.reserve(text.size() + text.size() / 8);
        for (char c : text) {
            shifted += c;
            if (c == '\n') shifted += pad;
        }
        text.swap(shifted);
    }
    out_ += text;
}

void TreeSink::Raw(const Json& value) {
    Place(Json(value));
}

// ---------------------------------------------------------------- context

namespace {

bool IsIdentifier(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
    return true;
}

std::string FormatPath(const std::vector<PathSeg>& segs, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        const PathSeg& s = segs[i];
        switch (s.kind) {
            case PathSeg::Member:
                if (!path.empty()) path += '.';
                path += s.name;
                break;
            case PathSeg::Key:
                if (IsIdentifier(s.key)) {
                    if (!path.empty()) path += '.';
                    path += s.key;
                } else {
                    path += "['";
                    path += s.key;
                    path += "']";
                }
                break;
            case PathSeg::Index:
                path += '[';
                path += std::to_string(s.index);
                path += ']';
                break;
        }
    }
    return path;
}

}  // namespace

std::string Context::Path() const {
    return FormatPath(path_, path_.size());
}

void Context::Fail(std::string what) {
    ++errors_;
    Error error;
    error.path = Path();
    error.message = std::move(what);
    error.message += " Path '" + error.path + "'.";
    for (std::size_t n = path_.size();; --n) {
        std::string at = FormatPath(path_, n);
        error.trace += "   at " + (at.empty() ? std::string("(top level)") : at);
        if (n == 0) break;
        error.trace += '\n';
    }
    if (throws_) throw SerialError(std::move(error));
    if (handler_ && *handler_) (*handler_)(error);
}

// ---------------------------------------------------------------- reader scalars

namespace {

// What the scalar readers ask of a value, alike for both trees. Kinds a scalar cannot be read
// from (arrays, objects, nlohmann's binary values) all answer Array.
FlatNode::Kind KindOf(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return FlatNode::Null;
        case Json::value_t::boolean:
            return FlatNode::Bool;
        case Json::value_t::number_integer:
            return FlatNode::Integer;
        case Json::value_t::number_unsigned:
            return FlatNode::Unsigned;
        case Json::value_t::number_float:
            return FlatNode::Float;
        case Json::value_t::string:
            return FlatNode::String;
        default:
            return FlatNode::Array;
    }
}
FlatNode::Kind KindOf(const FlatValue& value) {
    return value.kind();
}
bool BoolOf(const Json& json) {
    return json.get<bool>();
}
bool BoolOf(const FlatValue& value) {
    return value.node().flag;
}
int64_t IntegerOf(const Json& json) {
    return json.get<int64_t>();
}
int64_t IntegerOf(const FlatValue& value) {
    return value.node().value.integer;
}
uint64_t UnsignedOf(const Json& json) {
    return json.get<uint64_t>();
}
uint64_t UnsignedOf(const FlatValue& value) {
    return value.node().value.whole;
}
double RealOf(const Json& json) {
    return json.get<double>();
}
double RealOf(const FlatValue& value) {
    switch (value.kind()) {
        case FlatNode::Integer:
            return static_cast<double>(value.node().value.integer);
        case FlatNode::Unsigned:
            return static_cast<double>(value.node().value.whole);
        default:
            return value.node().value.real;
    }
}

}  // namespace

template <class Tree>
bool BasicReader<Tree>::ReadBool(const Tree& json, bool& out) {
    switch (KindOf(json)) {
        case FlatNode::Bool:
            out = BoolOf(json);
            return true;
        case FlatNode::Integer:
            out = IntegerOf(json) != 0;
            return true;
        case FlatNode::Unsigned:
            out = UnsignedOf(json) != 0;
            return true;
        case FlatNode::String: {
            std::string t(TextOf(json));
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (t != "true" && t != "false") break;
            out = t == "true";
            return true;
        }
        default:
            break;
    }
    return Mismatch(json, "bool");
}

template <class Tree>
bool BasicReader<Tree>::ReadString(const Tree& json, std::string& out) {
    switch (KindOf(json)) {
        case FlatNode::String:
            out.assign(TextOf(json));
            return true;
        case FlatNode::Null:
            out.clear();
            return true;
        case FlatNode::Bool:
        case FlatNode::Integer:
        case FlatNode::Unsigned:
        case FlatNode::Float:
            // Written as nlohmann writes the value: the trial leaves that to the tree.
            if constexpr (kTrial) {
                GiveUp();
                return false;
            } else {
                out = json.dump();
                return true;
            }
        default:
            return Mismatch(json, "string");
    }
}

template <class Tree>
bool BasicReader<Tree>::WholeNumber(const Tree& json, int64_t& s, uint64_t& u, bool& isUnsigned,
                                    Label label) {
    isUnsigned = false;
    switch (KindOf(json)) {
        case FlatNode::Integer:
            s = IntegerOf(json);
            return true;
        case FlatNode::Unsigned:
            u = UnsignedOf(json);
            isUnsigned = true;
            return true;
        case FlatNode::Float: {
            double d = RealOf(json);
            if (std::isfinite(d) && d == std::trunc(d)) {
                if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
                    s = static_cast<int64_t>(d);
                    return true;
                }
                if (d >= 0 && d < 18446744073709551616.0) {
                    u = static_cast<uint64_t>(d);
                    isUnsigned = true;
                    return true;
                }
                Fail("Value " + Shown(json) + " is out of range for type '" + label() + "'.");
                return false;
            }
            break;
        }
        case FlatNode::String: {
            const std::string_view t = TextOf(json);
            const char* end = t.data() + t.size();
            if (!t.empty() && t[0] != '-') {
                auto [p, ec] = std::from_chars(t.data(), end, u);
                if (ec == std::errc() && p == end) {
                    isUnsigned = true;
                    return true;
                }
            } else if (!t.empty()) {
                auto [p, ec] = std::from_chars(t.data(), end, s);
                if (ec == std::errc() && p == end) return true;
            }
            break;
        }
        default:
            break;
    }
    return Mismatch(json, label());
}

template <class Tree>
bool BasicReader<Tree>::Number(const Tree& json, double& out, Label label) {
    switch (KindOf(json)) {
        case FlatNode::Integer:
        case FlatNode::Unsigned:
        case FlatNode::Float:
            out = RealOf(json);
            return true;
        case FlatNode::String: {
            const std::string_view t = TextOf(json);
            if (auto special = NonFiniteFromName(t)) {
                out = *special;
                return true;
            }
            const char* end = t.data() + t.size();
            auto [p, ec] = std::from_chars(t.data(), end, out);
            if (!t.empty() && ec == std::errc() && p == end) return true;
            break;
        }
        default:
            break;
    }
    return Mismatch(json, label());
}

template class BasicReader<Json>;
template class BasicReader<FlatValue>;

// ---------------------------------------------------------------- parsing

bool ParseText(std::string_view text, Json& out, Context& context) {
    // Empty text stands for no value at all.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        out = nullptr;
        return true;
    }
    std::string error;
    std::optional<Json> parsed = ParseJson(text, &error);
    if (!parsed) {
        context.Fail(std::move(error));
        return false;
    }
    out = std::move(*parsed);
    return true;
}

}  // namespace detail

namespace {

// Whether the text nests arrays and objects deeper than kMaxNesting, stopping at the first
// level beyond it. Where the text is JSON this is the depth of its tree; where it is not,
// the parser fails no later than this count goes wrong.
bool NestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

namespace {

// Whether the text holds the number "-0", which nlohmann keeps as a signed integer and the
// reader gives as the same integer zero as "0". Text in strings may answer yes too.
bool MayHoldNegativeZero(std::string_view text) {
    for (std::size_t at = text.find('-'); at != std::string_view::npos;
         at = text.find('-', at + 1)) {
        if (at + 1 >= text.size() || text[at + 1] != '0') continue;
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (!std::isdigit(static_cast<unsigned char>(next)) && next != '.' && next != 'e' &&
            next != 'E')
            return true;
    }
    return false;
}

// A cheap mark that tells most different keys apart before their text is compared.
std::size_t Mark(std::string_view key) {
    return key.empty() ? 0
                       : key.size() * 65599u + std::size_t(key.front()) * 257u +
                             static_cast<unsigned char>(key.back());
}

// False when no two of `count` keys are the same. A short object keeps one bit per member,
// picked by its mark: a member whose bit no earlier member set has a key of its own; only the
// others are compared with the earlier ones. A long one always may.
template <class KeyAt>
bool MayRepeat(std::size_t count, KeyAt keyAt) {
    if (count > 64) return true;
    uint64_t seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view key = keyAt(i);
        const uint64_t bit = uint64_t(1) << ((Mark(key) * 0x9E3779B97F4A7C15u) >> 58);
        if (!(seen & bit)) {
            seen |= bit;
            continue;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (keyAt(j) == key) return true;
    }
    return false;
}

}  // namespace

namespace detail {

// The layout of one thread's documents: simdjson's reader, which holds the texts the layout
// points at, and the layout's arrays, kept between documents.
struct LayoutLease::State {
    simdjson::dom::parser parser;
    std::vector<char> buffer;  // the padded text of the document being read
    FlatLayout layout;
    bool sawZero = false;  // the document holds an integer zero
    bool busy = false;

    static constexpr std::size_t kKeptBuffer = std::size_t(4) << 20;

    // Reads `text` into the reader's document: false where it is not sound JSON or its root
    // is not an object or array (which nlohmann's parser may type otherwise).
    bool ParseDom(std::string_view text, simdjson::dom::element& root) {
        const std::size_t capacity = text.size() + simdjson::SIMDJSON_PADDING;
        if (buffer.size() < capacity) buffer.resize(capacity);
        std::copy(text.begin(), text.end(), buffer.begin());
        std::fill_n(buffer.begin() + std::ptrdiff_t(text.size()), simdjson::SIMDJSON_PADDING, '\0');
        if (parser.parse(buffer.data(), text.size(), false).get(root)) return false;
        const auto type = root.type();
        return type == simdjson::dom::element_type::OBJECT ||
               type == simdjson::dom::element_type::ARRAY;
    }

    // Lays out `value` at the end of the nodes. `depth`: the arrays and objects around it.
    bool Add(simdjson::dom::element value, int depth) {
        using Type = simdjson::dom::element_type;
        const auto at = static_cast<uint32_t>(layout.nodes.size());
        layout.nodes.emplace_back();
        switch (value.type()) {
            case Type::OBJECT: {
                if (depth + 1 > kMaxNesting) return false;
                const simdjson::dom::object object = value.get_object().value_unsafe();
                const auto first = static_cast<uint32_t>(layout.members.size());
                const auto count = static_cast<uint32_t>(object.size());
                FlatNode& node = layout.nodes[at];
                node.kind = FlatNode::Object;
                node.value.first = first;
                node.count = count;
                layout.members.resize(first + count);
                uint32_t i = first;
                for (auto field : object) {
                    layout.members[i].key = field.key;
                    layout.members[i].value = static_cast<uint32_t>(layout.nodes.size());
                    if (!Add(field.value, depth + 1)) return false;
                    ++i;
                }
                return true;
            }
            case Type::ARRAY: {
                if (depth + 1 > kMaxNesting) return false;
                const simdjson::dom::array array = value.get_array().value_unsafe();
                const auto first = static_cast<uint32_t>(layout.items.size());
                const auto count = static_cast<uint32_t>(array.size());
                FlatNode& node = layout.nodes[at];
                node.kind = FlatNode::Array;
                node.value.first = first;
                node.count = count;
                layout.items.resize(first + count);
                uint32_t i = first;
                for (auto element : array) {
                    layout.items[i++] = static_cast<uint32_t>(layout.nodes.size());
                    if (!Add(element, depth + 1)) return false;
                }
                return true;
            }
            case Type::STRING: {
                const std::string_view text = value.get_string().value_unsafe();
                if (text.size() > std::numeric_limits<uint32_t>::max()) return false;
                layout.nodes[at].kind = FlatNode::String;
                layout.nodes[at].value.text = text.data();
                layout.nodes[at].count = static_cast<uint32_t>(text.size());
                return true;
            }
            // nlohmann keeps a whole number without a sign unsigned, one with a minus sign
            // signed, and a number with a fraction or an exponent as a double. The reader
            // refuses whole numbers beyond 64 bits, which nlohmann reads as doubles: those
            // documents go to nlohmann.
            case Type::INT64: {
                const int64_t n = value.get_int64().value_unsafe();
                if (n < 0) {
                    layout.nodes[at].kind = FlatNode::Integer;
                    layout.nodes[at].value.integer = n;
                } else {
                    sawZero |= n == 0;
                    layout.nodes[at].kind = FlatNode::Unsigned;
                    layout.nodes[at].value.whole = static_cast<uint64_t>(n);
                }
                return true;
            }
            case Type::UINT64:
                layout.nodes[at].kind = FlatNode::Unsigned;
                layout.nodes[at].value.whole = value.get_uint64().value_unsafe();
                return true;
            case Type::DOUBLE:
                layout.nodes[at].kind = FlatNode::Float;
                layout.nodes[at].value.real = value.get_double().value_unsafe();
                return true;
            case Type::BOOL:
                layout.nodes[at].kind = FlatNode::Bool;
                layout.nodes[at].flag = value.get_bool().value_unsafe();
                return true;
            case Type::NULL_VALUE:
                layout.nodes[at].kind = FlatNode::Null;
                return true;
        }
        return false;
    }
};

}  // namespace detail

namespace {

// The tree of a document read by simdjson's reader. The reader lays the document out first,
// with the size of every object and array, so each is made at its final size with its
// members built in place. False where the reader and nlohmann's parser could answer
// differently (a number it would type otherwise, a top-level value that is not an object or
// array) and where the text is not sound JSON; the caller then parses with nlohmann, which
// also words the error.
class FastTree {
public:
    bool Parse(std::string_view text, Json& out) {
        // The reader's document is the thread's layout's (no second copy of its buffers).
        detail::LayoutLease lease;
        simdjson::dom::element root;
        if (!lease.state().ParseDom(text, root)) return false;
        sawZero_ = false;
        const bool placed = Place(root, 0, [&](auto&& made) -> Json& {
            out = Json(std::forward<decltype(made)>(made));
            return out;
        });
        if (!placed) return false;
        return !sawZero_ || !MayHoldNegativeZero(text);
    }

private:
    // Each value is made in its place, by the constructor of its kind: `emplace` makes it
    // from its one argument and answers where it went.
    template <class Emplace>
    bool Place(simdjson::dom::element value, int depth, Emplace&& emplace) {
        using Type = simdjson::dom::element_type;
        switch (value.type()) {
            case Type::OBJECT:
                return Object(value.get_object().value_unsafe(), emplace(Json::value_t::object),
                              depth + 1);
            case Type::ARRAY:
                return Array(value.get_array().value_unsafe(), emplace(Json::value_t::array),
                             depth + 1);
            case Type::STRING:
                emplace(value.get_string().value_unsafe());
                return true;
            // nlohmann keeps a whole number without a sign unsigned, one with a minus sign
            // signed, and a number with a fraction or an exponent as a double. The reader
            // refuses whole numbers beyond 64 bits, which nlohmann reads as doubles: those
            // documents go to nlohmann.
            case Type::INT64: {
                const int64_t n = value.get_int64().value_unsafe();
                if (n < 0) {
                    emplace(n);
                } else {
                    sawZero_ |= n == 0;
                    emplace(static_cast<uint64_t>(n));
                }
                return true;
            }
            case Type::UINT64:
                emplace(value.get_uint64().value_unsafe());
                return true;
            case Type::DOUBLE:
                emplace(value.get_double().value_unsafe());
                return true;
            case Type::BOOL:
                emplace(value.get_bool().value_unsafe());
                return true;
            case Type::NULL_VALUE:
                emplace(nullptr);
                return true;
        }
        return false;
    }

    bool Object(simdjson::dom::object object, Json& out, int depth) {
        if (depth > kMaxNesting) return false;
        auto& members = out.get_ref<Json::object_t&>();
        members.reserve(object.size());
        for (auto field : object) {
            const bool placed = Place(field.value, depth, [&](auto&& made) -> Json& {
                return members
                    .emplace_back(std::piecewise_construct, std::forward_as_tuple(field.key),
                                  std::forward_as_tuple(std::forward<decltype(made)>(made)))
                    .second;
            });
            if (!placed) return false;
        }
        if (MayRepeatKeys(members)) MergeRepeatedKeys(members);
        return true;
    }

    bool Array(simdjson::dom::array array, Json& out, int depth) {
        if (depth > kMaxNesting) return false;
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(array.size());
        for (auto element : array) {
            const bool placed = Place(element, depth, [&](auto&& made) -> Json& {
                return items.emplace_back(std::forward<decltype(made)>(made));
            });
            if (!placed) return false;
        }
        return true;
    }

    // A cheap mark that tells most different keys apart before their text is compared.
    static std::size_t Mark(std::string_view key) {
        return key.empty() ? 0
                           : key.size() * 65599u + std::size_t(key.front()) * 257u +
                                 static_cast<unsigned char>(key.back());
    }

    // False when no key is repeated. A short object keeps one bit per member, picked by its
    // mark: a member whose bit no earlier member set has a key of its own; only the others
    // are compared with the earlier ones. A long one is always looked through.
    static bool MayRepeatKeys(const Json::object_t::Container& members) {
        return MayRepeat(members.size(),
                         [&](std::size_t i) -> std::string_view { return members[i].first; });
    }

    // A repeated key keeps its first place and takes the last value, as nlohmann does.
    // Members in order of their marks (then of their places): only members of equal marks
    // need their keys compared, each against the earlier ones of its run.
    void MergeRepeatedKeys(Json::object_t::Container& members) {
        const std::size_t count = members.size();
        repeated_.assign(count, false);
        order_.clear();
        for (std::size_t i = 0; i < count; ++i) order_.emplace_back(Mark(members[i].first), i);
        std::sort(order_.begin(), order_.end());
        bool any = false;
        for (std::size_t run = 0; run < count;) {
            std::size_t end = run + 1;
            while (end < count && order_[end].first == order_[run].first) ++end;
            for (std::size_t a = run + 1; a < end; ++a)
                for (std::size_t b = run; b < a; ++b) {
                    const std::size_t j = order_[b].second, i = order_[a].second;
                    if (!repeated_[j] && members[j].first == members[i].first) {
                        members[j].second = std::move(members[i].second);
                        repeated_[i] = true;
                        any = true;
                        break;
                    }
                }
            run = end;
        }
        if (!any) return;
        Json::object_t::Container kept;
        kept.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            if (!repeated_[i]) kept.emplace_back(members[i].first, std::move(members[i].second));
        members.swap(kept);
    }

    bool sawZero_ = false;                                    // the document holds an integer zero
    std::vector<bool> repeated_;                              // see MergeRepeatedKeys
    std::vector<std::pair<std::size_t, std::size_t>> order_;  // see MergeRepeatedKeys
};

}  // namespace

namespace detail {

bool MayRepeatKeys(const FlatValue& object) {
    const std::size_t count = object.size();
    if (count <= 64) return MayRepeat(count, [&](std::size_t i) { return object.key(i); });
    std::vector<std::string_view> keys(count);
    for (std::size_t i = 0; i < count; ++i) keys[i] = object.key(i);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

LayoutLease::LayoutLease() {
    static thread_local State state;
    if (state.busy) {
        own_ = std::make_unique<State>();
        state_ = own_.get();
    } else {
        state_ = &state;
    }
    state_->busy = true;
}

LayoutLease::~LayoutLease() {
    // Gives back the buffers after a large document.
    if (state_->buffer.size() > State::kKeptBuffer) {
        std::vector<char>().swap(state_->buffer);
        state_->parser = simdjson::dom::parser();
        state_->layout = FlatLayout();
    }
    state_->busy = false;
}

FlatValue LayoutLease::LayOut(std::string_view text) {
    State& s = *state_;
    simdjson::dom::element root;
    if (!s.ParseDom(text, root)) return {};
    s.layout.nodes.clear();
    s.layout.members.clear();
    s.layout.items.clear();
    s.sawZero = false;
    if (!s.Add(root, 0)) return {};
    if (s.sawZero && MayHoldNegativeZero(text)) return {};
    return FlatValue(&s.layout, 0);
}

}  // namespace detail

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    // Sound documents are read by simdjson's reader; the rest, and anything it might type
    // otherwise, by nlohmann's parser, which also words the errors.
    {
        static thread_local FastTree fast;
        Json tree;
        if (fast.Parse(text, tree)) return tree;
    }
    auto fail = [error](std::string message) -> std::optional<Json> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (NestsTooDeep(text))
        return fail("The text nests arrays and objects deeper than " + std::to_string(kMaxNesting) +
                    " levels.");
    try {
        Json value = Json::parse(text.begin(), text.end());
        // The library's reader takes a NUL byte for the end of the text, so whatever follows a
        // NUL after a complete value would pass unseen. A NUL anywhere inside a value is already
        // refused (as an unescaped control character or a cut-off value); after one, only white
        // space may follow.
        if (std::size_t nul = text.find('\0'); nul != std::string_view::npos)
            return fail("A NUL byte follows the value at byte " + std::to_string(nul + 1) +
                        "; only white space may follow it.");
        return value;
    } catch (const Json::exception& e) {
        std::string message = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (!message.empty() && message[0] == '[') {
            std::size_t close = message.find("] ");
            if (close != std::string::npos) message.erase(0, close + 2);
        }
        if (!message.empty())
            message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
        if (message.empty() || message.back() != '.') message += '.';
        return fail(std::move(message));
    }
}

std::optional<std::string> ReadStringMember(std::string_view text, std::string_view key) {
    static thread_local simdjson::ondemand::parser parser;
    const simdjson::padded_string padded(text);
    simdjson::ondemand::document doc;
    simdjson::ondemand::object object;
    if (parser.iterate(padded).get(doc) || doc.get_object().get(object)) return std::nullopt;
    std::optional<std::string> found;
    for (auto field : object) {
        std::string_view name;
        if (field.unescaped_key().get(name)) return std::nullopt;
        if (name != key) continue;
        std::string_view value;
        if (found || field.value().get_string().get(value)) return std::nullopt;
        found = std::string(value);
    }
    return found;
}

}  // namespace rig::serial
