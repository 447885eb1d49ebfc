/*
 * Drives a simulated BIOS screen: it shows a computer's stored settings, colours the screen with
 * their theme, and turns typed numbers back into settings. Start wires the buttons and calls
 * GenerateUI, which copies the stored values into the texts and fields. Applying goes the other
 * way: the field texts pass through BIOSRules::Read and Check into a copy, which is stored only
 * when the result is Valid. Button actions wait behind a spinner and are dropped if the software
 * panel has moved on meanwhile. Changes to the stored BIOS are made inside UserOperations::Edit.
 */
#include "game/os/BIOSController.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/serial/EnumNames.h"
#include "game/catalogue/EnumDisplayNames.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/os/SoftwareController.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

using Caseworks::Data::BIOS;
using Caseworks::Data::PC;

namespace {

// Used when the stored settings carry no theme. It has to stay in a form that HtmlColor accepts,
// or the screen would get no tint at all.
const char* const kDefaultTheme = "#0F15B5";

// This helper and the ones below skip a widget that is unassigned or gone, so a screen lacking
// some of them still fills the rest.
void SetText(const rig::Ref<rig::Text>& t, const std::string& s) {
    if (rig::Text* text = t.get()) text->SetText(s);
}
void SetField(const rig::Ref<rig::InputField>& f, int value) {
    if (rig::InputField* field = f.get()) field->SetText(std::to_string(value));
}
// A missing field reads as empty text, which WholeNumber refuses. A missing CPU field therefore
// fails the whole entry instead of counting as zero.
std::string FieldText(const rig::Ref<rig::InputField>& f) {
    rig::InputField* field = f.get();
    return field ? field->text() : std::string();
}
void SetActive(const rig::Ref<rig::GameObject>& go, bool on) {
    if (rig::GameObject* g = go.get()) g->SetActive(on);
}
// Accepts and returns null, so calls can be nested to reach a grandchild and the result handed
// straight to Tint.
rig::GameObject* ChildAt(rig::GameObject* go, int index) {
    if (!go || index >= go->transform()->childCount()) return nullptr;
    return go->transform()->GetChild(index)->gameObject();
}
void Tint(rig::GameObject* go, rig::Color c) {
    if (!go) return;
    if (auto* g = go->GetComponent<rig::Graphic>()) g->SetColor(c);
}
std::string Mhz(int value) {
    return std::to_string(value) + "MHz";
}
std::string Gigabytes(float total) {
    return Caseworks::Data::MemorySize(total, Caseworks::Data::MemoryUnit::Gb).ToString();
}
// Converts each part to gigabytes before adding, so parts stored in different units sum correctly;
// empty slots are skipped. Two modules of 8 GB give 16. The member pointer lets RAM and video
// cards share the loop.
template <class T>
float TotalGb(const std::vector<std::shared_ptr<T>>& parts,
              Caseworks::Data::MemorySize T::*member) {
    float total = 0;
    for (const auto& part : parts)
        if (part) total += ((*part).*member).ToGb().size;
    return total;
}

}  // namespace

const char* BIOSCheckName(BIOSCheck check) {
    switch (check) {
        case BIOSCheck::Valid:
            return "Valid";
        case BIOSCheck::NotAWholeNumber:
            return "NotAWholeNumber";
        case BIOSCheck::CPUTooLow:
            return "CPUTooLow";
        case BIOSCheck::CPUTooHigh:
            return "CPUTooHigh";
        case BIOSCheck::RAMTooLow:
            return "RAMTooLow";
        case BIOSCheck::RAMTooHigh:
            return "RAMTooHigh";
        case BIOSCheck::GPUTooLow:
            return "GPUTooLow";
        case BIOSCheck::GPUTooHigh:
            return "GPUTooHigh";
        case BIOSCheck::GPUMemoryTooHigh:
            return "GPUMemoryTooHigh";
    }
    // Reached only by a value outside the enumerators, since the switch has no default.
    return "?";
}

// ---- the rules

std::optional<int> BIOSRules::WholeNumber(const std::string& text) {
    // Spaces are trimmed by hand because from_chars does not skip them. " +120 " gives 120, while
    // "12.5", "12a" and blank text give nothing.
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    if (a == b) return std::nullopt;
    const char* first = text.data() + a;
    const char* last = text.data() + b;
    // from_chars takes a minus sign but not a plus. After a lone "+" nothing is left, and the test
    // below refuses it.
    if (*first == '+') ++first;
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // end must reach last, or trailing characters such as the ".5" of "12.5" would be dropped
    // silently. A number too large for int, such as 3000000000, is reported through ec.
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

// Accepts '#' followed by exactly six or eight hex digits, so "#0F15B5" passes and the short form
// "#FFF" does not. The form is checked here before Parse sees the text.
std::optional<rig::Color> BIOSRules::HtmlColor(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    return rig::Color::Parse(text);
}

// out is both input and output: it brings the current settings and receives the typed ones. Fields
// for RAM or a GPU that may not be overclocked are not read, so their old values stay and stray
// text in them does no harm.
BIOSCheck BIOSRules::Read(const PC& pc, const BIOSEntry& e, float skill, const BIOSFactors& f,
                          BIOS& out) {
    // Parsing goes into a copy, so an entry with one bad number leaves out untouched, even if the
    // numbers before it were good.
    BIOS read = out;
    auto take = [](const std::string& text, int& into) {
        auto v = WholeNumber(text);
        if (v) into = *v;
        return v.has_value();
    };
    if (!take(e.cpuBaseClock, read.cpuBaseClock) ||
        !take(e.cpuClockMultiplier, read.cpuClockMultiplier))
        return BIOSCheck::NotAWholeNumber;
    if (pc.RAMOverclockingAllowed() && !take(e.ramFrequency, read.ramFrequency))
        return BIOSCheck::NotAWholeNumber;
    if (pc.GPUOverclockingAllowed() && (!take(e.gpuFrequency, read.gpuFrequency) ||
                                        !take(e.gpuMemoryFrequency, read.gpuMemoryFrequency)))
        return BIOSCheck::NotAWholeNumber;
    // Copied before the limits are checked, so after a TooLow or TooHigh result out already holds
    // the refused values. The caller must look at the result before storing it.
    out = read;
    return Check(pc, out, skill, f);
}

// Tests the CPU, then the RAM, then the GPU, and returns the first failure. An upper limit is the
// part's stock frequency times a factor for the skill, and a value exactly at the limit passes.
// With a factor of 1.2 and a 3600 MHz CPU the limit is 4320, so 100 x 43 passes and 100 x 44 is
// CPUTooHigh.
BIOSCheck BIOSRules::Check(const PC& pc, const BIOS& b, float skill, const BIOSFactors& f) {
    // The product in 64 bits: two large factors do not wrap round into the range.
    const long long product = static_cast<long long>(b.cpuBaseClock) * b.cpuClockMultiplier;
    // The lower limit is on the product, not on either factor: 100 x 9 is too low and 100 x 10 is
    // enough.
    if (product < 1000) return BIOSCheck::CPUTooLow;
    // With no CPU the stock clock is 0, so a product that passed the lower limit ends as
    // CPUTooHigh.
    const int cpuClock = !pc.CPUs.empty() && pc.CPUs[0] ? pc.CPUs[0]->frequency : 0;
    if (double(f.cpu.At(skill) * float(cpuClock)) < double(product)) return BIOSCheck::CPUTooHigh;
    if (pc.RAMOverclockingAllowed()) {
        if (b.ramFrequency < 600) return BIOSCheck::RAMTooLow;
        // The first module sets the limit for all of them. It is used without a null check, so
        // RAMOverclockingAllowed may be true only when that module exists; the first video card
        // below relies on the same rule.
        if (f.ram.At(skill) * float(pc.RAMs[0]->frequencyOfRAM) < float(b.ramFrequency))
            return BIOSCheck::RAMTooHigh;
    }
    if (pc.GPUOverclockingAllowed()) {
        // Both GPU clocks need at least 100, and either one below that gives the same result.
        if (b.gpuFrequency <= 99 || b.gpuMemoryFrequency <= 99) return BIOSCheck::GPUTooLow;
        const auto& card = *pc.videoCards[0];
        if (f.gpu.At(skill) * float(card.coreFrequency) < float(b.gpuFrequency))
            return BIOSCheck::GPUTooHigh;
        if (f.gpuMemory.At(skill) * float(card.memoryFrequency) < float(b.gpuMemoryFrequency))
            return BIOSCheck::GPUMemoryTooHigh;
    }
    return BIOSCheck::Valid;
}

// ---- the screen

std::shared_ptr<PC> BIOSController::Computer() const {
    SoftwareController* panel = softwareController.get();
    return panel ? panel->PC() : nullptr;
}

uint64_t BIOSController::Generation() const {
    SoftwareController* panel = softwareController.get();
    return panel ? panel->generation() : 0;
}

// A delayed action asks this before it runs. The panel must still exist, have the generation noted
// at the press, and be showing the BIOS; otherwise the action would work on a screen the player
// has left.
bool BIOSController::StillHere(uint64_t gen) const {
    SoftwareController* panel = softwareController.get();
    return panel && panel->generation() == gen && panel->softwareState == SoftwareState::BIOS;
}

BIOSFactors BIOSController::Factors() const {
    // The pairs are matched to the fields of BIOSFactors by position, so their order here must
    // follow that struct.
    return {{OVMCPUFrequencyMin, OVMCPUFrequencyMax},
            {OVMRAMFrequencyMin, OVMRAMFrequencyMax},
            {OVMGPUFrequencyMin, OVMGPUFrequencyMax},
            {OVMGPUMemoryFrequencyMin, OVMGPUMemoryFrequencyMax}};
}

// The loading panel covers the screen for two seconds, while GenerateUI at the end already fills
// the hidden pages, so they are complete when shown.
void BIOSController::Start() {
    started_ = true;
    SetActive(BIOSLoadingPanel, true);
    SetActive(BIOSPanel, false);
    // The callbacks hold this Ref instead of a bare this, and test it, because the screen may be
    // destroyed before a delay ends or a click arrives.
    rig::Ref<BIOSController> self(this);
    TimeService::Delay(2, [self] {
        if (BIOSController* c = self.get()) {
            SetActive(c->BIOSLoadingPanel, false);
            SetActive(c->BIOSPanel, true);
        }
    });
    const std::pair<rig::Ref<rig::Button>*, rig::Ref<rig::GameObject>*> tabs[] = {
        {&InformationTabButton, &InformationTab},
        {&CPUTabButton, &CPUTab},
        {&RAMTabButton, &RAMTab},
        {&GPUTabButton, &GPUTab},
        {&SettingsTabButton, &SettingsTab}};
    for (auto [button, page] : tabs)
        if (rig::Button* b = button->get()) {
            // The listener outlives the local table, so it captures copies of the two Refs and not
            // the table's pointers.
            rig::Ref<rig::Button> bref = *button;
            rig::Ref<rig::GameObject> pref = *page;
            b->onClick.AddListener([self, bref, pref] {
                BIOSController* c = self.get();
                if (!c) return;
                c->SetTabActive(pref.get());
                c->SetTabButtonActive(bref.get());
            });
        }
    if (rig::Button* b = ApplyButton.get())
        b->onClick.AddListener([self] {
            if (BIOSController* c = self.get()) c->ApplyButtonPressed();
        });
    if (rig::Button* b = RebootButton.get())
        b->onClick.AddListener([self] {
            if (BIOSController* c = self.get()) c->RebootButtonPressed();
        });
    if (rig::Button* b = ResetButton.get())
        b->onClick.AddListener([self] {
            if (BIOSController* c = self.get()) c->ResetButtonPressed();
        });
    GenerateUI();
}

// Rebuilds the whole display from the stored settings and overwrites what is typed in the fields.
// Without a first CPU it returns early and leaves the screen as it was.
void BIOSController::GenerateUI() {
    auto pc = Computer();
    if (!pc || pc->CPUs.empty() || !pc->CPUs[0]) return;
    auto user = Caseworks::User::DataBaseController::localUser();
    if (!pc->bios && user)
        // A computer without BIOS settings shows, and from now on keeps, the defaults.
        Caseworks::User::UserOperations::Edit(
            *user, [&](Caseworks::User::User&) { pc->InitializeBIOS(); });
    // Still empty when there was no local user to make the edit for.
    if (!pc->bios) return;
    const BIOS& bios = *pc->bios;
    const auto& cpu = *pc->CPUs[0];

    const std::string maker = pc->motherBoard ? pc->motherBoard->manufacturer : std::string();
    const rig::Sprite* logo =
        rig::Resources::Load<rig::Sprite>("Sprites/BIOSManufacturers/" + maker);
    if (rig::Image* i = MiniBIOSManufacturer.get()) i->sprite = logo;
    if (rig::Image* i = BIOSManufacturer.get()) i->sprite = logo;

    SetText(InformationMotherboard, pc->motherBoard ? pc->motherBoard->ShortName() : "");
    char ghz[32];
    // The product is in MHz: 100 x 36 is 3600 and shows as 3.6.
    std::snprintf(ghz, sizeof ghz, "%.1f",
                  double(bios.cpuBaseClock * bios.cpuClockMultiplier) / 1000);
    const std::string cpuLine = cpu.ShortName() + " ( " + ghz + "GHz )";
    SetText(InformationCPU, cpuLine);
    SetText(CPUInformationCPU, cpuLine);
    SetText(CPUInformationCPUBaseClock, Mhz(bios.cpuBaseClock));
    SetText(CPUInformationCPUClockMultiplier, std::to_string(bios.cpuClockMultiplier));
    SetField(CPUOverclockingCPUBaseClock, bios.cpuBaseClock);
    SetField(CPUOverclockingCPUMultiplier, bios.cpuClockMultiplier);

    // Null when there is no module or the first slot is empty; the lines below that use ram
    // outside the overclocking branch test it.
    const auto* ram = !pc->RAMs.empty() && pc->RAMs[0] ? pc->RAMs[0].get() : nullptr;
    if (pc->RAMOverclockingAllowed()) {
        const std::string line =
            std::to_string(pc->RAMs.size()) + " x [ " + ram->ShortName() + " ]";
        SetText(InformationRAM, line);
        SetText(RAMInformationRAM, line);
        SetField(RAMOverclockingRAMFrequency, bios.ramFrequency);
        SetText(RAMInformationRAMFrequency, Mhz(bios.ramFrequency));
    } else if (ram) {
        // RAM that cannot be overclocked shows its type, total size and stock frequency instead of
        // the BIOS value, and the entry fields give way to the other panel.
        const std::string line =
            std::string(rig::serial::EnumNames<Caseworks::Data::RAMType>::ToText(ram->ramType)) +
            " " + Gigabytes(TotalGb(pc->RAMs, &Caseworks::Data::RAM::sizeOfRAM));
        SetText(InformationRAM, line);
        SetText(RAMInformationRAM, line);
        SetText(RAMInformationRAMFrequency, Mhz(ram->frequencyOfRAM));
        SetActive(RAMOverclocking, false);
        SetActive(RAMOverclockingNS, true);
    }
    SetText(RAMInformationRAMTimings, ram ? ram->timings.ToString() : "");

    if (pc->GPUOverclockingAllowed()) {
        const std::string line =
            std::to_string(pc->videoCards.size()) + " x [ " + pc->videoCards[0]->ShortName() + " ]";
        SetText(InformationGPU, line);
        SetText(GPUInformationGPU, line);
        SetText(GPUInformationGPUFrequency, Mhz(bios.gpuFrequency));
        SetText(GPUInformationGPUMemoryFrequency, Mhz(bios.gpuMemoryFrequency));
        SetField(GPUOverclockingGPUFrequency, bios.gpuFrequency);
        SetField(GPUOverclockingMemoryFrequency, bios.gpuMemoryFrequency);
    } else if (!pc->videoCards.empty() && pc->videoCards[0]) {
        const std::string line =
            Gigabytes(TotalGb(pc->videoCards, &Caseworks::Data::VideoCard::memorySize));
        SetText(InformationGPU, line);
        SetText(GPUInformationGPU, line);
        SetText(GPUInformationGPUFrequency, Mhz(pc->videoCards[0]->coreFrequency));
        SetText(GPUInformationGPUMemoryFrequency, Mhz(pc->videoCards[0]->memoryFrequency));
        SetActive(GPUOverclocking, false);
        SetActive(GPUOverclockingNS, true);
    } else {
        // Without a video card the CPU's integrated graphics are shown. Their clock is taken as a
        // quarter of the CPU's, so 3600 shows as 900MHz, and the memory clock is that of the RAM.
        const std::string line = Caseworks::Data::EnumController::EnumToString(cpu.integratedGPU);
        SetText(InformationGPU, line);
        SetText(GPUInformationGPU, line);
        SetText(GPUInformationGPUFrequency, Mhz(cpu.frequency / 4));
        SetText(GPUInformationGPUMemoryFrequency, ram ? Mhz(ram->frequencyOfRAM) : "");
        SetActive(GPUOverclocking, false);
        SetActive(GPUOverclockingNS, false);
    }
    SetThemeColor(bios.ThemeColor.value_or(kDefaultTheme));
}

// Text that is not a colour is logged and changes nothing, so the previous ThemeColor and tints
// remain.
void BIOSController::SetThemeColor(const std::string& text) {
    auto parsed = BIOSRules::HtmlColor(text);
    if (!parsed) {
        rig::Debug::LogWarning("The BIOS theme colour \"" + text + "\" is not a colour");
        return;
    }
    ThemeColor = *parsed;
    if (rig::Image* bg = ThemeBackground.get()) bg->SetColor(ThemeColor);
    rig::ColorBlock block;
    // Each button state takes its red, green and blue from the theme and its alpha from the Reset
    // button. That button is recoloured below with the same alphas, so calling this again does not
    // shift them.
    const rig::ColorBlock like = ResetButton ? ResetButton->colors() : rig::ColorBlock{};
    auto with = [&](rig::Color alpha) {
        return rig::Color{ThemeColor.r, ThemeColor.g, ThemeColor.b, alpha.a};
    };
    block.normalColor = with(like.normalColor);
    block.highlightedColor = with(like.highlightedColor);
    block.pressedColor = with(like.pressedColor);
    block.selectedColor = with(like.selectedColor);
    block.disabledColor = with(like.disabledColor);
    block.colorMultiplier = 1;
    block.fadeDuration = 0;
    for (rig::Button* b : {ResetButton.get(), RebootButton.get(), ApplyButton.get()}) {
        if (!b) continue;
        b->SetColors(block);
        // The tinted graphics are found by child position: the first child, and the first child of
        // the second. Reordering the children in the prefab would tint something else or nothing,
        // without an error.
        Tint(ChildAt(b->gameObject(), 0), ThemeColor);
        Tint(ChildAt(ChildAt(b->gameObject(), 1), 0), ThemeColor);
    }
    for (rig::GameObject* ns :
         {RAMOverclockingNS.get(), GPUOverclockingNS.get(), CPUOverclockingNS.get()}) {
        if (!ns) continue;
        Tint(ns, block.normalColor);
        Tint(ChildAt(ns, 0), ThemeColor);
    }
    const std::pair<rig::GameObject*, rig::Button*> pages[] = {
        {InformationTab.get(), InformationTabButton.get()},
        {CPUTab.get(), CPUTabButton.get()},
        {RAMTab.get(), RAMTabButton.get()},
        {GPUTab.get(), GPUTabButton.get()},
        {SettingsTab.get(), SettingsTabButton.get()}};
    // The label of the current tab carries the theme colour, so it is marked again here; otherwise
    // it would keep the old colour until the next click.
    for (auto [page, button] : pages)
        if (page && page->activeSelf()) {
            SetTabButtonActive(button);
            break;
        }
}

// Frees all five buttons before marking one, so at most one is highlighted. The marked button
// cannot be clicked while its page is open, and null just clears the marks.
void BIOSController::SetTabButtonActive(rig::Button* tabButton) {
    for (rig::Button* b : {InformationTabButton.get(), CPUTabButton.get(), RAMTabButton.get(),
                           GPUTabButton.get(), SettingsTabButton.get()}) {
        if (!b) continue;
        b->SetInteractable(true);
        Tint(ChildAt(b->gameObject(), 0), rig::Color::white());
    }
    if (!tabButton) return;
    tabButton->SetInteractable(false);
    Tint(ChildAt(tabButton->gameObject(), 0), ThemeColor);
}

// Hides every child of Tabs first, so two pages are never left open together; null leaves them all
// hidden.
void BIOSController::SetTabActive(rig::GameObject* tab) {
    if (rig::GameObject* tabs = Tabs.get())
        for (rig::Transform* page : tabs->transform()->ChildrenView())
            page->gameObject()->SetActive(false);
    if (tab) tab->SetActive(true);
}

// Returns true only when the settings were stored. Without a computer, user or first CPU it
// returns false before any check, and lastCheck_ keeps its earlier value.
bool BIOSController::ApplyBIOS() {
    auto pc = Computer();
    auto user = Caseworks::User::DataBaseController::localUser();
    if (!pc || !user || pc->CPUs.empty() || !pc->CPUs[0]) return false;
    // Starts from the stored settings, so values that Read leaves alone are carried over and not
    // reset.
    BIOS next = pc->bios.value_or(BIOS{});
    // The theme travels in the same copy as the numbers, so it is saved only if they pass too.
    next.ThemeColor = ThemeColor.ToHex(true);
    const BIOSEntry entry{
        FieldText(CPUOverclockingCPUBaseClock), FieldText(CPUOverclockingCPUMultiplier),
        FieldText(RAMOverclockingRAMFrequency), FieldText(GPUOverclockingGPUFrequency),
        FieldText(GPUOverclockingMemoryFrequency)};
    // A user without a skills record counts as having skill 0.
    const float skill =
        user->skills ? user->skills->GetSkillAmount(Caseworks::User::SkillType::Overclocking) : 0;
    lastCheck_ = BIOSRules::Read(*pc, entry, skill, Factors(), next);
    if (lastCheck_ != BIOSCheck::Valid) {
        rig::Debug::Log(std::string("Invalid BIOS setting: ") + BIOSCheckName(lastCheck_));
        return false;
    }
    Caseworks::User::UserOperations::Edit(*user, [&](Caseworks::User::User&) { pc->bios = next; });
    return true;
}

// Shows the button's spinner, waits, and then runs act if StillHere agrees. A button without a
// ButtonLoading still waits the same time.
void BIOSController::AfterSpinner(const rig::Ref<rig::Button>& button, float seconds,
                                  std::function<void(BIOSController&)> act) {
    ButtonLoading* spinner = button ? button->GetComponent<ButtonLoading>() : nullptr;
    if (spinner) spinner->StartLoading();
    rig::Ref<BIOSController> self(this);
    rig::Ref<ButtonLoading> sref(spinner);
    // Noted at the press, not when the delay ends, so a change in between can be detected.
    const uint64_t gen = Generation();
    TimeService::Delay(seconds, [self, sref, gen, act = std::move(act)] {
        // Stopped before the check, so the spinner does not keep turning when the action itself is
        // dropped.
        if (ButtonLoading* s = sref.get()) s->StopLoading();
        BIOSController* c = self.get();
        if (c && c->StillHere(gen)) act(*c);
    });
}

void BIOSController::ApplyButtonPressed() {
    AfterSpinner(ApplyButton, 2, [](BIOSController& c) {
        if (c.ApplyBIOS()) {
            // Shows the stored numbers again, so an accepted " +120 " turns into 120 in its field.
            c.GenerateUI();
            return;
        }
        // Needs no null check: StillHere has just found this panel in the same callback.
        SoftwareController* panel = c.softwareController.get();
        panel->ShowBSODError();
        // The crash puts the computer's BIOS back to its defaults.
        if (auto pc = panel->PC())
            if (auto user = Caseworks::User::DataBaseController::localUser())
                Caseworks::User::UserOperations::Edit(
                    *user, [&](Caseworks::User::User&) { pc->InitializeBIOS(); });
    });
}

void BIOSController::RebootButtonPressed() {
    AfterSpinner(RebootButton, 2, [](BIOSController& c) { c.softwareController->Reboot(); });
}

// Ignores what is typed: the stored settings go back to their defaults and GenerateUI then refills
// the fields from them.
void BIOSController::ResetButtonPressed() {
    AfterSpinner(ResetButton, 1, [](BIOSController& c) {
        auto pc = c.Computer();
        auto user = Caseworks::User::DataBaseController::localUser();
        if (!pc || !user || pc->CPUs.empty()) return;
        Caseworks::User::UserOperations::Edit(
            *user, [&](Caseworks::User::User&) { pc->InitializeBIOS(); });
        c.GenerateUI();
    });
}
