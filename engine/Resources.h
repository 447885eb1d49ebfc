#pragma once
// Content by path under the assets folder ($<PREFIX>_ASSETS, RIGSMITH_ASSETS for the game, else the
// folder the build was configured with). Text assets are looked up as <path>.json, <path>.txt, then
// <path>. A missing resource gives nothing and one log line, never a crash. Loaders for further
// kinds (templates, sprites) register themselves by type.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace rig {

class Resources {
public:
    static std::string Root();
    static void SetRoot(std::string path);
    // The file a resource path names, if one exists (tries the text extensions). The path is
    // relative to the root; one that is absolute, or that leads outside the root once its
    // "..", "." and links are resolved, names nothing.
    static std::optional<std::string> FindFile(const std::string& path,
                                               std::initializer_list<const char*> extensions = {
                                                   ".json", ".txt", ""});
    static std::optional<std::string> LoadText(const std::string& path);
    // Whether the path names a file, without logging.
    static bool Exists(const std::string& path);

    // Typed loads through registered loaders: Load<GameObject>("Prefabs/X"), Load<Sprite>(...).
    template <class T>
    static T* Load(const std::string& path) {
        auto it = Loaders().find(std::type_index(typeid(T)));
        if (it == Loaders().end()) return nullptr;
        std::any r = it->second(path);
        if (!r.has_value()) return nullptr;
        return std::any_cast<T*>(r);
    }
    template <class T>
    static void RegisterLoader(std::function<T*(const std::string& path)> loader) {
        Loaders()[std::type_index(typeid(T))] = [loader](const std::string& p) -> std::any {
            T* v = loader(p);
            if (!v) return {};
            return std::any(v);
        };
    }

private:
    static std::unordered_map<std::type_index, std::function<std::any(const std::string&)>>&
    Loaders();
};

}  // namespace rig
