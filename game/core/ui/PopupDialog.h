#pragma once
// The game's message box: a titled text with one OK button, shown as a modal window of
// the game's own UI on top of everything else. Show returns at once; the frame loop
// goes on while the box is open, and the player's OK closes it. Headers are fixed
// English texts, whatever the language.

#include <map>
#include <string>

#include "engine/GameObject.h"

enum class PopupType { Error = 0, Warning = 1, Info = 2 };

class PopupDialog {
public:
    static const std::map<PopupType, std::string>& popupHeaderTranslations();

    static void Show(PopupType popupType, const std::string& text);
    // The same as Show(PopupType::Info, text).
    static void Show(const std::string& text);
    // A box with a header of its own (a fixed English text too).
    static void ShowWithHeader(const std::string& header, const std::string& text);

    // The boxes now open, oldest first (their header and message labels are the
    // children "Window/Header" and "Window/Message").
    static std::vector<rig::GameObject*> OpenDialogs();

private:
    static rig::GameObject* Layer();
};
