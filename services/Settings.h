#pragma once
// The product's settings: every server address, key and id that it reads from its
// deployment rather than from code. They come from one JSON file of string values:
//   $<PREFIX>_SETTINGS (Application's prefix), else the path given with SetFilePath (the
//   command line), else <configPath>/settings.json.
// Keys the file does not hold answer their default; the product adds its defaults
// (AddDefaults) at start-up, and they point at loopback.
// Secret settings (keys, tokens, passwords) are never logged or shown: use Redacted()
// whenever a setting is displayed.

#include <map>
#include <optional>
#include <string>

namespace rig {

class Settings {
public:
    // The value of a setting: a value set in-process, else the file's, else the built-in
    // default, else "".
    static std::string Get(const std::string& key);
    // The same, but nothing when neither an override, the file nor a default has the key.
    static std::optional<std::string> Find(const std::string& key);
    // A whole-number setting; `fallback` when missing or not a number.
    static long long GetInt(const std::string& key, long long fallback);
    static double GetDouble(const std::string& key, double fallback);

    // In-process values (command-line options, tests). They win over the file.
    static void Set(const std::string& key, std::string value);
    static void Unset(const std::string& key);
    static void ClearOverrides();

    // Where the file is read from, and a command-line replacement for it ("" = none).
    static std::string FilePath();
    static void SetFilePath(std::string path);
    // Reads the file again (it is read on first use). A file that cannot be read is
    // reported in the log by its path and error and leaves only the defaults.
    static void Reload();

    // Whether the key names a secret (its name ends in Key, Secret, Token or Password).
    static bool IsSecret(const std::string& key);
    // The value for display: secrets as "<hidden>".
    static std::string Redacted(const std::string& key);

    // The defaults: the services' own (remote configuration, sign-in, HTTP time-out,
    // reachability) and those the product adds at start-up (its servers and ids).
    static const std::map<std::string, std::string>& Defaults();
    static void AddDefaults(const std::map<std::string, std::string>& defaults);
};

}  // namespace rig
