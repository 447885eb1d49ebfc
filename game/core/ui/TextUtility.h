#pragma once
// Shows textFormat with the given values in its numbered placeholders ("{0} of {1}").

#include <string>
#include <vector>

#include "engine/Component.h"

class TextUtility : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TextUtility";
    std::string textFormat;

    void SetValue(const std::vector<std::string>& values);
    // "{n}" (also "{n,width}" and "{n:format}", the format ignored for texts) replaced by
    // values[n]; "{{" and "}}" stand for braces. A placeholder without a value stays as it is.
    static std::string Compose(const std::string& format, const std::vector<std::string>& values);

    template <class V>
    void Fields(V& v) {
        v("textFormat", textFormat);
    }
};
