// Program entry: enter the game folder, load the record files, run the engine on its window until the
// player quits, hand "play.url" to the desktop, end.
#include <cstdio>
#include <random>
#include <string>

#include "app/game_tree.h"
#include "app/main_loop.h"
#include "app/replay_watch.h"
#include "app/run_options.h"
#include "app/run_report.h"
#include "app/seed_tickets.h"
#include "app/verify.h"
#include "engine/engine_ext.h"
#include "game/game_link.h"
#include "log/log.h"
#include "online/score_exchange.h"
#include "platform/platform.h"
#include "state/random.h"
#include "state/replay.h"
#include "state/shared_state.h"

int main(int argc, char** argv) {
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(argc, argv, options, &error)) {
        nv::log(nv::Level::Error, "options", "%s", error.c_str());
        nv::log(nv::Level::Info, "options", "try 'novavanguard --help' for the options");
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("novavanguard %s\n", NV_VERSION);
        return 0;
    }
    const bool verifying = !options.verify.empty();
    if (!EnterGameTree(options, &error)) {
        nv::log(nv::Level::Error, "app", "%s", error.c_str());
        return verifying ? RefuseVerification(error) : 1;
    }
    if (verifying) {
        // Headless, without a record or trace of its own: only the JSON line.
        options.headless = true;
        options.replay.clear();
        options.record.clear();
        int code = 2;
        if (!StartVerification(options.verify, &code)) return code;
    } else if (!options.replay.empty() && !GameRulesPresent()) {
        return 1;
    }
    if (!options.replay.empty() && !QueueCommandLineReplay(options.replay, &error)) {
        nv::log(nv::Level::Error, "replays", "%s", error.c_str());
        return 1;
    }
    platform::Options po;
    po.mode = options.headless ? platform::Mode::Headless : platform::Mode::Desktop;
    po.scriptFile = options.script;
    po.frameLimit = options.frames;
    po.maxFps = options.maxFps;
    if (!platform::init(po, &error)) {
        nv::log(nv::Level::Error, "platform", "%s", error.c_str());
        return verifying ? RefuseVerification(error) : 1;
    }
    SetRunOptions(options);
    StartRunReport();
    EngineConfig config;
    config.headless = options.headless;
    config.unpaced = options.unpaced;
    if (options.seedGiven) config.randomSeed = options.seed;
    // Without --seed every run plays differently; with it, runs repeat exactly.
    SeedRandom(options.seedGiven ? options.seed : static_cast<uint32_t>(std::random_device{}()));
    iEngineConfigure(config);
    replay::SetStateHashSource(&GameStateHash);

    if (verifying)
        UseFreshRecords();
    else
        LoadPersistentFiles();
    StartSeedTickets();
    EngineSettings settings = MakeEngineSettings();
    RunEngineLoop(settings);
    StopScoreExchange(); // a send still running when the window closed ends here
    StopSeedTickets();
    FinishRecordingAtExit();
    if (!verifying) OpenPlayUrl("play.url");
    WriteStateDump();
    platform::shutdown();
    if (verifying) return FinishVerification();
    return GameRefusedToStart() ? 1 : 0;
}
