#pragma once
// Puts a button into a loading state while a request runs: not interactable, its direct
// children hidden and the loading circle shown. StopLoading shows every direct child
// (also one hidden before) and hides the circle.

#include <string>

#include "engine/Component.h"

class ButtonLoading : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ButtonLoading";
    std::string LoadingObjectName = "LoadingCircle";

    void StartLoading();
    void StopLoading();

    template <class V>
    void Fields(V& v) {
        v("LoadingObjectName", LoadingObjectName);
    }
};
