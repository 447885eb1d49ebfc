#pragma once
// The 57 stages of the tour, as one table: for each stage the screen it shows on, whether
// its set-up first makes the previous stage's blocked buttons clickable again (restore),
// which tagged button it leaves clickable, where its panel goes, what it waits for (its
// panel's complete button, a click, or a report of another screen through a hook) and how it
// moves on: own-next (the stage after the one its handler last showed) or active-next (the
// stage after the one on display, TutorialController::NextStage).
//
// Every set-up runs one frame after the panel was shown (TutorialController::DisplayStage).
// The panel's own buttons (complete, skip) are never blocked. Handlers are added to buttons
// after the buttons' own ones and never taken off; hooks stay set until replaced or the end
// of the tour (TutorialController::ClearEvents).

#include <functional>
#include <memory>
#include <vector>

namespace Caseworks::Tutorial {

struct StageContext;

// Where a stage shows.
enum class StageScreen { Room, Orders, Workshop, DetailCard, OS };
// Which buttons a stage leaves clickable under "Canvas" (beside its panel's own).
enum class StageBlock { None, Only, Nothing };
// Where its panel goes: as created under "Canvas"; beside the tagged object (under it at
// (-64, 0)); in the group of its button (under the button's parent, keeping its layout);
// inside it (under it, keeping its layout).
enum class StagePlace { Canvas, Beside, Group, Inside };
// What it waits for.
enum class StageAwait {
    Complete,      // the panel's complete button
    CompleteSkip,  // the complete or the skip button (stage 0 only)
    Click,         // a click on the tagged button
    ItemInsert,    // a part landing in its place in the workshop
    LastHWItem,    // a click on the last part card shown
    CaseOnTable,   // the case put on the work table in the room
    CaseOnGround,  // the case released away from the table
};
// What follows the awaited event.
enum class StageThen {
    OwnNext,     // own-next (after `delay` seconds when set)
    ActiveNext,  // active-next (after `delay` seconds when set)
    PanelOnly,   // only the panel goes (another stage's handler moves on)
    Hook,        // the panel goes; `hook` is set to active-next (after `delay` when set)
    Scene,       // the panel goes; the scene action of `scene` is registered as own-next
    CupOpen,     // the panel goes; the workshop's cover-open hook is set to own-next
    CupClose,    // the panel goes; the workshop's cover-closed hook is set to own-next
    Finish,      // the panel goes; the tour ends
};

struct StageRow {
    int index;
    StageScreen screen;
    bool restore;
    StageBlock block;
    // The tagged object the stage is about: the button left clickable and clicked, or the
    // object its panel is placed by.
    const char* tag;
    StageAwait await;
    StageThen then;
    StagePlace place = StagePlace::Canvas;
    // The button of `tag` looked up once at set-up (else at each test).
    bool lookupOnce = false;
    // A tag whose button the set-up makes unclickable.
    const char* unclickable = nullptr;
    // Made unclickable at the click: the clicked button itself, and another tag's.
    bool disableClicked = false;
    const char* unclickableOnClick = nullptr;
    std::function<void()>* hook = nullptr;
    const char* scene = nullptr;
    float delay = 0;
    // Taps on 3D objects switched off at set-up.
    bool raysOff = false;
    // At the click, the room's case (the object tagged "PCCase") stops taking taps.
    bool caseOff = false;
};

class TutorialStages {
public:
    // The 57 rows, row i for stage i.
    static const std::vector<StageRow>& Table();
    // The set-up of the context's stage (its number as created).
    static void SetUp(const std::shared_ptr<StageContext>& context);
    // The tags each stage needs to find on its screen, for the content check.
    static std::vector<const char*> TagsOf(const StageRow& row);
};

}  // namespace Caseworks::Tutorial
