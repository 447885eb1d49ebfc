/*
 * Moves the player record between the game and its single cloud copy, with one button for each
 * direction. Enabling the panel puts both buttons into a loading look; a successful sign-in opens
 * upload and starts the cloud look-up, whose answer decides whether download opens. The buttons
 * themselves hold the state: their child objects show loading or normal, and the interactable flag
 * says whether they can be used. Answers may come late, so the callbacks reach the panel through a
 * Ref and stop when it is gone.
 */
#include "game/user/RestoringController.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Selectable.h"
#include "game/core/json/JSON.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/online/GameServicesManager.h"
#include "game/core/ui/PopupDialog.h"
#include "game/user/DataBaseController.h"
#include "game/user/GameLoading.h"
#include "game/user/VersionMerger.h"
#include "services/GamesServices.h"

namespace Caseworks::User {

std::string RestoringController::LocalUserId() {
    return GameServicesManager::GetUserID();
}

// Hides every child and then shows LoadingCircle. The order matters, because the circle is a child
// too and the loop has just hidden it.
void RestoringController::SetLoading(rig::GameObject* button) {
    if (!button) return;
    rig::Transform* t = button->transform();
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(false);
    if (auto* circle = t->Find("LoadingCircle")) circle->gameObject()->SetActive(true);
}

// Brings back just Icon and Text, by name; another child hidden by SetLoading stays hidden.
void RestoringController::SetNormal(rig::GameObject* button) {
    if (!button) return;
    rig::Transform* t = button->transform();
    for (const char* name : {"Icon", "Text"})
        if (auto* child = t->Find(name)) child->gameObject()->SetActive(true);
    if (auto* circle = t->Find("LoadingCircle")) circle->gameObject()->SetActive(false);
}

void RestoringController::SetAvailable(rig::GameObject* button, bool available) {
    if (!button) return;
    if (auto* b = button->GetComponent<rig::Button>()) b->SetInteractable(available);
    if (auto* image = button->GetComponent<rig::Image>())
        image->sprite = available ? ActiveButtonSprite : UnActiveButtonSprite;
}

bool RestoringController::UploadAvailable() const {
    auto* b = UploadButton ? UploadButton->GetComponent<rig::Button>() : nullptr;
    return b && b->interactable();
}

bool RestoringController::DownloadAvailable() const {
    auto* b = DownloadButton ? DownloadButton->GetComponent<rig::Button>() : nullptr;
    return b && b->interactable();
}

void RestoringController::Play(rig::GameObject* button, const char* clip) {
    if (!button) return;
    auto* animation = button->GetComponent<rig::Animation>();
    // Without the clip the button's loading look ends here.
    if (!animation || !animation->Play(clip)) SetNormal(button);
}

void RestoringController::OnEnable() {
    if (auto* h = AndroidHeader.get()) h->SetActive(true);
    if (auto* h = IOSHeader.get()) h->SetActive(false);
    // Both directions stay locked until the sign-in is known. This runs on each enable, so a
    // reopened panel looks at the cloud again.
    for (auto* button : {UploadButton.get(), DownloadButton.get()}) {
        SetLoading(button);
        SetAvailable(button, false);
    }
    if (auto* label = versionAndHash.get()) {
        auto user = DataBaseController::localUser();
        label->SetText(rig::Application::version() + " | " + (user ? user->userHash : ""));
    }
    rig::Ref<RestoringController> self(this);
    // Shared by the already signed-in path and the later answer. Upload opens at once, while
    // download keeps its loading look until LookUpCloudCopy has an answer.
    auto signedIn = [self] {
        auto* panel = self.get();
        if (!panel) return;
        panel->SetNormal(panel->UploadButton.get());
        panel->SetAvailable(panel->UploadButton.get(), true);
        panel->LookUpCloudCopy();
    };
    if (GameServicesManager::IsAuthenticated()) return signedIn();
    GameServicesManager::Authenticate(
        [signedIn](bool ok) {
            // On failure signedIn does not run, so both buttons keep loading and stay locked
            // behind the message.
            if (ok) return signedIn();
            PopupDialog::Show(PopupType::Error, "Can't log in to " +
                                                    GameServicesManager::Platform() +
                                                    "\nRestart game or try again later!");
        },
        false);
}

void RestoringController::LookUpCloudCopy() {
    const std::string id = LocalUserId();
    rig::Ref<RestoringController> self(this);
    // One ending for both paths: found is false without an id, on a failed request or for a
    // missing node, and then raw is not used. The loading look ends in each case.
    auto done = [self](bool found, const std::string& raw) {
        auto* panel = self.get();
        if (!panel) return;
        panel->SetNormal(panel->DownloadButton.get());
        bool offer = false;
        if (found) {
            auto copy = GameLoading::ReadStoredUser(raw);
            auto user = DataBaseController::localUser();
            // A copy is offered when it can be read and carries another hash: local A against
            // cloud B opens the button, while A against A or an unreadable copy keeps it locked.
            offer = copy && user && copy->userHash != user->userHash;
        }
        panel->SetAvailable(panel->DownloadButton.get(), offer);
    };
    if (id.empty()) return done(false, "");
    DataBaseController::GetReference()
        .Child(kSavesNode)
        .Child(id)
        .GetValueAsync([done](const rig::DatabaseResult& r) {
            done(r.success && r.snapshot.Exists(), r.snapshot.GetRawJsonValue());
        });
}

void RestoringController::UploadSave() {
    if (!GameServicesManager::IsAuthenticated()) {
        PopupDialog::Show(PopupType::Error,
                          LanguageTranslator::TranslateByKey("popupErrorYouNotLoggedIn") + " " +
                              GameServicesManager::Platform());
        return;
    }
    SetLoading(UploadButton.get());
    const std::string id = LocalUserId();
    auto user = DataBaseController::localUser();
    // SetLoading has already run, so this exit goes through Play; a plain return would leave the
    // circle showing.
    if (id.empty() || !user) return Play(UploadButton.get(), "LoadButtonError");
    rig::Ref<RestoringController> self(this);
    // The record is turned into JSON here, before the request goes out, so changes made while it
    // runs are not in the copy.
    DataBaseController::GetReference()
        .Child(kSavesNode)
        .Child(id)
        .SetRawJsonValueAsync(JSON::To(*user), [self](const rig::DatabaseResult& r) {
            auto* panel = self.get();
            if (!panel) return;
            if (!r.success) {
                rig::Debug::LogWarning("[RestoringController] Upload failed: " + r.error);
                return panel->Play(panel->UploadButton.get(), "LoadButtonError");
            }
            panel->Play(panel->UploadButton.get(), "LoadButtonSuccess");
            // The cloud now holds the hash of the record just sent, so by the rule in
            // LookUpCloudCopy there is nothing to offer.
            panel->SetAvailable(panel->DownloadButton.get(), false);
        });
}

void RestoringController::DownloadSave() {
    if (!GameServicesManager::IsAuthenticated()) {
        PopupDialog::Show(PopupType::Error,
                          LanguageTranslator::TranslateByKey("popupErrorYouNotLoggedIn") + " " +
                              GameServicesManager::Platform());
        return;
    }
    SetLoading(DownloadButton.get());
    const std::string id = LocalUserId();
    if (id.empty()) return Play(DownloadButton.get(), "LoadButtonError");
    rig::Ref<RestoringController> self(this);
    DataBaseController::GetReference()
        .Child(kSavesNode)
        .Child(id)
        .GetValueAsync([self](const rig::DatabaseResult& r) {
            auto* panel = self.get();
            if (!panel) return;
            const std::string raw = r.snapshot.GetRawJsonValue();
            auto copy =
                r.success && r.snapshot.Exists() ? GameLoading::ReadStoredUser(raw) : nullptr;
            if (!copy) {
                rig::Debug::LogWarning("[RestoringController] No readable copy to restore" +
                                       (r.error.empty() ? std::string() : ": " + r.error));
                return panel->Play(panel->DownloadButton.get(), "LoadButtonError");
            }
            // Missing sub-records are filled in before the copy becomes the local record, so
            // readers of that record do not meet the gaps.
            DataBaseController::SetLocalUser(GameLoading::ProcessNullFields(copy));
            DataBaseController::SaveLocalUser();
            // Gets the text as it was stored, without the filled gaps, once the copy is the local
            // record.
            VersionMerger::CheckMerge(raw);
            panel->Play(panel->DownloadButton.get(), "LoadButtonSuccess");
            // Comes last so that the scene starts with the restored record already set and saved.
            rig::SceneManager::LoadScene(1);
        });
}

}  // namespace Caseworks::User
