#pragma once
// Places "linear" notifications (a coloured strip with a line of text) into the layout
// under the controller, and shows or hides the lost-connection overlay. One controller
// remains per game: a later one with the same tag removes itself when it starts.

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

enum class LinearNotificationType { Error = 0, Information = 1, Success = 2 };

class NotificationController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "NotificationController";
    static inline rig::Ref<NotificationController> notController;
    static inline rig::Ref<rig::GameObject> internetExceptionObject;

    rig::Ref<rig::GameObject> internetExceptionPrefab;
    rig::Ref<rig::GameObject> linearNotificationPrefab;
    rig::Color errorColor{1, 0, 0, 1};
    rig::Color informationColor{1, 1, 1, 1};
    rig::Color successColor{0, 1, 0, 1};

    // A copy of the overlay, named "Internet Exception", under the object tagged
    // "Notification".
    static void ShowInternetException();
    static void HideInternetException();
    static void LinerNotification(const std::string& notificationText, LinearNotificationType lnt);

    void Awake() override;
    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("internetExceptionPrefab", internetExceptionPrefab);
        v("linearNotificationPrefab", linearNotificationPrefab);
        v("errorColor", errorColor);
        v("informationColor", informationColor);
        v("successColor", successColor);
    }
};
