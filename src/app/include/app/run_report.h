// What a run leaves behind for tests and bug reports, as the command line asks (app/run_options.h): the
// trace of every frame, the last picture and the state dump at exit.
#pragma once

// Opens the trace file, when one was asked for (after SetRunOptions).
void StartRunReport();
// Hooks of the main loop: after every frame (trace), before the engine closes for good (screenshot),
// and at exit (state dump).
void AfterFrame();
void BeforeEngineCloses();
void WriteStateDump();
// Counts the engine's openings (the first, and one per restart) for the state dump.
void NoteEngineOpened();
