/*
 * Builds the batch report as one JSON document and writes it as JSON, CSV or HTML.
 * kxcadCleanDrawingReport() turns a worker's result into one drawing's object, dividing the
 * changes into purge and overkill work by the command that made them. kxcadCleanReport() joins
 * these objects with the options and the totals. The CSV and HTML writers read only that finished
 * JSON, so a key renamed in the builders must be renamed in them too. kxcadWriteCleanReport()
 * picks the writer by the file's ending.
 */
#include "CleanReport.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "rx/KxRxFileReplacement.h"

namespace {
// The purge kind of an erased named object, from its DXF type; entities erased by a purge are
// zero-length geometry or empty text, other objects orphaned data.
std::string purgeKind(const nlohmann::json& change) {
    static const std::map<std::string, std::string> kinds = {
        {"BLOCK_RECORD", "block"},
        {"LAYER", "layer"},
        {"LTYPE", "linetype"},
        {"DIMSTYLE", "dimension style"},
        {"MLINESTYLE", "multiline style"},
        {"ACDBPLACEHOLDER", "plot style"},
        {"TABLESTYLE", "table style"},
        {"APPID", "registered application"},
        {"MATERIAL", "material"},
        {"VISUALSTYLE", "visual style"},
        {"MLEADERSTYLE", "multileader style"},
        {"GROUP", "group"},
        {"ACDBDETAILVIEWSTYLE", "detail view style"},
        {"ACDBSECTIONVIEWSTYLE", "section view style"},
    };
    std::string type = change.value("type", "");
    // Shape files and text styles share the type STYLE; only the flag tells them apart.
    if (type == "STYLE") return change.value("shapeFile", false) ? "shape" : "text style";
    if (auto it = kinds.find(type); it != kinds.end()) return it->second;
    // The journal records a layer for entities only, so the key separates them from other objects.
    if (change.contains("layer"))
        return type == "TEXT" || type == "MTEXT" ? "empty text" : "zero-length geometry";
    return "orphaned data";
}

bool isPurge(const std::string& command) {
    return command.find("PURGE") != std::string::npos;
}
bool isOverkill(const std::string& command) {
    return command.find("OVERKILL") != std::string::npos;
}

// Overkill's work: its own counts of duplicates deleted and of objects combined, and each entity it
// removed or changed, also summed by entity type and layer.
nlohmann::json overkillOf(const nlohmann::json& worker) {
    nlohmann::json removed = nlohmann::json::array(), changed = nlohmann::json::array();
    // Keyed by type and layer, with the removed and changed counts as value; the map sorts the
    // rows by type, then layer. Two erased LINEs and one modified on layer 0 give one row with
    // removed 2 and changed 1.
    std::map<std::pair<std::string, std::string>, std::pair<int, int>> byType;
    for (const nlohmann::json& c : worker.value("changes", nlohmann::json::array())) {
        if (!isOverkill(c.value("command", ""))) continue;
        nlohmann::json item = {{"type", c.value("type", "")},
                               {"layer", c.value("layer", "")},
                               {"handle", c.value("handle", "")}};
        auto& counts = byType[{item["type"], item["layer"]}];
        if (c.value("change", "") == "erased") {
            removed.push_back(item);
            ++counts.first;
        } else {
            changed.push_back(item);
            ++counts.second;
        }
    }
    nlohmann::json table = nlohmann::json::array();
    for (const auto& [key, counts] : byType)
        table.push_back({{"type", key.first},
                         {"layer", key.second},
                         {"removed", counts.first},
                         {"changed", counts.second}});
    // Taken from the worker's own counts, not from the lengths of the lists above; a worker
    // without them reports 0.
    nlohmann::json counts = worker.value("overkillCounts", nlohmann::json::object());
    return {{"deleted", counts.value("deleted", 0)},
            {"combined", counts.value("combined", 0)},
            {"removed", removed},
            {"changed", changed},
            {"byType", table}};
}

// UTC, as the Z says: 0 gives 1970-01-01T00:00:00Z, 20 characters that fit the buffer with room.
std::string isoTime(std::time_t t) {
    char text[32];
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// Quotes a field only when it holds a comma, quote or line break, and doubles the quotes in it: 6"
// pipe becomes "6"" pipe".
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Works character by character, so the & of an inserted entity is not escaped again. A single
// quote passes as it is: attributes filled with this text need double quotes.
std::string html(const std::string& s) {
    std::string out;
    for (char c : s) switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    return out;
}

// A thumbnail that links to the picture, by a file: address the page can open without a server.
std::string pictureCell(const nlohmann::json& d) {
    if (!d.contains("picture")) return "";
    std::error_code ec;
    // A file: address needs the full path. With ec given, a failure to find the working folder
    // does not throw.
    const std::string path = std::filesystem::absolute(d["picture"].get<std::string>(), ec).string();
    std::string url = "file://";
    // unsigned matters: a byte above 127 may be negative as plain char, which isalnum() must not
    // get and %02X would print with too many digits.
    for (unsigned char c : path) {
        // Letters, digits and these marks stay; other bytes are percent-encoded, so a space
        // becomes %20 and é, two bytes in UTF-8, %C3%A9. No quote or & is left, so the address
        // goes into the attributes without html().
        if (std::isalnum(c) || std::strchr("/._-~", c)) {
            url += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            url += hex;
        }
    }
    return "<a href=\"" + url + "\"><img src=\"" + url + "\" alt=\"before and after\" width=\"160\"></a>";
}

// contains() has to come first, as [] on a const object needs the key to exist. A size that is
// null gives an empty cell instead of "null".
std::string number(const nlohmann::json& j, const char* key) {
    return j.contains(key) && j[key].is_number() ? j[key].dump() : "";
}

std::string endingOf(const std::string& path) {
    size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}
}  // namespace

nlohmann::json kxcadCleanDrawingReport(const KxCadCleanItem& item, const KxCadCleanResult& result) {
    // Must be a JSON object, since value() throws on anything else. An empty one is accepted and
    // gives the status "failed" and empty lists.
    const nlohmann::json& w = result.worker;
    nlohmann::json changes = w.value("changes", nlohmann::json::array());
    nlohmann::json purged = nlohmann::json::array();
    // Only erasures count as purged; what a purge command merely changed is left out.
    for (const nlohmann::json& c : changes)
        if (isPurge(c.value("command", "")) && c.value("change", "") == "erased")
            purged.push_back(
                {{"kind", purgeKind(c)}, {"name", c.value("name", "")}, {"handle", c.value("handle", "")}});
    // A size below 0 means unknown and becomes null, as does an empty output; the CSV writer turns
    // null into an empty field.
    nlohmann::json d = {
        {"input", item.input},
        {"output", item.output.empty() ? nlohmann::json() : nlohmann::json(item.output)},
        {"status", w.value("status", "failed")},
        {"seconds", result.seconds},
        {"bytesBefore", result.bytesBefore >= 0 ? nlohmann::json(result.bytesBefore) : nlohmann::json()},
        {"bytesAfter", w.contains("bytesAfter") ? w["bytesAfter"] : nlohmann::json()},
        {"warnings", result.warnings},
        {"purged", purged},
        {"overkill", overkillOf(w)}};
    if (w.contains("message")) d["message"] = w["message"];
    if (w.contains("picture")) d["picture"] = w["picture"];
    // item.output is where the copy was to go; a failed drawing shows none in the report.
    if (d["status"] == "failed") d["output"] = nullptr;
    return d;
}

nlohmann::json kxcadCleanReport(const KxCadCleanOptions& o, const std::vector<nlohmann::json>& drawings,
                                double seconds) {
    long long before = 0, after = 0;
    int cleaned = 0, unchanged = 0, failed = 0;
    for (const nlohmann::json& d : drawings) {
        // Any status other than "cleaned" and "unchanged" is counted as failed.
        std::string status = d["status"];
        (status == "cleaned" ? cleaned : status == "unchanged" ? unchanged : failed)++;
        // Failed drawings stay out of both totals, so that the two can be compared: one drawing
        // going from 1000 to 700 bytes and a failed one of 5000 give 1000 before and 700 after.
        if (status != "failed") {
            before += d["bytesBefore"].is_number() ? d["bytesBefore"].get<long long>() : 0;
            after += d["bytesAfter"].is_number() ? d["bytesAfter"].get<long long>() : 0;
        }
    }
    // Dry run comes first, since the parser lets it stand together with --in-place or --out.
    nlohmann::json options = {{"mode", o.dryRun    ? "dry-run"
                                       : o.inPlace ? "in-place"
                                                   : "out"},
                              {"purge", o.purge},
                              {"purgeKinds", o.purgeKinds},
                              {"names", o.purgeNames},
                              {"nested", o.nested},
                              {"orphans", o.orphans},
                              {"keepRegapps", o.keepRegapps},
                              {"overkill", o.overkill},
                              {"tolerance", o.tolerance},
                              {"ignore", o.ignore},
                              {"optimizePolylines", o.optimizePolylines},
                              {"ignorePolylineWidths", o.ignorePolylineWidths},
                              {"breakPolylines", o.breakPolylines},
                              {"combinePartialOverlaps", o.combinePartial},
                              {"combineEndToEnd", o.combineEndToEnd},
                              {"maintainAssociativity", o.maintainAssociativity}};
    if (o.outDir) options["out"] = *o.outDir;
    // The library keeps object keys sorted by name, so the order written here is not the order in
    // the file.
    return {{"schema", 1},
            {"tool", "kxcad clean"},
            {"version", KXCAD_VERSION},
            {"finished", isoTime(std::time(nullptr))},
            {"seconds", seconds},
            {"options", options},
            {"summary",
             {{"files", drawings.size()},
              {"cleaned", cleaned},
              {"unchanged", unchanged},
              {"failed", failed},
              {"bytesBefore", before},
              {"bytesAfter", after}}},
            {"drawings", drawings}};
}

// One row per change (purged item, overkill deletion or combination); a drawing without any has
// one row of its own, so every drawing and its status is in the file.
std::string kxcadCleanReportCsv(const nlohmann::json& report) {
    std::string out =
        "input,output,status,message,bytes_before,bytes_after,seconds,action,kind,name,layer,handle\n";
    for (const nlohmann::json& d : report["drawings"]) {
        // The seven leading columns repeat in each row of the drawing; sizes and seconds must
        // therefore not be summed over rows.
        std::string head = csvField(d["input"]) + "," +
                           csvField(d["output"].is_string() ? d["output"].get<std::string>() : "") + "," +
                           std::string(d["status"]) + "," + csvField(d.value("message", "")) + "," +
                           number(d, "bytesBefore") + "," + number(d, "bytesAfter") + "," +
                           number(d, "seconds");
        bool any = false;
        auto row = [&](const char* action, const std::string& kind, const std::string& name,
                       const std::string& layer, const std::string& handle) {
            out += head + "," + action + "," + csvField(kind) + "," + csvField(name) + "," + csvField(layer) +
                   "," + csvField(handle) + "\n";
            any = true;
        };
        for (const nlohmann::json& p : d["purged"]) row("purged", p["kind"], p["name"], "", p["handle"]);
        for (const char* action : {"removed", "changed"})
            for (const nlohmann::json& e : d["overkill"][action])
                row(action, e["type"], "", e["layer"], e["handle"]);
        // Five commas for five empty columns: 7 from head and 5 here match the 12 in the heading.
        if (!any) out += head + ",,,,,\n";
    }
    return out;
}

std::string kxcadCleanReportHtml(const nlohmann::json& report) {
    const nlohmann::json& s = report["summary"];
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>kxcad clean report</title>\n"
        "<style>body{font:14px sans-serif;margin:1.5em}table{border-collapse:collapse}"
        "th,td{border:1px solid #ccc;padding:.3em .6em;text-align:right}td:first-child,th:first-child,"
        "td.t{text-align:left}th{background:#eee;cursor:pointer}tr.failed td{background:#fdd}"
        "th[aria-sort=ascending]::after{content:' \\25B2'}th[aria-sort=descending]::after{content:' \\25BC'}"
        "</style></head><body>\n<h1>kxcad clean</h1>\n<p>" +
        html(std::to_string(s["files"].get<int>())) + " drawings: " + s["cleaned"].dump() + " cleaned, " +
        s["unchanged"].dump() + " unchanged, " + s["failed"].dump() + " failed; " + s["bytesBefore"].dump() +
        " bytes before, " + s["bytesAfter"].dump() + " after; " + html(report["finished"]) +
        ".</p>\n"
        "<table id=\"drawings\"><thead><tr><th>Drawing</th><th>Status</th><th>Purged</th><th>Deleted</th>"
        "<th>Combined</th><th>Bytes before</th><th>Bytes "
        "after</th><th>Seconds</th><th>Message</th><th>Picture</th></tr>"
        "</thead><tbody>\n";
    for (const nlohmann::json& d : report["drawings"]) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", d["seconds"].get<double>());
        // The ten cells must follow the order of the headings, as the script sorts by column
        // number. The status doubles as the row's class, which colours failed rows. pictureCell()
        // returns markup and so is not passed through html().
        out += std::string("<tr class=\"") + std::string(d["status"]) + "\"><td>" + html(d["input"]) +
               "</td><td class=\"t\">" + std::string(d["status"]) + "</td><td>" +
               std::to_string(d["purged"].size()) + "</td><td>" + d["overkill"]["deleted"].dump() +
               "</td><td>" + d["overkill"]["combined"].dump() + "</td><td>" + number(d, "bytesBefore") +
               "</td><td>" + number(d, "bytesAfter") + "</td><td>" + seconds + "</td><td class=\"t\">" +
               html(d.value("message", "")) + "</td><td>" + pictureCell(d) + "</td></tr>\n";
    }
    // Sorts the rows in the page, ascending on the first click and reversed on the next. A cell
    // counts as a number only if all of it is one: "12" does, "12.dxf" is compared as text.
    // appendChild() moves a row that is already in the table, so nothing is copied. Headings take
    // the focus and answer Enter and Space, whose default scrolling is suppressed.
    out +=
        "</tbody></table>\n<script>\n"
        "document.querySelectorAll('#drawings th').forEach((th, col) => {\n"
        "  th.tabIndex = 0;\n"
        "  const sort = () => {\n"
        "    const body = th.closest('table').tBodies[0];\n"
        "    const up = th.getAttribute('aria-sort') !== 'ascending';\n"
        "    th.parentNode.querySelectorAll('th').forEach(h => h.removeAttribute('aria-sort'));\n"
        "    th.setAttribute('aria-sort', up ? 'ascending' : 'descending');\n"
        "    const key = r => { const t = r.cells[col].textContent; const n = parseFloat(t);\n"
        "      return t !== '' && !isNaN(n) && isFinite(t) ? n : t.toLowerCase(); };\n"
        "    [...body.rows].sort((a, b) => { const x = key(a), y = key(b);\n"
        "      return (x < y ? -1 : x > y ? 1 : 0) * (up ? 1 : -1); }).forEach(r => body.appendChild(r));\n"
        "  };\n"
        "  th.addEventListener('click', sort);\n"
        "  th.addEventListener('keydown', e => { if (e.key === 'Enter' || e.key === ' ') { "
        "e.preventDefault(); sort(); } });\n"
        "});\n</script>\n</body></html>\n";
    return out;
}

bool kxcadWriteCleanReport(const nlohmann::json& report, const std::string& path, std::string& error) {
    std::string ext = endingOf(path);
    // Any ending but csv and html gives JSON. dump() would throw on text that is not valid UTF-8;
    // the replace handler puts U+FFFD there instead.
    std::string text = ext == "csv" ? kxcadCleanReportCsv(report)
                       : ext == "html"
                           ? kxcadCleanReportHtml(report)
                           : report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    KxRxFileReplacement file;
    std::string why;
    // The steps stop at the first that fails, and its reason is passed on. The text is complete
    // before begin() is called, so an exception while building it comes before the file is
    // touched.
    if (file.begin(path, why) && file.write(text, why) && file.commit(why)) return true;
    error = "cannot write the report: " + why;
    return false;
}
