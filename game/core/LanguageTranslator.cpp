/*
 * Keeps the one active translation table, which lookup, replacement and read access all reach
 * through ActiveTable.
 */
#include "game/core/LanguageTranslator.h"

#include <utility>

namespace Caseworks {

LanguageTranslator::Table& LanguageTranslator::ActiveTable() {
    // Built on the first call, so code running during static initialization still finds a
    // constructed, empty table.
    static Table table;
    return table;
}

std::string LanguageTranslator::TranslateByKey(const std::string& key) {
    const Table& table = ActiveTable();
    auto it = table.find(key);
    return it == table.end() ? key : it->second;
}

void LanguageTranslator::SetTable(Table table) {
    ActiveTable() = std::move(table);
}

const LanguageTranslator::Table& LanguageTranslator::GetTable() {
    return ActiveTable();
}

}  // namespace Caseworks
