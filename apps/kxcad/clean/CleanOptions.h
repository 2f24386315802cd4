#pragma once
#include <optional>
#include <string>
#include <vector>

// What `kxcad clean` was asked to do. The purge and overkill choices have the commands' defaults.
struct KxCadCleanOptions {
    std::vector<std::string> inputs;  // files and folders (folders are walked for *.dxf)
    std::optional<std::string> outDir;
    bool inPlace = false;
    bool dryRun = false;
    unsigned jobs = 0;                       // 0: one per core
    std::vector<std::string> reports;        // FILE.json, FILE.csv, FILE.html
    std::optional<std::string> picturesDir;  // a before-and-after picture of each drawing
    bool help = false;

    // Purge.
    bool purge = true;
    std::vector<std::string> purgeKinds;  // global keywords of -PURGE; empty: All (and Regapps)
    std::string purgeNames = "*";
    bool nested = true;
    bool orphans = false;
    bool keepRegapps = false;

    // Overkill.
    bool overkill = true;
    double tolerance = 1e-6;
    std::string ignore = "None";  // one global keyword of the ignore prompt
    bool optimizePolylines = true;
    bool ignorePolylineWidths = false;
    bool breakPolylines = true;
    bool combinePartial = true;
    bool combineEndToEnd = true;
    bool maintainAssociativity = true;

    // Set for the worker process that cleans one drawing (see CleanWorker.h).
    std::optional<std::string> workerInput, workerOutput, workerResult, workerPicture;
};

// Parses the arguments after "clean". False with one message in `error` on bad usage.
bool kxcadParseCleanOptions(int argc, char** argv, KxCadCleanOptions& o, std::string& error);
// The arguments that give a worker the same choices (without inputs, outputs and reports).
std::vector<std::string> kxcadCleanChoiceArguments(const KxCadCleanOptions& o);
std::string kxcadCleanUsage();
