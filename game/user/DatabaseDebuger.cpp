/*
 * Keeps at most one value listener on a chosen database path and appends the raw JSON of each
 * event without an error to a text field, in debug builds only.
 */
#include "game/user/DatabaseDebuger.h"

#include "engine/Log.h"

namespace Caseworks::User {

void DatabaseDebuger::Start() {
    defaultInstance = rig::CloudDatabase::DefaultInstance();
    reference = defaultInstance ? defaultInstance->RootReference() : rig::DatabaseReference();
}

void DatabaseDebuger::ChangeURL() {
    if (inf) url = inf->text();
}

void DatabaseDebuger::SetNewEvent() {
#ifdef NDEBUG
    rig::Debug::LogWarning("[DatabaseDebuger] Watching database paths is for debug builds only.");
#else
    // The old listener has to go first, while urlReference still names the path it was added to;
    // once the reference is replaced, the removal would be asked of the new path.
    ResetNewEvent();
    urlReference = reference.Child(url);
    rig::Ref<DatabaseDebuger> self(this);
    listener_ = rig::MakeListener([self](const rig::DatabaseEvent& e) {
        auto* panel = self.get();
        if (!panel || !e.error.empty()) return;
        rig::Debug::Log("New");
        if (auto* text = panel->resulttext.get())
            text->SetText(text->text() + e.snapshot.GetRawJsonValue() + "; ");
    });
    urlReference.AddValueListener(listener_);
#endif
}

void DatabaseDebuger::ResetNewEvent() {
    if (listener_) urlReference.RemoveValueListener(listener_);
    listener_.reset();
}

}  // namespace Caseworks::User
