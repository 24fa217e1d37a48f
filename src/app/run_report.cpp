// What a run leaves behind for tests and bug reports: the trace (one JSON object per frame), the state
// dump at exit and the last picture.
#include "app/run_report.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/run_options.h"
#include "engine/engine_ext.h"
#include "game/game_link.h"
#include "log/log.h"
#include "menus/exit_game_menu.h"
#include "menus/record_input_menu.h"
#include "platform/platform.h"
#include "state/shared_state.h"
#include "state/video_switches.h"

namespace {

int g_engineOpens = 0;
std::ofstream g_trace;

// The code points of Windows-1252's bytes 0x80..0x9f; the five bytes it leaves undefined keep their own
// value, as the system's conversion does. Bytes from 0xa0 up are Latin-1.
constexpr char16_t kCp1252High[32] = {0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                      0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
                                      0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                      0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

// A JSON string of a Windows-1252 text (names, countries and everything the game prints): quotes,
// backslashes and control characters escaped, and every byte above 0x7f written as the \u escape of
// its character, so the output is plain ASCII and valid JSON whatever the bytes.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            unsigned code = c >= 0x80 && c < 0xa0 ? kCp1252High[c - 0x80] : c;
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", code);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The game as a JSON object: the short form for each frame's trace, the long one for the state dump.
std::string gameJson(bool full) {
    const GameSummary g = SummarizeGame();
    if (!g.exists) return "null";
    std::ostringstream o;
    o << "{\"phase\":" << jsonString(g.phase) << ",\"level\":" << g.level << ",\"lives\":" << g.lives
      << ",\"score\":" << g.score << ",\"walls\":" << g.walls << ",\"enemies\":" << g.enemies
      << ",\"bonuses\":" << g.bonuses << ",\"heroMissiles\":" << g.heroMissiles
      << ",\"enemyMissiles\":" << g.enemyMissiles << ",\"heroY\":" << num(g.heroY)
      << ",\"invulnerable\":" << num(g.invulnerable) << ",\"heroAlpha\":" << num(g.heroAlpha)
      << ",\"dying\":" << (g.heroDying ? 1 : 0) << ",\"gameOverPicture\":" << (g.gameOverPicture ? 1 : 0)
      << ",\"pausePicture\":" << (g.pausePicture ? 1 : 0) << ",\"timeLeft\":" << num(g.timeLeft);
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(g.hash));
    o << ",\"hash\":\"" << hash << "\"";
    if (full) {
        o << ",\"built\":" << (g.built ? 1 : 0) << ",\"terrain\":" << g.terrain
          << ",\"heroX\":" << num(g.heroX) << ",\"heroZ\":" << num(g.heroZ) << ",\"upgrade\":" << g.upgrade
          << ",\"heroSpeed\":" << g.heroSpeed << ",\"fireDelay\":" << num(g.fireDelay)
          << ",\"shieldTimer\":" << num(g.shieldTimer) << ",\"manyoTimer\":" << num(g.manyoTimer);
    }
    o << "}";
    return o.str();
}

// Whether the yes/no dialog in front of the game camera, or the name entry, is drawn this frame.
bool inGameQuestionShown() {
    return G.ExitGameMenu && iEngineMeshShown(G.ExitGameMenu->Frame);
}
bool nameEntryShown() {
    return G.RecordInputMenu && iEngineMeshShown(G.RecordInputMenu->Frame);
}

} // namespace

void StartRunReport() {
    const std::string& trace = CurrentRunOptions().trace;
    if (!trace.empty()) g_trace.open(trace, std::ios::trunc);
}

void NoteEngineOpened() {
    ++g_engineOpens;
}

void AfterFrame() {
    if (!g_trace.is_open()) return;
    std::ostringstream line;
    line << "{\"frame\":" << platform::frameNumber() << ",\"state\":" << int(G.ScreenState)
         << ",\"prints\":[";
    bool first = true;
    for (const EnginePrintTrace& p : iEngineFramePrints()) {
        line << (first ? "" : ",") << "{\"text\":" << jsonString(p.text) << ",\"x\":" << num(p.x)
             << ",\"y\":" << num(p.y) << ",\"sx\":" << num(p.scaleX) << ",\"sy\":" << num(p.scaleY)
             << ",\"r\":" << num(p.color[0]) << ",\"g\":" << num(p.color[1]) << ",\"b\":" << num(p.color[2])
             << ",\"a\":" << num(p.color[3]) << "}";
        first = false;
    }
    line << "],\"sounds\":[";
    first = true;
    for (const std::string& s : iEngineSoundsStarted()) {
        line << (first ? "" : ",") << jsonString(s);
        first = false;
    }
    line << "],\"game\":" << gameJson(false) << ",\"questionShown\":" << (inGameQuestionShown() ? 1 : 0)
         << ",\"nameEntryShown\":" << (nameEntryShown() ? 1 : 0)
         << ",\"narrowPairs\":" << iEngineNarrowPhasePairs() << "}\n";
    g_trace << line.str();
    g_trace.flush();
}

void BeforeEngineCloses() {
    const std::string& shot = CurrentRunOptions().screenshot;
    if (!shot.empty() && !iEngineScreenshot(shot.c_str()))
        nv::log(nv::Level::Warn, "app", "no picture to write to %s", shot.c_str());
}

void WriteStateDump() {
    const std::string& dumpFile = CurrentRunOptions().dumpState;
    if (dumpFile.empty()) return;
    const GameSettings& s = G.Settings;
    std::ostringstream o;
    bool first = true;
    o << "{\n\"ScreenState\": " << int(G.ScreenState) << ",\n\"Settings\": {";
    for (const VideoSwitch& sw : kVideoSwitches)
        o << "\"" << sw.Name << "\": " << int(s.*sw.Field) << ", ";
    o << "\"Resolution\": " << int(s.Resolution) << ", \"ColourDepth\": " << int(s.ColourDepth)
      << ", \"EffectsVolume\": " << s.EffectsVolume << ", \"MusicVolume\": " << s.MusicVolume
      << ", \"Country\": " << jsonString(s.Country.str()) << ", \"HotkeyCode\": " << int(s.HotkeyCode)
      << ", \"HotkeyShift\": " << int(s.HotkeyShift) << ", \"HotkeyAlt\": " << int(s.HotkeyAlt)
      << ", \"HotkeyCtrl\": " << int(s.HotkeyCtrl) << ", \"KeyRight\": " << s.KeyRight
      << ", \"KeyLeft\": " << s.KeyLeft << ", \"KeyUp\": " << s.KeyUp << ", \"KeyDown\": " << s.KeyDown
      << ", \"KeyFire\": " << s.KeyFire << "},\n\"HighScores\": [";
    for (int d = 0; d < 3; ++d) {
        o << (d ? ",\n  [" : "\n  [");
        for (int n = 1; n <= 10; ++n) {
            const HighScoreEntry& e = G.HighScores.at(d, n);
            o << (n > 1 ? ", " : "") << "{\"name\": " << jsonString(e.EntryName.str())
              << ", \"score\": " << e.EntryScore << "}";
        }
        o << "]";
    }
    o << "],\n\"Difficulty\": " << int(G.Difficulty) << ",\n\"SelectedShip\": " << int(G.SelectedShip)
      << ",\n\"RecordPlace\": " << G.RecordPlace << ",\n\"SceneBuilt\": " << int(G.SceneBuilt)
      << ",\n\"EngineOpens\": " << g_engineOpens << ",\n\"Game\": " << gameJson(true)
      << ",\n\"Frames\": " << platform::frameNumber() << ",\n\"Opened\": [";
    first = true;
    for (const std::string& t : platform::openedTargets()) {
        o << (first ? "" : ", ") << jsonString(t);
        first = false;
    }
    o << "]\n}\n";
    std::ofstream out(dumpFile, std::ios::trunc);
    out << o.str();
}
