#pragma once
// The static translation lookup the whole game calls: a key goes in, the text of the
// active language comes out. The table starts empty; the language service sets it.
// A key the table lacks comes back unchanged. Main thread only.

#include <string>
#include <unordered_map>

namespace Caseworks {

class LanguageTranslator {
public:
    using Table = std::unordered_map<std::string, std::string>;

    // The text of `key` in the active table, or `key` itself when the table lacks it.
    static std::string TranslateByKey(const std::string& key);

    // Replaces the active table.
    static void SetTable(Table table);
    static const Table& GetTable();

private:
    static Table& ActiveTable();
};

}  // namespace Caseworks
