/*
 * Expands numbered placeholders in a single left-to-right pass and writes the result to the
 * object's label. Inserted values are not scanned again, so braces inside a value stay as text.
 */
#include "game/core/ui/TextUtility.h"

#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

std::string TextUtility::Compose(const std::string& f, const std::vector<std::string>& values) {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and not a value.
        if ((c == '{' || c == '}') && i + 1 < f.size() && f[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        size_t close = f.find('}', i);
        // An opening brace that is never closed ends the scan, with the rest copied unchanged.
        if (close == std::string::npos) {
            out += f.substr(i);
            break;
        }
        std::string body = f.substr(i + 1, close - i - 1);
        size_t cut = body.find_first_of(",:");
        std::string index = body.substr(0, cut);
        char* end = nullptr;
        long n = std::strtol(index.c_str(), &end, 10);
        // An index that is empty, not a pure number, negative or too large keeps its placeholder:
        // with one value, "{1}" stays "{1}".
        if (index.empty() || *end || n < 0 || n >= static_cast<long>(values.size())) {
            out += f.substr(i, close - i + 1);
        } else {
            std::string v = values[static_cast<size_t>(n)];
            if (cut != std::string::npos && body[cut] == ',') {
                // The sign picks the side: for "ab", "{0,5}" puts three spaces before it and
                // "{0,-5}" three after. Longer values are not cut.
                long width = std::strtol(body.c_str() + cut + 1, nullptr, 10);
                size_t w = static_cast<size_t>(width < 0 ? -width : width);
                if (v.size() < w)
                    v = width < 0 ? v + std::string(w - v.size(), ' ')
                                  : std::string(w - v.size(), ' ') + v;
            }
            out += v;
        }
        i = close;
    }
    return out;
}

void TextUtility::SetValue(const std::vector<std::string>& values) {
    if (auto* t = GetComponent<rig::Text>()) t->SetText(Compose(textFormat, values));
}
