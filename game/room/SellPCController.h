#pragma once
// The windows that work on a whole computer of the inventory: the picker (every owned
// computer, handing the chosen record to its opener), the sale window ("SellPCPanel": the
// active computer sold at once for its instant price) and the disassembly window
// ("DisassemblePanel": its parts back into the inventory). A computer handed over with an
// order can be neither sold nor taken apart. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

namespace Caseworks::Data {
class PC;
}
namespace Caseworks::User {
class User;
}

class PCSelectController : public rig::MonoBehaviour {
public:
    std::function<void(std::shared_ptr<Caseworks::Data::PC>)> onSelect;
    rig::Ref<rig::GameObject> MainPanel;
    rig::Ref<rig::GameObject> NoOnePC;
    rig::Ref<rig::GameObject> PCButtonPrefab;

    void Start() override;
    void Initialize(std::function<void(std::shared_ptr<Caseworks::Data::PC>)> callback);
    void Select(std::shared_ptr<Caseworks::Data::PC> pc);
    void Close();
    void CloseImmidiately();

    template <class V>
    void Fields(V& v) {
        v("MainPanel", MainPanel);
        v("NoOnePC", NoOnePC);
        v("PCButtonPrefab", PCButtonPrefab);
    }
    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(MainPanel);
        map.Remap(NoOnePC);
    }

private:
    void ShowList();
};

// Shared by the sale and the disassembly windows (identical fields).
class PCWindowBase : public rig::MonoBehaviour {
public:
    rig::Ref<rig::GameObject> Content;
    rig::Ref<rig::Button> SellButton;
    rig::Ref<rig::GameObject> overviewFlexPrefab;
    int PCID = -1;
    std::shared_ptr<Caseworks::Data::PC> ActivePC;

    void Start() override;
    void Initialize(int computerIndex);
    void ShowItems();
    void Close();

    template <class V>
    void Fields(V& v) {
        v("Content", Content);
        v("SellButton", SellButton);
        v("overviewFlexPrefab", overviewFlexPrefab);
    }
    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(Content);
        map.Remap(SellButton);
    }

protected:
    void SetBusy(const char* label, bool busy);
    // The player, when the record at PCID is still this window's computer (the room may have
    // been rebuilt since the window opened) and it may leave the inventory; null otherwise. A
    // computer given by a task stays, with `refusal` in an error popup.
    std::shared_ptr<Caseworks::User::User> PlayerToRemoveFrom(const std::string& refusal);
    // Takes the computer's case object off the room, hides the context menu, rebuilds the
    // room and ends a running system window of the computer.
    void AfterRemoval();
};

class SellPCController : public PCWindowBase {
public:
    void Sell();
    void ShowItems();
};

class DisassembleController : public PCWindowBase {
public:
    void Disassemble();
};
