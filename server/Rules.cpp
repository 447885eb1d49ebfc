/*
 * Decides whether a connection may read or write a node of the cloud tree, by rules parsed from a
 * JSON text. Parsing turns each rule into a path pattern and alternatives of named checks, and
 * refuses unknown checks and wrong arguments, so the later steps look these up without testing
 * again. A request takes the first rule whose pattern fits its path and passes when one
 * alternative holds in full; the answer is "" for yes or the reason for no. Write checks may also
 * add records to the access's effects, and some checks look for such records later.
 */
#include "server/Rules.h"

#include "server/SocialRules.h"

#include <fmt/format.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace rig::server {
namespace {

// These are the numbers a member's "role" node holds, so changing one would change the meaning of
// records already written.
constexpr int kParticipant = 0, kModer = 1, kOwner = 2;

struct Ctx {
    Access& a;
    const std::map<std::string, std::string>& vars;
};

// Why a check failed; "" when it holds.
using Args = std::vector<std::string>;
using CheckFn = std::function<std::string(Ctx&, const Args&)>;

// An absent node becomes JSON null, which List reads as [] and Text as "", so the checks can
// compare before and after without a separate case for a node that is new or removed.
json Exported(const std::optional<json>& v) {
    return v ? CloudExport(*v) : json();
}

// A list member of a record (arrays come back as arrays); missing or empty is [].
json List(const json& record, const char* key) {
    if (!record.is_object()) return json::array();
    auto it = record.find(key);
    if (it == record.end() || !it->is_array()) return json::array();
    return *it;
}

std::string Text(const json& v, const char* key) {
    if (!v.is_object()) return "";
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : "";
}

CloudPath Server(std::initializer_list<std::string> keys) {
    CloudPath p{Rules::kServerRoot};
    p.insert(p.end(), keys);
    return p;
}

// The hash has to match in every case; the name is compared only when the connection has one.
bool IsOwnCard(const Ctx& c, const json& card) {
    if (!card.is_object() || Text(card, "userHash") != c.a.caller) return false;
    return c.a.callerName.empty() || Text(card, "userName") == c.a.callerName;
}

// A written message whose `member` must be the writer's own card (nothing to check on a removal).
std::string OwnCardIn(Ctx& c, const char* member) {
    if (!c.a.after) return "";
    const json m = Exported(c.a.after);
    return m.is_object() && m.contains(member) && IsOwnCard(c, m[member])
               ? ""
               : std::string("a message's ") + member + " is the writer's own card";
}

std::string Registered(Ctx& c) {
    return c.a.caller.empty() ? "the connection has no identity" : "";
}

// Gives nullopt for a player without an integer role, which the checks take as not being a member.
// Mind the comparisons below: an empty optional is never == to a role and is always != to one.
std::optional<int> Role(Ctx& c, const std::string& company, const std::string& hash) {
    auto v = c.a.load({"CompaniesHandler", "companies", company, "participants", hash, "role"});
    if (!v || !v->is_number_integer()) return std::nullopt;
    return v->get<int>();
}

bool MemberAnywhere(Ctx& c, const std::string& hash) {
    auto companies = c.a.load({"CompaniesHandler", "companies"});
    if (!companies || !companies->is_object()) return false;
    for (auto& [name, company] : companies->items()) {
        auto p = company.find("participants");
        if (p != company.end() && p->is_object() && p->contains(hash)) return true;
    }
    return false;
}

// Shared by join and buy, which differ in the one role the new record may hold: join demands 0 and
// buy 2, so a joining player cannot write himself a higher role. The search through all companies
// is the costly step and comes last; it also refuses a member who writes his own record again.
std::string NewMember(Ctx& c, const std::string& company, const std::string& hash, int role) {
    if (c.a.caller != hash) return "a player joins only as himself";
    if (!c.a.after) return "a join writes the member";
    const json m = Exported(c.a.after);
    if (!m.is_object() || !m.contains("user") || Text(m["user"], "userHash") != hash)
        return "the member's card is not the player's";
    if (Text(m, "company") != company) return "the member names another company";
    if (!m.contains("role") || !m["role"].is_number_integer() || m["role"].get<int>() != role)
        return fmt::format("the member's role is not {}", role);
    if (MemberAnywhere(c, hash)) return "the player is a member of a company already";
    return "";
}

// The social checks take the Access alone, so each is wrapped to fit CheckFn, with its own copy of
// the function and its argument count kept. One that shares a name with a check below replaces it.
std::map<std::string, std::pair<size_t, CheckFn>> WithSocialChecks(
    std::map<std::string, std::pair<size_t, CheckFn>> checks) {
    for (auto& [name, check] : SocialChecks())
        checks[name] = {check.first,
                        [f = check.second](Ctx& c, const Args& a) { return f(c.a, a); }};
    return checks;
}

// Maps a check's name to its number of arguments and its function. ParseList holds every rule to
// that number, so the functions index a[0] and a[1] untested; a new check must state a number that
// covers the highest index it uses. The map is built once, on first use.
const std::map<std::string, std::pair<size_t, CheckFn>>& Checks() {
    static const std::map<std::string, std::pair<size_t, CheckFn>> checks = WithSocialChecks({
        {"anyone", {0, [](Ctx&, const Args&) { return std::string(); }}},
        {"registered", {0, [](Ctx& c, const Args&) { return Registered(c); }}},
        {"own",
         {1,
          [](Ctx& c, const Args& a) {
              // The test for an empty key keeps a connection without identity, whose caller is "",
              // from owning a node whose key is empty.
              return c.a.caller == a[0] && !a[0].empty() ? "" : "the node is another player's";
          }}},
        {"create",
         {0,
          [](Ctx& c, const Args&) {
              return !c.a.before && c.a.after ? "" : "the node may only be made, once";
          }}},
        {"claim",
         {2,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              // The first writer becomes the holder: with no record there, one is added to the
              // effects and the check holds. With the arguments "rooms" and "7" the record is
              // claims/rooms/7 under the server root, and once it is stored only the caller named
              // in it passes.
              CloudPath record = Server({"claims", a[0], a[1]});
              auto holder = c.a.load(record);
              if (!holder) {
                  c.a.effects.push_back({record, json(c.a.caller)});
                  return "";
              }
              return holder->is_string() && holder->get<std::string>() == c.a.caller
                         ? ""
                         : "the node belongs to another player";
          }}},
        {"friendRequest",
         {1,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              if (c.a.caller == a[0]) return "a request goes to another player";
              const json before = Exported(c.a.before), after = Exported(c.a.after);
              if (List(before, "friends") != List(after, "friends") ||
                  List(before, "outputFriends") != List(after, "outputFriends"))
                  return "a request changes only the received requests";
              json in = List(before, "inputFriends");
              const json now = List(after, "inputFriends");
              if (now.size() != in.size() + 1 || !IsOwnCard(c, now.back()))
                  return "a request adds exactly the sender's own card";
              // Adding the new card to the old list and comparing the whole shows that no earlier
              // card was changed or moved: for a sender B, [A] may become [A, B] but not [X, B].
              in.push_back(now.back());
              return in == now ? "" : "a request adds exactly the sender's own card";
          }}},
        {"friendAccept",
         {1,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              if (c.a.caller == a[0]) return "an accept answers another player";
              const json before = Exported(c.a.before), after = Exported(c.a.after);
              // Works out what the lists must be afterwards and compares. With friends [X] and
              // outputFriends [caller, Y] before, only friends [X, caller] and outputFriends [Y]
              // pass, and inputFriends has to stay as it was.
              json sent = json::array();
              bool asked = false;
              for (auto& card : List(before, "outputFriends")) {
                  if (Text(card, "userHash") == c.a.caller)
                      asked = true;
                  else
                      sent.push_back(card);
              }
              if (!asked) return "the player asked nobody of that hash";
              json friends = List(before, "friends");
              const json now = List(after, "friends");
              if (now.empty() || !IsOwnCard(c, now.back()))
                  return "an accept adds the accepting player's own card";
              friends.push_back(now.back());
              if (friends != now || sent != List(after, "outputFriends") ||
                  List(before, "inputFriends") != List(after, "inputFriends"))
                  return "an accept moves only the accepting player's card";
              return "";
          }}},
        {"dialogPartner",
         {1,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              if (c.a.caller == a[0]) return "the node is the player's own";
              json base = List(Exported(c.a.before), "dialogReference");
              // A node that does not exist yet counts as holding this System entry, so the first
              // write must carry it, followed by the new reference.
              if (!c.a.before) base = json::array({{{"userName", "System"}, {"reference", -1}}});
              const json now = List(Exported(c.a.after), "dialogReference");
              if (now.size() != base.size() + 1) return "a reference is added, one";
              const json& entry = now.back();
              if (!entry.is_object() || Text(entry, "userName") != c.a.callerName ||
                  !entry.contains("reference") || !entry["reference"].is_number_integer())
                  return "the reference names the writer";
              base.push_back(entry);
              if (base != now) return "a reference is added, nothing else changes";
              // The reference has to be an id that takeDialogId recorded for this writer, so he
              // cannot bring a player into a dialog that somebody else took.
              const std::string id = std::to_string(entry["reference"].get<long long>());
              auto taker = c.a.load(Server({"dialogs", id, "taker"}));
              if (!taker || !taker->is_string() || taker->get<std::string>() != c.a.caller)
                  return "the dialog id was not handed to the writer";
              auto members = c.a.load(Server({"dialogs", id, "members"}));
              // Only the writer and the player a[0] may be members, so an id already used with a
              // third player is refused, while the same partner may be named again. The effect
              // below is what later lets that partner pass dialogMember.
              if (members && members->is_object())
                  for (auto& [hash, yes] : members->items())
                      if (hash != c.a.caller && hash != a[0])
                          return "the dialog has its two members already";
              c.a.effects.push_back({Server({"dialogs", id, "members", a[0]}), json(true)});
              return "";
          }}},
        {"friendOf",
         {1,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              // Looks at the player's list, not the writer's, so adding the player to his own
              // friends does not help a writer.
              const json friends =
                  List(Exported(c.a.load({"Rigsmith", "Users", a[0], "friends"})), "friends");
              for (auto& card : friends)
                  if (Text(card, "userHash") == c.a.caller) return "";
              return "the writer is not a friend of the player";
          }}},
        {"takeDialogId",
         {0,
          [](Ctx& c, const Args&) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              if (!c.a.before || !c.a.before->is_number_integer())
                  return "the next dialog id is not a number";
              // The id handed out is the number before the write: 41 turning to 42 gives the
              // writer dialog 41. The effects name him its taker, which dialogPartner asks for,
              // and a member, which dialogMember asks for. The counter has to exist already.
              const long long id = c.a.before->get<long long>();
              if (!c.a.after || !c.a.after->is_number_integer() ||
                  c.a.after->get<long long>() != id + 1)
                  return "the next dialog id only counts up by one";
              const std::string key = std::to_string(id);
              c.a.effects.push_back({Server({"dialogs", key, "taker"}), json(c.a.caller)});
              c.a.effects.push_back({Server({"dialogs", key, "members", c.a.caller}), json(true)});
              return "";
          }}},
        {"dialogMember",
         {1,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              return c.a.load(Server({"dialogs", a[0], "members", c.a.caller}))
                         ? ""
                         : "the writer is not one of the dialog's two members";
          }}},
        {"ownSender", {0, [](Ctx& c, const Args&) { return OwnCardIn(c, "sender"); }}},
        {"ownUser", {0, [](Ctx& c, const Args&) { return OwnCardIn(c, "user"); }}},
        {"member",
         {1,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              return Role(c, a[0], c.a.caller) ? "" : "the writer is not a member of the company";
          }}},
        {"join", {2, [](Ctx& c, const Args& a) { return NewMember(c, a[0], a[1], kParticipant); }}},
        {"buy",
         {2,
          [](Ctx& c, const Args& a) -> std::string {
              // NewMember settles the writer's side; what is left is that no participant holds
              // role 2. A record without a role counts as -1 and so is no owner.
              if (auto e = NewMember(c, a[0], a[1], kOwner); !e.empty()) return e;
              auto members = c.a.load({"CompaniesHandler", "companies", a[0], "participants"});
              if (members && members->is_object())
                  for (auto& [hash, m] : members->items())
                      if (m.is_object() && m.value("role", -1) == kOwner)
                          return "the company has an owner";
              return "";
          }}},
        {"leave",
         {1,
          [](Ctx& c, const Args& a) -> std::string {
              return c.a.caller == a[0] && !a[0].empty() && !c.a.after
                         ? ""
                         : "a player removes only himself";
          }}},
        {"kick",
         {2,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              if (c.a.after) return "a kick removes the member";
              if (c.a.caller == a[1]) return "a kick is of another member";
              auto own = Role(c, a[0], c.a.caller);
              auto target = Role(c, a[0], a[1]);
              // An owner may remove anyone but an owner, and a target without a role passes here
              // too. A moderator needs the target's role to be 0 or 1, so he may remove another
              // moderator.
              if (own == kOwner && target != kOwner) return "";
              if (own == kModer && (target == kParticipant || target == kModer)) return "";
              return "the writer's role does not let him remove that member";
          }}},
        {"setRole",
         {2,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              if (Role(c, a[0], c.a.caller) != kOwner) return "only the owner sets roles";
              const auto target = Role(c, a[0], a[1]);
              // A role alone, without the member, would be a broken record.
              if (!target) return "the player is not a member of the company";
              // Together with the test below, this keeps ownership out of a role change: the
              // owner's role cannot be lowered, his own hand included, and role 2 cannot be given.
              if (c.a.caller == a[1] || target == kOwner) return "nobody changes an owner's role";
              if (!c.a.after || !c.a.after->is_number_integer() ||
                  (c.a.after->get<int>() != kParticipant && c.a.after->get<int>() != kModer))
                  return "a role set is a member's or a moderator's";
              return "";
          }}},
        {"invest",
         {2,
          [](Ctx& c, const Args& a) -> std::string {
              if (c.a.caller != a[1] || a[1].empty()) return "a player invests only for himself";
              // Taking one's own investment away needs no membership, so it still works after
              // leaving the company; only setting one asks for a role.
              if (!c.a.after) return "";
              if (!Role(c, a[0], a[1])) return "the player is not a member of the company";
              if (!c.a.after->is_number() || c.a.after->get<double>() < 0)
                  return "an investment is a number, not below 0";
              return "";
          }}},
        {"kickInvest",
         {2,
          [](Ctx& c, const Args& a) -> std::string {
              if (auto e = Registered(c); !e.empty()) return e;
              if (c.a.after || c.a.caller == a[1])
                  return "only a kick removes another's investment";
              auto own = Role(c, a[0], c.a.caller);
              // A player who has left has no role, and that too is != kOwner, so his investment
              // can still be removed by the owner or a moderator.
              if ((own == kOwner || own == kModer) && Role(c, a[0], a[1]) != kOwner) return "";
              return "the writer's role does not let him remove that investment";
          }}},
    });
    return checks;
}

std::string Trim(std::string s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Empty pieces are dropped, so "/a//b/" and "a/b" are the same pattern, and "" is the pattern of
// the root alone.
std::vector<std::string> SplitPattern(const std::string& text) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        if (slash > start) keys.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    return keys;
}

}  // namespace

// A malformed rule throws here, when the rules are parsed, and not at some later request. The
// "allow" list is an or, and "&&" inside one text is an and: ["own($id)", "registered &&
// friendOf($id)"] lets in the player himself or a registered friend of his.
std::vector<Rules::Rule> Rules::ParseList(const json& list, bool forWrites) {
    if (!list.is_array()) throw std::runtime_error("\"read\" and \"write\" are lists of rules");
    std::vector<Rule> rules;
    for (auto& r : list) {
        if (!r.is_object() || !r.contains("path") || !r["path"].is_string() ||
            !r.contains("allow") || !r["allow"].is_array())
            throw std::runtime_error("a rule is {\"path\": text, \"allow\": [texts]}");
        Rule rule;
        rule.text = r["path"].get<std::string>();
        rule.pattern = SplitPattern(rule.text);
        for (size_t i = 0; i < rule.pattern.size(); ++i)
            if (rule.pattern[i] == "**" && i + 1 != rule.pattern.size())
                throw std::runtime_error("\"**\" ends a pattern: " + rule.text);
        for (auto& alternative : r["allow"]) {
            if (!alternative.is_string()) throw std::runtime_error("a check is a text");
            std::vector<Check> all;
            std::string rest = alternative.get<std::string>();
            size_t start = 0;
            // Runs at least once, so an empty text gives a check named "", which is refused as
            // unknown. No alternative can therefore end up without checks, and that matters, as
            // one with none would hold for everyone.
            while (true) {
                const size_t amp = rest.find("&&", start);
                std::string part = Trim(
                    rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
                Check check;
                const size_t open = part.find('(');
                check.name = Trim(part.substr(0, open));
                if (open != std::string::npos) {
                    if (part.back() != ')')
                        throw std::runtime_error("a check's arguments end with ')': " + part);
                    // For "own($id)" the bracket opens at 3 and the size is 8, so this takes 8 - 3
                    // - 2 = 3 characters, "$id". Empty brackets give no arguments.
                    std::stringstream args(part.substr(open + 1, part.size() - open - 2));
                    std::string arg;
                    while (std::getline(args, arg, ',')) check.args.push_back(Trim(arg));
                }
                auto known = Checks().find(check.name);
                if (known == Checks().end())
                    throw std::runtime_error("no check is called \"" + check.name + "\"");
                if (known->second.first != check.args.size())
                    throw std::runtime_error(
                        fmt::format("\"{}\" takes {} arguments", check.name, known->second.first));
                for (auto& arg : check.args)
                    if (arg.starts_with('$') && std::find(rule.pattern.begin(), rule.pattern.end(),
                                                          arg) == rule.pattern.end())
                        throw std::runtime_error(arg + " is not a key of " + rule.text);
                // CheckRead supplies only the caller and the path, so a check that loads nodes or
                // compares before and after would have nothing to work on.
                if (!forWrites && check.name != "anyone" && check.name != "registered" &&
                    check.name != "own")
                    throw std::runtime_error("reads are checked by anyone, registered or own");
                all.push_back(std::move(check));
                if (amp == std::string::npos) break;
                start = amp + 2;
            }
            rule.allow.push_back(std::move(all));
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

Rules Rules::Parse(const std::string& text) {
    // Bad JSON gives a discarded value here, which is no object and so throws below. A missing
    // "read" or "write" becomes null and is refused by ParseList: both lists must be there, if
    // only as [].
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) throw std::runtime_error("the rules are not a JSON object");
    Rules rules;
    rules.read_ = ParseList(doc.value("read", json()), false);
    rules.write_ = ParseList(doc.value("write", json()), true);
    return rules;
}

Rules Rules::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the rules file " + file);
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Parse(text.str());
    } catch (const std::exception& e) {
        throw std::runtime_error("the rules file " + file + ": " + e.what());
    }
}

const Rules::Rule* Rules::Match(const std::vector<Rule>& rules, const CloudPath& path,
                                std::map<std::string, std::string>& vars) {
    for (const Rule& rule : rules) {
        vars.clear();
        const auto& p = rule.pattern;
        bool ok = true;
        size_t i = 0;
        for (; i < p.size(); ++i) {
            if (p[i] == "**") break;
            if (i >= path.size()) {
                ok = false;
                break;
            }
            if (p[i].starts_with('$'))
                vars[p[i]] = path[i];
            else if (p[i] != path[i]) {
                ok = false;
                break;
            }
        }
        if (ok && i == p.size() && path.size() != p.size()) ok = false;
        if (ok) return &rule;
    }
    return nullptr;
}

namespace {

// Why the first check of a rule's alternative that fails does ("" when every check holds); an
// argument "$x" is the path's key x.
template <class Alternative>
std::string FirstFailure(const Alternative& alternative, Ctx& ctx) {
    // Stops at the first failure, so the checks after it do not run and add no effects. Both
    // lookups by at() find their entry, as ParseList tested the names and a matched pattern has
    // set each of its "$" keys.
    for (auto& check : alternative) {
        std::vector<std::string> args;
        for (auto& a : check.args) args.push_back(a.starts_with('$') ? ctx.vars.at(a) : a);
        std::string failed = Checks().at(check.name).second(ctx, args);
        if (!failed.empty()) return failed;
    }
    return "";
}

}  // namespace

std::string Rules::CheckRead(const CloudPath& path, const std::string& caller) const {
    std::map<std::string, std::string> vars;
    const Rule* rule = Match(read_, path, vars);
    const std::string where = CloudPathText(path);
    if (!rule) return "no rule lets anyone read " + where;
    Access access;
    access.caller = caller;
    access.path = path;
    Ctx ctx{access, vars};
    std::string why = "nobody may read " + where;
    for (auto& alternative : rule->allow) {
        const std::string failed = FirstFailure(alternative, ctx);
        if (failed.empty()) return "";
        // Each failure replaces the one before, so the caller sees the last alternative's reason;
        // CheckWrite joins them all.
        why = "cannot read " + where + ": " + failed;
    }
    return why;
}

// On success access.effects holds, besides what was there before, the records that the passing
// alternative asked for. They have to be stored along with the write, or a claim or a dialog id
// would not be remembered.
std::string Rules::CheckWrite(Access& access) const {
    std::map<std::string, std::string> vars;
    const std::string where = CloudPathText(access.path);
    const Rule* rule = Match(write_, access.path, vars);
    if (!rule) return "no rule lets anyone write " + where;
    Ctx ctx{access, vars};
    std::string why;
    for (auto& alternative : rule->allow) {
        // An alternative can record a claim and then fail a later check; this length is what it is
        // cut back to, so effects from before stay.
        const size_t effects = access.effects.size();
        const std::string failed = FirstFailure(alternative, ctx);
        if (failed.empty()) return "";
        access.effects.resize(effects);  // what a failed alternative meant to record goes
        why += why.empty() ? failed : "; nor: " + failed;
    }
    return why.empty() ? "nobody may write " + where : why;
}

}  // namespace rig::server
