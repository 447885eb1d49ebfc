#pragma once
// The restore panel: one copy of the player record in the cloud database under
// "PlayerSaves/<games-services id>", uploaded and brought back by the player's buttons.
//
// A download is offered only for a copy of another record than the one in use (another
// userHash). A download that finds no node, or a node that is not a readable record, fails
// like a failed request ("LoadButtonError") and leaves the record in use as it was.

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Texture.h"
#include "engine/ui/Graphic.h"

namespace Caseworks::User {

class RestoringController : public rig::MonoBehaviour {
public:
    static constexpr const char* kSavesNode = "PlayerSaves";

    rig::Ref<rig::GameObject> UploadButton;
    rig::Ref<rig::GameObject> DownloadButton;
    const rig::Sprite* ActiveButtonSprite = nullptr;
    const rig::Sprite* UnActiveButtonSprite = nullptr;
    rig::Ref<rig::GameObject> AndroidHeader;
    rig::Ref<rig::GameObject> IOSHeader;
    rig::Ref<rig::Text> versionAndHash;

    void OnEnable() override;
    void UploadSave();
    void DownloadSave();

    // Whether each button is available now.
    bool UploadAvailable() const;
    bool DownloadAvailable() const;

    template <class V>
    void Fields(V& v) {
        v("UploadButton", UploadButton);
        v("DownloadButton", DownloadButton);
        v("ActiveButtonSprite", ActiveButtonSprite);
        v("UnActiveButtonSprite", UnActiveButtonSprite);
        v("AndroidHeader", AndroidHeader);
        v("IOSHeader", IOSHeader);
        v("versionAndHash", versionAndHash);
    }

private:
    void LookUpCloudCopy();
    void SetLoading(rig::GameObject* button);
    void SetNormal(rig::GameObject* button);
    void SetAvailable(rig::GameObject* button, bool available);
    void Play(rig::GameObject* button, const char* clip);
    static std::string LocalUserId();
};

}  // namespace Caseworks::User
