#include "ledger/reportFormats.h"

#include <algorithm>
#include <map>
#include <set>

#include "support/jsonText.h"

namespace ledger {

namespace {

// Rows of one exchange and period follow each other; calls `table` once per
// such run with its first and end position.
template <typename Table>
void forEachTable(const Usage& usage, Table table) {
  std::size_t first = 0;
  for (std::size_t i = 1; i <= usage.rows.size(); ++i) {
    if (i == usage.rows.size() || usage.rows[i].exchange != usage.rows[first].exchange ||
        usage.rows[i].period != usage.rows[first].period) {
      table(first, i);
      first = i;
    }
  }
}

std::string padLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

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

// Distinct hues for up to 64 lines, dark enough to print on white.
std::string lineColour(std::size_t n, std::size_t count) {
  const int hue = static_cast<int>(n * 360 / std::max<std::size_t>(count, 1));
  return "hsl(" + std::to_string(hue) + ",80%,38%)";
}

std::string chartSvg(const Usage& usage) {
  std::set<std::string> periodSet;
  std::map<std::pair<std::string, int>, std::map<std::string, std::int64_t>> series;
  std::int64_t most = 1;
  for (const UsageRow& row : usage.rows) {
    periodSet.insert(row.period);
    series[{row.exchange, row.line}][row.period] += row.units;
  }
  for (const auto& [key, points] : series) {
    for (const auto& [period, units] : points) most = std::max(most, units);
  }
  const std::vector<std::string> periods(periodSet.begin(), periodSet.end());
  const int plotWidth = chartWidth - chartLeft - chartRight;
  const int plotHeight = chartHeight - chartTop - chartBottom;
  const auto x = [&](std::size_t i) {
    return chartLeft + (periods.size() < 2 ? plotWidth / 2
                                           : static_cast<int>(i * static_cast<std::size_t>(plotWidth) /
                                                              (periods.size() - 1)));
  };
  const auto y = [&](std::int64_t units) {
    return chartTop + plotHeight - static_cast<int>(units * plotHeight / most);
  };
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
         std::to_string(most) + "</text>\n<text x=\"4\" y=\"" + std::to_string(chartTop + plotHeight) +
         "\" font-size=\"12\">0</text>\n";
  if (!periods.empty()) {
    const std::string labelY = std::to_string(chartHeight - 12);
    svg += "<text x=\"" + std::to_string(chartLeft) + "\" y=\"" + labelY + "\" font-size=\"12\">" +
           html(periods.front()) + "</text>\n";
    svg += "<text x=\"" + std::to_string(chartLeft + plotWidth) + "\" y=\"" + labelY +
           "\" font-size=\"12\" text-anchor=\"end\">" + html(periods.back()) + "</text>\n";
  }
  std::size_t n = 0;
  std::string legend;
  for (const auto& [key, points] : series) {
    std::string path;
    for (std::size_t i = 0; i < periods.size(); ++i) {
      const auto point = points.find(periods[i]);
      const std::int64_t units = point == points.end() ? 0 : point->second;
      path += (path.empty() ? "M" : " L") + std::to_string(x(i)) + " " + std::to_string(y(units));
    }
    const std::string colour = lineColour(n++, series.size());
    const std::string name = html(key.first) + " line " + std::to_string(key.second);
    svg += "<path d=\"" + path + "\" stroke=\"" + colour + "\" stroke-width=\"2\" fill=\"none\"><title>" +
           name + "</title></path>\n";
    legend += "<span style=\"color: " + colour + "\">&#9632; " + name + "</span>\n";
  }
  // The legend names each line by its colour, also on paper.
  return svg + "</svg>\n<p class=\"legend\">\n" + legend + "</p>\n";
}

}  // namespace

std::string reportText(const Usage& usage) {
  std::string out;
  forEachTable(usage, [&](std::size_t first, std::size_t end) {
    const UsageRow& head = usage.rows[first];
    out += head.exchange + "  " + head.period + "\n" + "  line     units        cost\n";
    std::int64_t units = 0, cost = 0;
    for (std::size_t i = first; i < end; ++i) {
      const UsageRow& row = usage.rows[i];
      out += "  " + padLeft(std::to_string(row.line), 4) + padLeft(std::to_string(row.units), 10) +
             padLeft(costText(row.costMicros), 12) + "\n";
      units += row.units;
      cost += row.costMicros;
    }
    out += "  total" + padLeft(std::to_string(units), 9) + padLeft(costText(cost), 12) + " " +
           usage.rows[end - 1].currency + "\n\n";
  });
  if (!usage.notes.empty()) {
    out += "Notes:\n";
    for (const std::string& note : usage.notes) out += "  " + note + "\n";
  }
  return out;
}

std::string reportCsv(const Usage& usage) {
  std::string out = "exchange,period,line,units,cost,currency\r\n";
  for (const UsageRow& row : usage.rows) {
    out += csvField(row.exchange) + "," + row.period + "," + std::to_string(row.line) + "," +
           std::to_string(row.units) + "," + costText(row.costMicros) + "," + csvField(row.currency) + "\r\n";
  }
  return out;
}

std::string reportJson(const Usage& usage) {
  support::Json rows = support::Json::array();
  for (const UsageRow& row : usage.rows) {
    rows.push_back({{"exchange", row.exchange},
                    {"period", row.period},
                    {"line", row.line},
                    {"units", row.units},
                    {"cost", static_cast<double>(centsOf(row.costMicros)) / 100},
                    {"currency", row.currency}});
  }
  const support::Json document{{"rows", std::move(rows)}, {"notes", usage.notes}};
  // Each row and note on a line of its own, and "notes" at the start of one.
  std::string out = "{";
  for (auto list = document.begin(); list != document.end(); ++list) {
    if (list != document.begin()) out += ",\n";
    out += support::oneLineJson(list.key()) + ": [";
    for (std::size_t i = 0; i < list->size(); ++i)
      out += (i == 0 ? "\n  " : ",\n  ") + support::oneLineJson((*list)[i]);
    out += "]";
  }
  return out + "}\n";
}

std::string reportHtml(const Usage& usage, const std::string& title) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                    html(title) +
                    "</title>\n<style>\n"
                    "body { font-family: sans-serif; color: black; background: white; margin: 16px; }\n"
                    "table { border-collapse: collapse; margin-bottom: 16px; }\n"
                    "th, td { border: 1px solid #444; padding: 2px 8px; text-align: right; }\n"
                    "caption { text-align: left; font-weight: bold; }\n"
                    "section { break-inside: avoid; }\n"
                    ".legend span { margin-right: 12px; white-space: nowrap; }\n"
                    "@media print { * { print-color-adjust: exact; -webkit-print-color-adjust: exact; } }\n"
                    "</style>\n</head>\n<body>\n<h1>" +
                    html(title) + "</h1>\n";
  out += chartSvg(usage);
  forEachTable(usage, [&](std::size_t first, std::size_t end) {
    const UsageRow& head = usage.rows[first];
    out += "<section>\n<table>\n<caption>" + html(head.exchange) + " " + html(head.period) +
           "</caption>\n<tr><th>Line</th><th>Units</th><th>Cost</th></tr>\n";
    std::int64_t units = 0, cost = 0;
    for (std::size_t i = first; i < end; ++i) {
      const UsageRow& row = usage.rows[i];
      out += "<tr><td>" + std::to_string(row.line) + "</td><td>" + std::to_string(row.units) + "</td><td>" +
             costText(row.costMicros) + "</td></tr>\n";
      units += row.units;
      cost += row.costMicros;
    }
    out += "<tr><th>Total</th><th>" + std::to_string(units) + "</th><th>" + costText(cost) + " " +
           html(usage.rows[end - 1].currency) + "</th></tr>\n</table>\n</section>\n";
  });
  if (!usage.notes.empty()) {
    out += "<h2>Notes</h2>\n<ul>\n";
    for (const std::string& note : usage.notes) out += "<li>" + html(note) + "</li>\n";
    out += "</ul>\n";
  }
  return out + "</body>\n</html>\n";
}

}  // namespace ledger
