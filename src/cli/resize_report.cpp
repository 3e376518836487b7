/*
 * Turns the report of one job into text lines, either rows of an aligned table or JSON objects.
 * Both forms branch alike: a source that did not load gives a single fail line with the job's
 * reason, and a loaded one gives a line per output in the order of job.outputs. The lines are
 * returned, not printed. Heading and rows are built by the same Row, so they line up as long as
 * the caller passes one sourceWidth to both.
 */
#include "cli/resize_report.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace vorn::cli {
namespace {

std::string SizeText(PixelSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

std::string Row(std::string source, std::size_t sourceWidth, const std::string& sourceSize, const std::string& target,
                const std::string& output, const std::string& action, const std::string& reason) {
  // The padded columns take 34 characters at their least; snprintf cuts longer text at 63 instead
  // of running past the buffer.
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%-11s  %-11s  %-6s  ", sourceSize.c_str(), target.c_str(), action.c_str());
  // Pads but never cuts: a source longer than sourceWidth keeps its full text and pushes the rest
  // of its row to the right.
  source.resize(std::max(source.size(), sourceWidth), ' ');
  std::string line = source + "  " + fixed + output;
  if (!reason.empty()) line += "  (" + reason + ")";
  return line;
}

nlohmann::ordered_json SourcePart(const JobReport& job, double milliseconds, bool dryRun) {
  nlohmann::ordered_json line;
  line["source"] = job.source;
  // Without a loaded picture the size keys are absent, not zero.
  if (job.loaded) {
    line["source_width"] = job.sourceSize.width;
    line["source_height"] = job.sourceSize.height;
  }
  // Adding 0.5 before the cast rounds to the nearest millisecond: 12.5 becomes 13.
  line["ms"] = static_cast<long long>(milliseconds + 0.5);
  line["dry_run"] = dryRun;
  return line;
}

}  // namespace

std::string PlanTableHeading(std::size_t sourceWidth) {
  const std::string heading = Row("SOURCE", sourceWidth, "SOURCE SIZE", "TARGET", "OUTPUT", "ACTION", "");
  // The heading is sourceWidth + 42 characters long, so the rule grows past 72 dashes once
  // sourceWidth is above 30.
  return heading + "\n" + std::string(std::max<std::size_t>(heading.size(), 72), '-');
}

std::vector<std::string> PlanTableLines(const JobReport& job, std::size_t sourceWidth) {
  std::vector<std::string> lines;
  if (!job.loaded) {
    lines.push_back(Row(job.source, sourceWidth, "?", "-", "-", "fail", job.reason));
    return lines;
  }
  for (const OutputReport& out : job.outputs) {
    lines.push_back(Row(job.source, sourceWidth, SizeText(job.sourceSize), SizeText(out.written), out.output,
                        ActionName(out.action), out.reason));
  }
  return lines;
}

std::vector<std::string> JsonLines(const JobReport& job, double milliseconds, bool dryRun) {
  std::vector<std::string> lines;
  if (!job.loaded) {
    nlohmann::ordered_json line = SourcePart(job, milliseconds, dryRun);
    line["action"] = "fail";
    line["reason"] = job.reason;
    // An indent of -1 keeps the object on one line, and the replace handler substitutes bytes that
    // are not valid UTF-8, such as in a file name, where the default would throw.
    lines.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    return lines;
  }
  for (const OutputReport& out : job.outputs) {
    nlohmann::ordered_json line = SourcePart(job, milliseconds, dryRun);
    line["output"] = out.output;
    line["action"] = ActionName(out.action);
    line["width"] = out.written.width;
    line["height"] = out.written.height;
    line["bytes"] = out.bytes;
    // The key appears only when a quality above 0 was recorded.
    if (out.quality > 0) line["quality"] = out.quality;
    line["reason"] = out.reason;
    lines.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  return lines;
}

}  // namespace vorn::cli
