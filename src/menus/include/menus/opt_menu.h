// The options screen: video, sound and controls pages under three tabs, framed by the side panels.
// Page 1 edits a copy of the settings until it is applied; the other pages change the current settings
// and save them at once.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "menus/screen_kit.h"
#include "state/video_switches.h"

// The pages, as Page and TabHighlight keep them.
enum class OptPage : uint8_t { Video = 1, Sound, Controls };
// The rows of each page, as Highlight keeps them (TOptMenu::kTabRow is the row of tabs on every page); the
// video page's VideoRow lives with its switches.
enum class SoundRow : uint8_t { Music = 1, Effects };
enum class ControlRow : uint8_t { Right = 1, Left, Up, Down, Fire, Minimise, Defaults };
template <> inline constexpr bool kScreenItem<OptPage> = true;
template <> inline constexpr bool kScreenItem<VideoRow> = true;
template <> inline constexpr bool kScreenItem<SoundRow> = true;
template <> inline constexpr bool kScreenItem<ControlRow> = true;

class TOptMenu {
public:
    static constexpr uint8_t kTabRow = 50;
    // The rows a page has under the tabs: 6, 2 and 7.
    static int RowsOnPage(int page);

    uint8_t Highlight = 0;    // the page's VideoRow, SoundRow or ControlRow; kTabRow the row of tabs
    uint8_t Page = 0;         // an OptPage
    uint8_t TabHighlight = 0; // an OptPage
    iHandle Panels[3] = {};   // pages 2, 3, 1
    iHandle SoundRows[2] = {};
    iHandle Knobs[4] = {};                       // music plain, music lit, effects plain, effects lit
    iHandle Markers[2 * kVideoSwitchCount] = {}; // per switch: right, left
    iHandle VideoRows[5] = {};
    iHandle Arrows[4] = {}; // resolution left, right; depth left, right
    uint8_t ResolutionUp = 0, DepthUp = 0;
    iHandle Tabs[9] = {}; // per tab: plain, pointed, selected
    iHandle ControlRows[6] = {};
    iHandle Buttons[4] = {}; // defaults plain, defaults lit, apply plain, apply lit
    iHandle Title = 0;
    uint32_t MusicRepeatTick = 0, EffectsRepeatTick = 0;
    uint8_t Shown = 0;
    uint8_t MusicDrag = 0, EffectsDrag = 0;
    long double Levels[5] = {}; // resolution left, right, depth left, right, apply
    iHandle Background = 0;
    // Why the key just pressed during a capture was refused, shown on the row instead of "?" until the
    // next key or the end of the capture; empty when there is nothing to say.
    std::string RefusedNote;

    void Init();
    void Build();
    void Show();
    void ShowPage();
    void Hide();
    void Update();
    void Apply();
    void SaveCurrent();

    // Page 1's changes, shared by the keys and the pointer.
    void FlipVideoRow(VideoRow row); // a switch's row (see kVideoSwitches); other rows are left alone
    void StepResolution(bool forward);
    void FlipDepth(bool forward);
    // Page 3's defaults button.
    void RestoreDefaultKeys();
    // A capture refused `code`: because `usedBy` (a row's label) has it, or, when that is empty, because
    // the row does not take such a key.
    void RefuseKey(int code, const std::string& usedBy);
    // A volume from the pointer's x over a slider.
    static int32_t VolumeAt(long double px);
    void SetMusicVolume(int32_t volume);

private:
    void UpdateTabs();
    void UpdatePage1();
    void UpdatePage2();
    void UpdatePage3();
};

// The minimise hotkey's text: modifier prefixes (CTRL+ALT+SHIFT+ order) and the key's name.
std::string HotkeyText(uint8_t code, bool shift, bool alt, bool ctrl);
// The label of the controls row whose key the capture state (ssBindRight ... ssBindHotkey) sets.
const char* ControlRowLabel(uint8_t capture);
// The key capture (ssBindRight ... ssBindHotkey) a controls row opens; ssOptions for the defaults row.
uint8_t CaptureOfRow(ControlRow row);
// Tells the engine whether to print the frame counter (the settings' second video switch).
void ApplyFrameCounterSetting();
