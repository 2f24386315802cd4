#pragma once
#include <string>

// The whole pipeline over one drawing's bytes, as a session would run it: read, every cleaning
// command (-PURGE of every kind with nested purge, -OVERKILL of everything), save, read the saved
// drawing back, and save it again. Shared by the fuzzer and by the test that replays what it found.

// Loads the purge module from `moduleDir` and points the settings at `workDir` (nested purge on).
// False with a message when the module cannot be loaded.
bool kxfuzzPipelineSetUp(const std::string& moduleDir, const std::string& workDir, std::string& error);

// Runs the pipeline. Empty when everything held: the input either failed to read with a message,
// or it was cleaned and saved, the saved drawing read back, and a second round trip (read, save)
// changed nothing. Otherwise what went wrong.
std::string kxfuzzRunPipeline(const std::string& bytes);
