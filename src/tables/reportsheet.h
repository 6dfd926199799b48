#pragma once
// Report sheets: a template of the program folder laid out with the report
// data (ReportCells) as the rows of a grid, and as a CSV file beside the
// measurement file. No widgets: the report window shows what this builds.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tables {

// A report template: N channels per block, then the rows (line 5 on), each a
// line of cells separated by commas.
struct ReportTemplate {
  int N = 0;
  std::vector<QString> lines;
};

// "DailyReportFormat.txt", "MonthlyReportFormat.txt", "AnnualReportFormat.txt".
const char* ReportTemplateName(int kind);
// UI text of the kind's title: 41201, 41202, 41203.
int ReportTitleId(int kind);
// Reads a template (CP932). False when it is missing or unreadable, longer
// than 32767 bytes, or its fourth line is not a whole number or is 0.
bool ReadReportTemplate(const std::string& path, ReportTemplate& out);
// Writes the default templates into the program folder where they are missing.
void InstallReportTemplatesIfMissing();

// What a sheet was built from: its kind, slot and base time, kept so that a
// later save writes what the sheet shows whatever is current by then.
struct ReportContext {
  int kind = 1;
  int slot = 1;
  std::int32_t base = 0;
};

// The text of one placeholder key for the channel offset given; nullopt when
// the key is malformed (which fails the sheet).
std::optional<QString> GetChohyoCellText(const QString& key, int offset, const ReportContext& ctx,
                                         std::int64_t now);

// The rows of the sheet, every row as wide as the widest; false on a
// malformed key.
using ReportSheet = std::vector<std::vector<QString>>;
bool BuildReportSheet(const ReportTemplate& t, const ReportContext& ctx, std::int64_t now, ReportSheet& out);
// The CSV file's bytes (CP932, CR LF, ListSep after every field); false on a
// malformed key.
bool BuildReportCsv(const ReportTemplate& t, const ReportContext& ctx, std::int64_t now, std::string& out);
// The CSV file beside the measurement file: its name without the extension,
// the title, the base time as yyyymmdd, yyyymm or yyyy, ".csv".
std::string ReportCsvPath(const ReportContext& ctx);

}  // namespace tables
