/*
 * Static calls reach the scene through notController, which Awake fills and Start confirms or
 * gives up. Each call looks up its prefab and its parent first, and logs a warning and returns if
 * one is missing. The overlay is remembered in a static reference so that a later call can remove
 * it, while strips are not tracked after they are placed.
 */
#include "game/core/ui/NotificationController.h"

#include "engine/Log.h"
#include "engine/ui/Graphic.h"

void NotificationController::Awake() {
    // Registering this early lets the static calls work before Start has run.
    if (!notController) notController = rig::Ref<NotificationController>(this);
}

void NotificationController::Start() {
    // The search counts this object too, so a result above 1 means another one carries the tag.
    if (rig::GameObject::FindGameObjectsWithTag(gameObject()->tag()).size() > 1) {
        // Gives up the registration first, so that notController does not refer to an object being
        // destroyed.
        if (notController.get() == this) notController.reset();
        rig::Object::Destroy(gameObject());
        return;
    }
    // The one that remains is the registered one.
    notController = rig::Ref<NotificationController>(this);
}

void NotificationController::ShowInternetException() {
    NotificationController* c = notController.get();
    if (!c || !c->internetExceptionPrefab) {
        rig::Debug::LogWarning("No notification controller to show the connection overlay");
        return;
    }
    rig::GameObject* parent = rig::GameObject::FindWithTag("Notification");
    if (!parent) {
        rig::Debug::LogWarning("No object tagged 'Notification' for the connection overlay");
        return;
    }
    rig::GameObject* copy =
        rig::GameObject::Instantiate(c->internetExceptionPrefab.get(), parent->transform(), false);
    copy->SetName("Internet Exception");
    internetExceptionObject = rig::Ref<rig::GameObject>(copy);
}

void NotificationController::HideInternetException() {
    // Without an open overlay the reference is empty and the call does nothing.
    if (rig::GameObject* o = internetExceptionObject.get()) rig::Object::Destroy(o);
    internetExceptionObject.reset();
}

void NotificationController::LinerNotification(const std::string& notificationText,
                                               LinearNotificationType lnt) {
    NotificationController* c = notController.get();
    if (!c || !c->linearNotificationPrefab) {
        rig::Debug::LogWarning("No notification controller for: " + notificationText);
        return;
    }
    rig::Transform* layout = nullptr;
    // Looks at direct children, and the first with this name wins.
    for (rig::Transform* t : c->transform()->Children())
        if (t->gameObject()->name() == "Notification Layout") {
            layout = t;
            break;
        }
    if (!layout) {
        rig::Debug::LogWarning("The notification controller has no 'Notification Layout'", c);
        return;
    }
    rig::GameObject* n =
        rig::GameObject::Instantiate(c->linearNotificationPrefab.get(), layout, false);
    // The label is expected on the strip's first child; a prefab without it still appears, with
    // its text unset.
    if (n->transform()->childCount() > 0)
        if (auto* label = n->transform()->GetChild(0)->gameObject()->GetComponent<rig::Text>())
            label->SetText(notificationText);
    // A value outside the three types keeps this colour and gives a transparent strip.
    rig::Color color = rig::Color::clear();
    switch (lnt) {
        case LinearNotificationType::Error:
            color = c->errorColor;
            break;
        case LinearNotificationType::Information:
            color = c->informationColor;
            break;
        case LinearNotificationType::Success:
            color = c->successColor;
            break;
    }
    if (auto* img = n->GetComponent<rig::Image>()) img->color = color;
}
