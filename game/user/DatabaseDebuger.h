#pragma once
// A developer's panel that watches one path of the cloud database and appends each value it
// reports. It shows any path it is given, so it belongs in developer scenes only: no scene
// the game ships uses it, and it watches nothing unless the build is a debug one.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "services/CloudDatabase.h"

namespace Caseworks::User {

class DatabaseDebuger : public rig::MonoBehaviour {
public:
    rig::Ref<rig::InputField> inf;
    rig::Ref<rig::Text> resulttext;
    std::string url;
    rig::DatabaseReference urlReference;
    static inline rig::DatabaseReference reference;
    static inline std::shared_ptr<rig::CloudDatabase> defaultInstance;

    void Start() override;
    void OnDestroy() override { ResetNewEvent(); }
    void ChangeURL();
    void SetNewEvent();
    void ResetNewEvent();

    template <class V>
    void Fields(V& v) {
        v("inf", inf);
        v("resulttext", resulttext);
        v("url", url);
    }

private:
    rig::DatabaseListener listener_;
};

}  // namespace Caseworks::User
