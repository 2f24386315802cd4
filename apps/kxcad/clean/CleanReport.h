#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CleanInputs.h"
#include "CleanRunner.h"

// The report of one batch: one JSON document (schema 1, described in the README and in
// docs/clean-report.schema.json); the CSV and HTML reports are views of the same document.
nlohmann::json kxcadCleanDrawingReport(const KxCadCleanItem& item, const KxCadCleanResult& result);
nlohmann::json kxcadCleanReport(const KxCadCleanOptions& o, const std::vector<nlohmann::json>& drawings,
                                double seconds);

std::string kxcadCleanReportCsv(const nlohmann::json& report);
std::string kxcadCleanReportHtml(const nlohmann::json& report);

// Writes the report in the form the file's ending names, through a temporary file and a rename.
// False with a message.
bool kxcadWriteCleanReport(const nlohmann::json& report, const std::string& path, std::string& error);
