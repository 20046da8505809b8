/*
 * Turns usage rows into a report as plain text, CSV, JSON or an HTML page with a chart, handing
 * each finished piece to a sink. A writer is driven in a fixed order: begin, one table call for
 * each exchange and period, then end with the notes. A usage held whole is cut into such tables
 * where the exchange or period changes. The page takes three passes over the rows: one to measure
 * the chart, one to draw it, one for the tables.
 */
#include "ledger/reportFormats.h"

#include <algorithm>

#include "support/jsonText.h"

namespace ledger {

namespace {

// A text wider than the column stays whole. Its size is tested first because the subtraction is
// unsigned and would wrap.
std::string padLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Quotes only a field that needs it and doubles the quotes inside: a"b,c becomes "a""b,c".
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Each character is replaced once, so the & of an entity just written is not escaped again. An
// apostrophe passes unchanged: the result fits element text and double-quoted attributes.
std::string html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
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
  }
  return out;
}

// The chart's drawing area inside its SVG, in pixels.
constexpr int chartWidth = 900, chartHeight = 320;
constexpr int chartLeft = 60, chartRight = 20, chartTop = 20, chartBottom = 40;
// What the margins leave: 900 - 60 - 20 = 820 wide and, below, 320 - 20 - 40 = 260 high.
constexpr int plotWidth = chartWidth - chartLeft - chartRight;
constexpr int plotHeight = chartHeight - chartTop - chartBottom;

// Distinct hues for up to 64 lines, dark enough to print on white.
std::string lineColour(std::size_t n, std::size_t count) {
  // Pre: n is below count, which keeps the hue under 360. Four lines get 0, 90, 180 and 270; the
  // max keeps a count of 0 from dividing by zero.
  const int hue = static_cast<int>(n * 360 / std::max<std::size_t>(count, 1));
  return "hsl(" + std::to_string(hue) + ",80%,38%)";
}

class TextWriter : public ReportWriter {
 public:
  explicit TextWriter(ReportSink sink) : sink_(std::move(sink)) {}
  void table(std::span<const UsageRow> rows) override {
    // Pre: at least one row, as front and back of an empty span are undefined. forEachTable passes
    // no empty table.
    const UsageRow& head = rows.front();
    std::string out = head.exchange + "  " + head.period + "\n" + "  line     units        cost\n";
    // Summed in millionths and rounded once at the end, so the total can differ from the sum of
    // the rows as printed: two rows of 5000 each show 0.01, and so does their total of 10000.
    std::int64_t units = 0, cost = 0;
    for (const UsageRow& row : rows) {
      out += "  " + padLeft(std::to_string(row.line), 4) + padLeft(std::to_string(row.units), 10) +
             padLeft(costText(row.costMicros), 12) + "\n";
      units += row.units;
      cost += row.costMicros;
    }
    out += "  total" + padLeft(std::to_string(units), 9) + padLeft(costText(cost), 12) + " " +
           rows.back().currency + "\n\n";
    sink_(out);
  }
  void end(const std::vector<std::string>& notes) override {
    if (notes.empty()) return;
    sink_("Notes:\n");
    for (const std::string& note : notes) sink_("  " + note + "\n");
  }

 private:
  ReportSink sink_;
};

class CsvWriter : public ReportWriter {
 public:
  explicit CsvWriter(ReportSink sink) : sink_(std::move(sink)) {}
  void begin() override { sink_("exchange,period,line,units,cost,currency\r\n"); }
  void table(std::span<const UsageRow> rows) override {
    std::string out;
    for (const UsageRow& row : rows) {
      out += csvField(row.exchange) + "," + row.period + "," + std::to_string(row.line) + "," +
             std::to_string(row.units) + "," + costText(row.costMicros) + "," + csvField(row.currency) +
             "\r\n";
    }
    sink_(out);
  }
  void end(const std::vector<std::string>&) override {}

 private:
  ReportSink sink_;
};

// Each row and note on a line of its own, and "notes" at the start of one.
class JsonWriter : public ReportWriter {
 public:
  explicit JsonWriter(ReportSink sink) : sink_(std::move(sink)) {}
  void begin() override { sink_("{" + support::oneLineJson("rows") + ": ["); }
  void table(std::span<const UsageRow> rows) override {
    std::string out;
    for (const UsageRow& row : rows) {
      // The cost is rounded to whole cents before the division, so it agrees with the other forms:
      // 12345678 millionths are 1235 cents and go out as 12.35.
      const support::Json item{{"exchange", row.exchange},
                               {"period", row.period},
                               {"line", row.line},
                               {"units", row.units},
                               {"cost", static_cast<double>(centsOf(row.costMicros)) / 100},
                               {"currency", row.currency}};
      // The comma goes before a row, not after it, as nothing here tells whether another row will
      // follow.
      out += (first_ ? "\n  " : ",\n  ") + support::oneLineJson(item);
      first_ = false;
    }
    sink_(out);
  }
  void end(const std::vector<std::string>& notes) override {
    sink_("],\n" + support::oneLineJson("notes") + ": [");
    for (std::size_t i = 0; i < notes.size(); ++i)
      sink_((i == 0 ? "\n  " : ",\n  ") + support::oneLineJson(notes[i]));
    sink_("]}\n");
  }

 private:
  ReportSink sink_;
  // Kept across table calls, since the rows of all tables share one array.
  bool first_ = true;
};

class HtmlWriter : public ReportWriter {
 public:
  HtmlWriter(ReportSink sink, std::string title) : sink_(std::move(sink)), title_(std::move(title)) {}
  void begin() override {
    // The body stays open for the chart and the tables until end closes it. The print rule asks
    // the browser to keep colours as given, since the legend ties names to lines by colour.
    sink_("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + html(title_) +
          "</title>\n<style>\n"
          "body { font-family: sans-serif; color: black; background: white; margin: 16px; }\n"
          "table { border-collapse: collapse; margin-bottom: 16px; }\n"
          "th, td { border: 1px solid #444; padding: 2px 8px; text-align: right; }\n"
          "caption { text-align: left; font-weight: bold; }\n"
          "section { break-inside: avoid; }\n"
          ".legend span { margin-right: 12px; white-space: nowrap; }\n"
          "@media print { * { print-color-adjust: exact; -webkit-print-color-adjust: exact; } }\n"
          "</style>\n</head>\n<body>\n<h1>" +
          html(title_) + "</h1>\n");
  }
  void table(std::span<const UsageRow> rows) override {
    const UsageRow& head = rows.front();
    std::string out = "<section>\n<table>\n<caption>" + html(head.exchange) + " " + html(head.period) +
                      "</caption>\n<tr><th>Line</th><th>Units</th><th>Cost</th></tr>\n";
    std::int64_t units = 0, cost = 0;
    for (const UsageRow& row : rows) {
      out += "<tr><td>" + std::to_string(row.line) + "</td><td>" + std::to_string(row.units) + "</td><td>" +
             costText(row.costMicros) + "</td></tr>\n";
      units += row.units;
      cost += row.costMicros;
    }
    out += "<tr><th>Total</th><th>" + std::to_string(units) + "</th><th>" + costText(cost) + " " +
           html(rows.back().currency) + "</th></tr>\n</table>\n</section>\n";
    sink_(out);
  }
  void end(const std::vector<std::string>& notes) override {
    if (!notes.empty()) {
      sink_("<h2>Notes</h2>\n<ul>\n");
      for (const std::string& note : notes) sink_("<li>" + html(note) + "</li>\n");
      sink_("</ul>\n");
    }
    sink_("</body>\n</html>\n");
  }

 private:
  ReportSink sink_;
  std::string title_;
};

// Each exchange and period's rows of a usage worked out whole, one table at
// a time: they follow each other in the rows.
template <typename Table>
void forEachTable(const Usage& usage, Table table) {
  const std::span<const UsageRow> rows(usage.rows);
  std::size_t first = 0;
  // Runs one step past the last row so that the last table is passed on too; the size is tested
  // first, so rows[i] is not read there. Periods P, P, Q give tables of two rows and one; no rows
  // give no call.
  for (std::size_t i = 1; i <= rows.size(); ++i) {
    if (i == rows.size() || rows[i].exchange != rows[first].exchange ||
        rows[i].period != rows[first].period) {
      table(rows.subspan(first, i - first));
      first = i;
    }
  }
}

std::string wholeReport(const Usage& usage,
                        const std::function<std::unique_ptr<ReportWriter>(ReportSink)>& make,
                        bool chart = false) {
  std::string out;
  const ReportSink sink = [&](std::string_view bytes) { out += bytes; };
  const auto writer = make(sink);
  writer->begin();
  if (chart) {
    // The outline must be complete before the chart begins: the axis, its top label and the
    // colours come from it.
    ChartOutline outline;
    forEachTable(usage, [&](std::span<const UsageRow> rows) { outline.add(rows); });
    ChartWriter chartWriter(outline, sink);
    chartWriter.begin();
    forEachTable(usage, [&](std::span<const UsageRow> rows) { chartWriter.table(rows); });
    chartWriter.end();
  }
  forEachTable(usage, [&](std::span<const UsageRow> rows) { writer->table(rows); });
  writer->end(usage.notes);
  return out;
}

}  // namespace

void ChartOutline::add(std::span<const UsageRow> rows) {
  for (const UsageRow& row : rows) {
    periods.insert(row.period);
    series.insert({row.exchange, row.line});
    most = std::max(most, row.units);
  }
}

// Keeps a reference to the outline, which must outlive the writer. The periods are copied from a
// set, so they are sorted and without duplicates, as the binary search in table needs.
ChartWriter::ChartWriter(const ChartOutline& outline, ReportSink sink)
    : outline_(outline), sink_(std::move(sink)), periods_(outline.periods.begin(), outline.periods.end()) {}

void ChartWriter::begin() {
  std::string svg = "<svg id=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(chartWidth) + "\" height=\"" + std::to_string(chartHeight) +
                    "\" role=\"img\" aria-label=\"Units per line\">\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(chartWidth) + "\" height=\"" +
         std::to_string(chartHeight) + "\" fill=\"white\"/>\n";
  // Axes, and the largest value and the first and last period as labels.
  svg += "<path d=\"M" + std::to_string(chartLeft) + " " + std::to_string(chartTop) + " V" +
         std::to_string(chartTop + plotHeight) + " H" + std::to_string(chartLeft + plotWidth) +
         "\" stroke=\"black\" fill=\"none\"/>\n";
  svg += "<text x=\"4\" y=\"" + std::to_string(chartTop + 10) + "\" font-size=\"12\">" +
         std::to_string(outline_.most) + "</text>\n<text x=\"4\" y=\"" +
         std::to_string(chartTop + plotHeight) + "\" font-size=\"12\">0</text>\n";
  if (!periods_.empty()) {
    const std::string labelY = std::to_string(chartHeight - 12);
    svg += "<text x=\"" + std::to_string(chartLeft) + "\" y=\"" + labelY + "\" font-size=\"12\">" +
           html(periods_.front()) + "</text>\n";
    svg += "<text x=\"" + std::to_string(chartLeft + plotWidth) + "\" y=\"" + labelY +
           "\" font-size=\"12\" text-anchor=\"end\">" + html(periods_.back()) + "</text>\n";
  }
  sink_(svg);
}

void ChartWriter::table(std::span<const UsageRow> rows) {
  // Another exchange name means that the last one is complete, so its lines are drawn before its
  // name is replaced. On the first table there is nothing to draw yet.
  if (rows.front().exchange != exchange_) {
    drawExchange();
    exchange_ = rows.front().exchange;
  }
  // A period that the outline does not know (a reading written since it was
  // made) has no place on the axis.
  const auto at = std::lower_bound(periods_.begin(), periods_.end(), rows.front().period);
  if (at == periods_.end() || *at != rows.front().period) return;
  const auto period = static_cast<std::size_t>(at - periods_.begin());
  for (const UsageRow& row : rows) {
    const auto line = static_cast<std::size_t>(std::max(row.line, 0));
    if (line >= units_.size()) units_.resize(line + 1);
    // The whole axis is filled with zeros at the line's first row, so a period without a row is
    // drawn as 0. An empty entry means that the exchange has shown no such line.
    if (units_[line].empty()) units_[line].resize(periods_.size());
    units_[line][period] += row.units;
  }
}

void ChartWriter::drawExchange() {
  // Three periods stand at 60, 470 and 880. A single one stands in the middle, which also avoids
  // dividing by 0.
  const auto x = [&](std::size_t i) {
    return chartLeft + (periods_.size() < 2 ? plotWidth / 2
                                            : static_cast<int>(i * static_cast<std::size_t>(plotWidth) /
                                                               (periods_.size() - 1)));
  };
  // Multiplied before dividing, as whole numbers would lose the fraction: 50 units with a largest
  // value of 200 give 50 * 260 / 200 = 65, so y is 280 - 65 = 215. The divisor starts at 1 and add
  // only raises it.
  const auto y = [&](std::int64_t units) {
    return chartTop + plotHeight - static_cast<int>(units * plotHeight / outline_.most);
  };
  for (std::size_t line = 0; line < units_.size(); ++line) {
    if (units_[line].empty()) continue;
    std::string path;
    for (std::size_t i = 0; i < periods_.size(); ++i)
      path += (path.empty() ? "M" : " L") + std::to_string(x(i)) + " " + std::to_string(y(units_[line][i]));
    // The index runs on from one exchange to the next, so each goes on where the last one's
    // colours ended.
    const std::string colour = lineColour(series_++, outline_.series.size());
    const std::string name = html(exchange_) + " line " + std::to_string(line);
    sink_("<path d=\"" + path + "\" stroke=\"" + colour + "\" stroke-width=\"2\" fill=\"none\"><title>" +
          name + "</title></path>\n");
    // Collected because the legend is HTML and has to wait until the svg element is closed. The
    // name is already escaped.
    legend_ += "<span style=\"color: " + colour + "\">&#9632; " + name + "</span>\n";
    // Emptied so that the next exchange does not take over these units; the loop skips empty
    // entries.
    units_[line].clear();
  }
}

void ChartWriter::end() {
  // The last exchange has no later one to trigger its drawing.
  drawExchange();
  // The legend names each line by its colour, also on paper.
  sink_("</svg>\n<p class=\"legend\">\n" + legend_ + "</p>\n");
}

std::unique_ptr<ReportWriter> textWriter(ReportSink sink) {
  return std::make_unique<TextWriter>(std::move(sink));
}
std::unique_ptr<ReportWriter> csvWriter(ReportSink sink) {
  return std::make_unique<CsvWriter>(std::move(sink));
}
std::unique_ptr<ReportWriter> jsonWriter(ReportSink sink) {
  return std::make_unique<JsonWriter>(std::move(sink));
}
std::unique_ptr<ReportWriter> htmlWriter(ReportSink sink, const std::string& title) {
  return std::make_unique<HtmlWriter>(std::move(sink), title);
}

std::string reportText(const Usage& usage) { return wholeReport(usage, textWriter); }
std::string reportCsv(const Usage& usage) { return wholeReport(usage, csvWriter); }
std::string reportJson(const Usage& usage) { return wholeReport(usage, jsonWriter); }
std::string reportHtml(const Usage& usage, const std::string& title) {
  // The maker is called with a sink alone, so the lambda brings the title along; true asks for the
  // chart.
  return wholeReport(
      usage, [&](ReportSink sink) { return htmlWriter(std::move(sink), title); }, true);
}

}  // namespace ledger
