/*
 * Expands the batch's inputs into a list of items, each with its source and, where the options ask
 * for them, an output and a picture path. Folders are walked recursively and mirrored below the
 * target folders, while single files land there under their bare names. A last pass over the
 * finished list refuses colliding outputs before anything is written.
 */
#include "CleanInputs.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {
bool isDxfName(const fs::path& p) {
    return strcasecmp(p.extension().string().c_str(), ".dxf") == 0;
}

// Whether `p` lies inside `folder` (both made absolute), so that a walk skips the output folder.
bool inside(const fs::path& p, const fs::path& folder) {
    // Compares whole path components, not characters: /a/out/x lies inside /a/out, but /a/output
    // does not. The folder counts as inside itself.
    std::error_code ec;
    fs::path a = fs::weakly_canonical(p, ec), b = fs::weakly_canonical(folder, ec);
    auto mismatch = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return mismatch.first == b.end();
}

void walkFolder(const fs::path& folder, const KxCadCleanOptions& o, std::vector<KxCadCleanItem>& items) {
    std::vector<fs::path> found;
    std::error_code ec;
    // The error_code forms keep the walk from throwing on a failed step; such an error ends the
    // loop, and the files found so far are kept.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // Without this, an output folder inside the input folder would feed earlier results back
        // in as new drawings.
        if (o.outDir && it->is_directory(ec) && inside(it->path(), *o.outDir)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && isDxfName(it->path())) found.push_back(it->path());
    }
    // Directory iteration has no specified order; sorting gives the same item order on each run.
    std::sort(found.begin(), found.end());
    for (const fs::path& p : found) {
        KxCadCleanItem item{p.string(), "", "", ""};
        // The path relative to the walked folder keeps equal names apart: in/a/x.dxf goes to
        // out/a/x.dxf, and its picture to a/x.dxf.png below the picture folder. A dry run leaves
        // the output empty but still gets pictures.
        if (o.outDir && !o.dryRun) item.output = (fs::path(*o.outDir) / fs::relative(p, folder, ec)).string();
        if (o.picturesDir)
            item.picture = (fs::path(*o.picturesDir) / fs::relative(p, folder, ec)).string() + ".png";
        items.push_back(std::move(item));
    }
}
}  // namespace

bool kxcadCollectCleanItems(const KxCadCleanOptions& o, std::vector<KxCadCleanItem>& items,
                            std::string& error) {
    for (const std::string& in : o.inputs) {
        std::error_code ec;
        fs::file_status st = fs::status(in, ec);
        if (fs::is_directory(st)) {
            walkFolder(in, o, items);
            continue;
        }
        // A missing or unusual file becomes an item with a problem instead of an error, so the
        // other inputs can still be cleaned.
        KxCadCleanItem item{in, "", "", ""};
        if (o.picturesDir)
            item.picture = (fs::path(*o.picturesDir) / fs::path(in).filename()).string() + ".png";
        if (!fs::exists(st))
            item.problem = "no such file";
        else if (!fs::is_regular_file(st))
            item.problem = "not a regular file";
        // Only the file name is kept, so p/x.dxf and q/x.dxf both map to x.dxf in the output
        // folder, which the check below refuses.
        if (o.outDir && !o.dryRun) item.output = (fs::path(*o.outDir) / fs::path(in).filename()).string();
        items.push_back(std::move(item));
    }
    std::set<std::string> outputs;
    for (const KxCadCleanItem& item : items) {
        // Items without an output path have nothing to collide with, and those with a problem are
        // left out of the check.
        if (item.output.empty() || item.problem.size()) continue;
        std::error_code ec;
        // weakly_canonical also accepts a file that does not exist yet, and makes different
        // spellings of one path compare equal.
        std::string key = fs::weakly_canonical(item.output, ec).string();
        if (!outputs.insert(key).second) {
            error = "clean: two drawings would be written to " + item.output;
            return false;
        }
        if (fs::weakly_canonical(item.input, ec).string() == key) {
            error = "clean: " + item.input + " would be written over itself; use --in-place for that";
            return false;
        }
    }
    return true;
}
