// CommandLine: CLI11 reads the flags; the checks that give each bad value its own one-line
// reason are ours, so every usage error reads the same way.
#include "app/command_line.h"
#include "app/data_folder_lock.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/message_text.h"
#include "platform/engine.h"
#include "platform/float_text.h"

namespace paw {

namespace {

// PAW_VERSION has to be a string literal, as it is joined to the text by the compiler.
constexpr char kVersionLine[] = "pawstrike " PAW_VERSION;

namespace fs = std::filesystem;

std::string Quoted(std::string_view text) {
  return QuotedText(text);
}

// Gives paths a form that can be compared: absolute, without dots, links followed as far as the
// path exists. The rest may be missing, so an output not yet written can be checked too.
fs::path Resolved(const fs::path& path) {
  std::error_code ignored;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, ignored), ignored).lexically_normal();
  // A trailing slash leaves an empty last part, and "/data/paw/" would not equal "/data/paw"; it
  // is cut off here.
  if (!resolved.has_filename() && resolved.has_parent_path()) resolved = resolved.parent_path();
  return resolved;
}

/// True when writing `output` would write into the data folder: a path inside it, or another
/// name (a symbolic or hard link) of one of its files. The folder holds only the game's own
/// files (the save, its backups, the logs of the services), and an output must never replace
/// one of them.
bool WritesIntoDataFolder(const fs::path& output, const fs::path& dataDir) {
  const fs::path folder = Resolved(dataDir);
  const fs::path target = Resolved(output);
  // Climbs from the target through its parents, comparing whole paths. A plain prefix test would
  // take "/a/save2/x" for a file inside "/a/save".
  for (fs::path p = target; !p.empty(); p = p.parent_path()) {
    if (p == folder) return true;
    // The root is its own parent; without this the climb would never end.
    if (p == p.parent_path()) break;
  }
  std::error_code error;
  // Only a file that exists can be a second name of one in the folder, so a new path needs no
  // search.
  if (!fs::is_regular_file(target, error)) return false;
  // Resolved has already followed symbolic links, but a hard link has a path of its own and shows
  // only by comparing file identities. A data folder that does not exist yet ends the loop before
  // it starts.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    // Kept apart from `error`, which the loop tests, so one entry that cannot be examined does not
    // stop the search.
    std::error_code ignored;
    if (it->is_regular_file(ignored) && fs::equivalent(it->path(), target, ignored)) return true;
  }
  return false;
}

/// True when `output` names a link whose target does not exist yet: what writing it would
/// create cannot be checked before it is there.
bool ThroughDanglingLink(const fs::path& output) {
  std::error_code error;
  // Looks at the link itself, while status() below follows it. A plain path that does not exist is
  // no link and passes, so new files are allowed.
  const fs::file_status link = fs::symlink_status(output, error);
  if (error || !fs::is_symlink(link)) return false;
  return !fs::exists(fs::status(output, error));
}

/// True when `output` is a file of some data folder, not only this run's: a save database
/// (whatever its name), or any file of a folder that holds a game's lock file.
bool WritesIntoAnyDataFolder(const fs::path& output) {
  const fs::path target = Resolved(output);
  std::error_code error;
  // Comes before the test for an existing file, so a new name beside a lock file is refused too.
  if (fs::exists(target.parent_path() / DataFolderLock::kFileName, error)) return true;
  if (!fs::is_regular_file(target, error)) return false;
  std::ifstream in(target, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  // A file shorter than 16 bytes is no database. The length is spelled out because the header ends
  // in a zero byte, at which a view made from the bare literal would stop.
  return in.gcount() == sizeof header &&
         std::string_view(header, sizeof header) == std::string_view("SQLite format 3\0", 16);
}

/// True when `output` and `input` are the same file (by path or by link).
bool SameFile(const fs::path& output, const fs::path& input) {
  // Paths are compared first because equivalent() reports an error, not a match, when the files do
  // not exist.
  if (Resolved(output) == Resolved(input)) return true;
  std::error_code error;
  return fs::equivalent(output, input, error);
}

// A result without options tells the caller not to start the game but to print the texts and leave
// with `code`.
CommandLine::Result Exit(int code, std::string out, std::string err) {
  return CommandLine::Result{std::nullopt, code, std::move(out), std::move(err)};
}

// Each usage error gets status 2 and leaves the standard output text empty.
CommandLine::Result Usage(std::string reason) {
  return Exit(2, "", std::move(reason));
}

/// CLI11 messages may span lines; a usage reason is one line.
std::string OneLine(std::string text) {
  // Breaks become spaces one for one, so a final newline turns into a trailing space; the loop
  // below removes it.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

// Infinity and NaN are refused here because a caller's range test would miss them: NaN <= 0 is
// false. The sign is left to the caller.
std::optional<double> ParseSeconds(std::string_view text) {
  const std::optional<double> value = ParseDecimal(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<int> ParseCount(std::string_view text) {
  // Read into a wider type, so 3000000000 is seen to exceed INT_MAX and refused instead of
  // wrapping.
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "12x" stops at the x, and "" or " 5" yields no number at all.
  if (ec != std::errc() || ptr != end || text.empty() || value < 0 || value > INT_MAX)
    return std::nullopt;
  return static_cast<int>(value);
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names)
    out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "none" : out;
}

}  // namespace

// A variable that is set but empty counts as unset. With only HOME=/home/cat the result is
// /home/cat/.local/share/pawstrike; an empty path means there is no place, which Parse reports as
// a usage error.
std::filesystem::path CommandLine::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "pawstrike";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "pawstrike";
  return {};
}

// Lists what has been declared so far, so settings must be declared before Parse runs. It shows
// defaults, not values changed by --set.
std::string CommandLine::SettingsListing() {
  std::ostringstream out;
  for (const auto& entry : Settings::All()) {
    out << entry.key << "  (" << Settings::TypeName(entry.defaultValue) << ", default "
        << Settings::ToText(entry.defaultValue) << ")";
    if (!entry.help.empty()) out << "  " << entry.help;
    out << "\n";
  }
  return out.str();
}

// CLI11 only collects the raw texts; the checks then run in order and the first failure returns
// its reason. Options are returned only when all pass, but --set takes effect as it is read, so an
// assignment stays applied even if a later check fails.
CommandLine::Result CommandLine::Parse(int argc, const char* const* argv) {
  CLI::App app{"Pawstrike: a cat fights with head and paw.", "pawstrike"};
  // Unknown arguments are collected and reported by us, in one line.
  app.allow_extras(true);
  app.set_version_flag("--version", kVersionLine);

  AppOptions options;
  // Numbers are taken as text, so that a bad one is reported in our words and quoted as typed.
  std::string dtText, framesText, stagesText, dataDir, scene, inputFile, traceFile, screenshot;
  std::vector<std::string> sets;
  bool helpSettings = false;

  app.add_flag("--headless", options.headless,
               "No window; frames advance by --dt of simulated time");
  app.add_option("--dt", dtText, "Frame time in seconds (headless default 1/60)")
      ->type_name("SECONDS");
  app.add_option("--frames", framesText, "Stop after N frames")->type_name("N");
  app.add_option("--stages", stagesText,
                 "Stop after N settled stages (result shown and settled; N of 1 or more)")
      ->type_name("N");
  app.add_option("--input", inputFile, "Scripted input, JSON lines: {\"frame\":F, ...}")
      ->type_name("FILE");
  app.add_option("--trace", traceFile, "Write JSON lines of what happens to FILE")
      ->type_name("FILE");
  app.add_option("--data-dir", dataDir,
                 "Folder of the save database (default: per-user data folder)")
      ->type_name("DIR");
  // One value per --set: otherwise the list would swallow the words after it. In "--set a=1 b=2"
  // the second is reported as an unexpected argument.
  app.add_option("--set", sets, "Override a setting: KEY=VALUE (repeatable)")
      ->type_name("KEY=VALUE")
      ->allow_extra_args(false);
  app.add_flag("--help-settings", helpSettings, "List every setting with its type and default");
  app.add_option("--scene", scene, "Start in another registered scene")->type_name("NAME");
  app.add_flag("--autoplay", options.autoplay,
               "A built-in player taps to fight and presses the result controls");
  app.add_option("--screenshot", screenshot,
                 "With a window: write a PNG of the frame given by --frames, then exit")
      ->type_name("FILE");

  // CLI11 reports --help and --version by throwing too. Success derives from ParseError, so it
  // must be caught first or a request for help would become a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    std::ostringstream out, err;
    // Despite its name this does not end the process: it writes the text to the streams and
    // returns the status.
    int code = app.exit(e, out, err);
    return Exit(code, out.str(), OneLine(err.str()));
  } catch (const CLI::ParseError& e) {
    return Usage(OneLine(e.what()) + " (see --help)");
  }

  if (auto extras = app.remaining(); !extras.empty()) {
    const std::string& first = extras.front();
    // A lone "-" is treated as an argument, not as an option.
    if (first.size() > 1 && first[0] == '-')
      return Usage("unknown option " + OneLineText(first, kQuotedTextLimit) + " (see --help)");
    return Usage("unexpected argument " + Quoted(first) + " (see --help)");
  }

  // Comes before the values are checked and any --set is applied, so the list appears even beside
  // a bad --dt.
  if (helpSettings) return Exit(0, SettingsListing(), "");

  // Asks whether the flag was given, not whether its text is empty: an empty value is an error,
  // while an absent flag keeps the default.
  if (app.count("--dt")) {
    auto dt = ParseSeconds(dtText);
    if (!dt || *dt <= 0)
      return Usage("--dt wants a number of seconds greater than 0, got " + Quoted(dtText));
    options.dt = *dt;
  }
  if (app.count("--frames")) {
    auto frames = ParseCount(framesText);
    if (!frames)
      return Usage("--frames wants a whole number of 0 or more, got " + Quoted(framesText));
    options.frames = *frames;
  }
  if (app.count("--stages")) {
    auto stages = ParseCount(stagesText);
    if (!stages || *stages < 1)
      return Usage("--stages wants a whole number of 1 or more, got " + Quoted(stagesText));
    options.stages = *stages;
  }

  for (const auto& assignment : sets) {
    // Splits at the first '=', so "a=b=c" sets a to "b=c", and "a=" passes on an empty value. An
    // '=' in front leaves no key and is refused.
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
      return Usage("--set wants KEY=VALUE, got " + Quoted(assignment));
    std::string_view text(assignment);
    if (auto reason = Settings::SetFromText(text.substr(0, eq), text.substr(eq + 1)))
      return Usage(OneLineText(*reason));
  }

  if (app.count("--scene")) options.scene = scene;
  // Checks the default scene as well as a named one, so scenes must be registered before Parse is
  // called.
  if (!SceneManager::Exists(options.scene))
    return Usage("unknown scene " + Quoted(options.scene) +
                 " (registered: " + JoinNames(SceneManager::Names()) + ")");

  if (app.count("--input")) options.inputFile = inputFile;
  if (app.count("--trace")) options.traceFile = traceFile;

  if (app.count("--data-dir")) {
    if (dataDir.empty()) return Usage("--data-dir wants a folder, got \"\"");
    options.dataDir = dataDir;
  } else {
    options.dataDir = DefaultDataDir();
    if (options.dataDir.empty())
      return Usage("no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
  }

  if (app.count("--screenshot")) {
    if (screenshot.empty()) return Usage("--screenshot wants a file name, got \"\"");
    if (options.headless) return Usage("--screenshot needs the window; drop --headless");
    // --frames 0 is valid by itself but names no frame to capture. --frames has to be read before
    // this point.
    if (!options.frames || *options.frames < 1)
      return Usage("--screenshot wants --frames N (N of 1 or more) to say which frame");
    options.screenshot = screenshot;
  }

  // Needs the data folder and the input file settled above. A flag that was not given has no path
  // and is skipped.
  for (const auto& [flag, output] :
       {std::pair{"--trace", options.traceFile}, std::pair{"--screenshot", options.screenshot}}) {
    if (!output) continue;
    const std::string named = std::string(flag) + " " + Quoted(output->string());
    // Asked before the check for any data folder, which may match the same file, so that the
    // message can name this run's own folder.
    if (WritesIntoDataFolder(*output, options.dataDir))
      return Usage(named + " would write into the data folder " + Quoted(options.dataDir.string()) +
                   ", which holds the save; name a file elsewhere");
    if (ThroughDanglingLink(*output))
      return Usage(named + " is a link to a file that does not exist; name a file, not a link");
    if (WritesIntoAnyDataFolder(*output))
      return Usage(named +
                   " is a file of a game's data folder (a save or beside one); name a "
                   "file elsewhere");
    if (options.inputFile && SameFile(*output, *options.inputFile))
      return Usage(named + " is the --input script; name another file");
  }

  return Result{std::move(options), 0, "", ""};
}

}  // namespace paw
