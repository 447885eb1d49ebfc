#pragma once
// The write and read rules of the server, as data (server/rules.json): patterns of paths and
// the checks that must hold for a request at a matching path. The checks themselves are here
// (Rules.cpp); each looks at the caller's identity and the node before and after the write,
// and may read other nodes of the same transaction.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/CloudTree.h"

namespace rig::server {

using json = nlohmann::json;

// One write as the rules see it.
struct Access {
    std::string caller;      // the player's hash; "" for a connection without identity
    std::string callerName;  // the name the player registered with ("" when none)
    CloudPath path;
    std::optional<json> before, after;  // stored forms; nothing = missing / removed
    // Reads a node in the write's transaction (the state before the write).
    std::function<std::optional<json>(const CloudPath&)> load;
    // Writes the checks add to the same transaction: the server's records of what they let
    // through (under "RigsmithServer").
    std::vector<CloudChange> effects;
};

class Rules {
public:
    // Throws with the reason when the text is not a sound rules document (unknown checks
    // included).
    static Rules Parse(const std::string& text);
    static Rules Load(const std::string& file);

    // "" when allowed, else why not.
    std::string CheckRead(const CloudPath& path, const std::string& caller) const;
    std::string CheckWrite(Access& access) const;

    // The server's own records live under this root key.
    static constexpr const char* kServerRoot = "RigsmithServer";

private:
    struct Check {
        std::string name;
        std::vector<std::string> args;  // "$x" names a key of the path, others are literal
    };
    struct Rule {
        std::vector<std::string> pattern;
        std::vector<std::vector<Check>> allow;
        std::string text;
    };
    static std::vector<Rule> ParseList(const json& list, bool forWrites);
    static const Rule* Match(const std::vector<Rule>& rules, const CloudPath& path,
                             std::map<std::string, std::string>& vars);

    std::vector<Rule> read_;
    std::vector<Rule> write_;
};

}  // namespace rig::server
