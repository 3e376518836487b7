// Runs the built `vorn` executable in a shell and collects what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

// An exitCode of -1 means the command did not end by exiting, which no real exit status can look
// like.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Inside single quotes the shell treats everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
inline std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file that cannot be opened gives an empty string, the same as an empty file, so existence has
// to be checked separately.
inline std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `environment` is prefixed to the command ("NAME=value ...").
inline ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                       const std::string& environment = {}) {
  // environment goes in unquoted so that the shell reads it as assignments; the caller quotes the
  // values.
  std::string command = environment + (environment.empty() ? "" : " ") + ShellQuote(VORN_CLI_PATH);
  for (const auto& arg : args) command += " " + ShellQuote(arg);
  // Fixed names, so two runs at the same time need different scratch folders.
  const auto out = scratch / ".stdout", err = scratch / ".stderr";
  command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFileBytes(out);
  run.err = ReadFileBytes(err);
  // Removed so that a test listing its scratch folder sees only what the tool left there.
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace vorn::test
